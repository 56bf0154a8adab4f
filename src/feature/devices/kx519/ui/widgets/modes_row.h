#pragma once
// The row of the switch's four modes at the foot of every tab: one button
// per mode alias; the active mode is outlined, another one is recalled when
// pressed.
#include <QList>
#include <QWidget>

#include "feature/devices/kx519/page_logic.h"
#include "widgets/drawn_key.h"

class QHBoxLayout;
class QPushButton;
class QScrollArea;

namespace brelo::kx519 {

class ModesRow : public QWidget {
  Q_OBJECT
 public:
  explicit ModesRow(DevicePtr device, QWidget* parent = nullptr);
  QList<QPushButton*> buttons() const { return m_buttons; }
  // A button's size for a window `width` wide: a fifth, within 100x30..200x60.
  static QSize buttonSize(int windowWidth);

 Q_SIGNALS:
  // A recall has been answered.
  void recalled(int index, bool ok);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void redraw();
  void press(int index);

  DevicePtr m_device;
  QScrollArea* m_scroll;
  QWidget* m_strip;
  QHBoxLayout* m_row;
  QList<QPushButton*> m_buttons;
  // What the buttons were last built from.
  DrawnKey<QString> m_drawn;
};

}  // namespace brelo::kx519
