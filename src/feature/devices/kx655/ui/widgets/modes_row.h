#pragma once
// The KX-655 preset row: one button per preset in a row that scrolls
// sideways; the running one outlined and not pressable. A press shows the
// preset at once and loads it on every switch.
#include <memory>

#include <QList>
#include <QWidget>

#include "widgets/drawn_key.h"

class QHBoxLayout;
class QPushButton;
class QScrollArea;

namespace brelo::kx655 {

class Device;

class ModesRow : public QWidget {
  Q_OBJECT
 public:
  explicit ModesRow(std::shared_ptr<Device> device, QWidget* parent = nullptr);
  QList<QPushButton*> buttons() const { return m_buttons; }
  void redraw();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void sizeButtons();
  std::shared_ptr<Device> m_device;
  QScrollArea* m_area;
  QHBoxLayout* m_row;
  QList<QPushButton*> m_buttons;
  // What the buttons were last built from.
  DrawnKey<QString> m_drawn;
};

}  // namespace brelo::kx655
