#pragma once
// "Return to device list": the settings-lock password asked before a guarded
// device page may be left. Accepted only for a password the lock accepts;
// a wrong one shows "Incorrect password" and the dialog stays for another try.
#include <QDialog>

#include "routes/exit_password_prompt.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace brelo {

class DeviceExitDialog : public QDialog {
  Q_OBJECT
 public:
  explicit DeviceExitDialog(QWidget* parent = nullptr);
  ExitPasswordPrompt* prompt() const { return m_prompt; }
  QLineEdit* passwordField() const { return m_field; }
  QPushButton* unlockButton() const { return m_unlock; }
  QPushButton* cancelButton() const { return m_cancel; }
  QString errorShown() const;

 Q_SIGNALS:
  // After every finished check (tests wait on it).
  void checked(bool accepted);

 private:
  void handleUnlock();
  void redraw();

  ExitPasswordPrompt* m_prompt;
  QLineEdit* m_field;
  QLabel* m_error;
  QPushButton* m_cancel;
  QPushButton* m_unlock;
};

}  // namespace brelo
