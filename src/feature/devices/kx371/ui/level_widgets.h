#pragma once
// The thin widgets over a LevelControl: its number box and its slider
// (-100 to 12 in steps of 1). The rules stay in the control.
#include <QLineEdit>
#include <QPointer>
#include <QSlider>

#include "feature/devices/kx371/level_box.h"

namespace brelo::kx371 {

class LevelEdit : public QLineEdit {
  Q_OBJECT
 public:
  LevelEdit(LevelControl* control, QWidget* parent = nullptr);
  LevelControl* control() const { return m_control; }

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QPointer<LevelControl> m_control;
};

class LevelSlider : public QSlider {
  Q_OBJECT
 public:
  // `thumbOnly`: a tap on the track does not move it.
  LevelSlider(LevelControl* control, Qt::Orientation orientation, bool thumbOnly, QWidget* parent = nullptr);
  // Follows the stored level.
  void sync();

 private:
  QPointer<LevelControl> m_control;
};

}  // namespace brelo::kx371
