#pragma once
// "Edit Mode Aliases": the local name of each of the switch's modes. Kept in
// the device record only; nothing goes to the switch.
#include <QDialog>
#include <QList>

#include "feature/devices/kx519/page_logic.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace brelo::kx519 {

class ModeNameSetupAlertDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ModeNameSetupAlertDialog(DevicePtr device, QWidget* parent = nullptr);
  QList<QLineEdit*> fields() const { return m_fields; }
  QList<QLabel*> problems() const { return m_problems; }
  QPushButton* saveButton() const { return m_save; }

 private:
  QCoro::Task<void> runSave();

  DevicePtr m_device;
  QList<QLineEdit*> m_fields;
  QList<QLabel*> m_problems;
  QPushButton* m_save;
  bool m_busy = false;
};

}  // namespace brelo::kx519
