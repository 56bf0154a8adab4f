#pragma once
// The KX-655 preset row: one button per preset, the running one filled; a
// press shows it at once and loads it on every switch.
#include <memory>

#include <QList>
#include <QWidget>

class QPushButton;

namespace brelo {
class ChipFlowLayout;
}

namespace brelo::kx655 {

class Device;

class ModesRow : public QWidget {
  Q_OBJECT
 public:
  explicit ModesRow(std::shared_ptr<Device> device, QWidget* parent = nullptr);
  QList<QPushButton*> buttons() const { return m_buttons; }
  void redraw();

 private:
  std::shared_ptr<Device> m_device;
  ChipFlowLayout* m_row;
  QList<QPushButton*> m_buttons;
};

}  // namespace brelo::kx655
