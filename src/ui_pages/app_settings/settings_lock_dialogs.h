#pragma once
// The two modal dialogs of the settings lock: turning it on and changing its
// password. Each answers true after success, false for "Cancel" and none when
// it was closed any other way.
#include <optional>

#include <QDialog>
#include <QCoroTask>

class QLabel;
class QLineEdit;
class QPushButton;

namespace brelo {

class EnableSettingsLockDialog : public QDialog {
  Q_OBJECT
 public:
  explicit EnableSettingsLockDialog(QWidget* parent = nullptr);
  QLineEdit* passwordField() const { return m_password; }
  QLineEdit* confirmField() const { return m_confirm; }
  QPushButton* turnOnButton() const { return m_turnOn; }
  QPushButton* cancelButton() const { return m_cancel; }
  QLabel* errorLabel() const { return m_error; }
  QCoro::Task<void> submit();
  // Both actions off and a small spinner in the go action's place.
  void setBusy(bool busy);

 private:
  QLineEdit* m_password;
  QLineEdit* m_confirm;
  QLabel* m_error;
  QPushButton* m_cancel;
  QPushButton* m_turnOn;
  bool m_busy = false;
};

class ChangeSettingsLockPasswordDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ChangeSettingsLockPasswordDialog(QWidget* parent = nullptr);
  QLineEdit* currentField() const { return m_current; }
  QLineEdit* newField() const { return m_new; }
  QLineEdit* confirmField() const { return m_confirm; }
  QPushButton* saveButton() const { return m_save; }
  QPushButton* cancelButton() const { return m_cancel; }
  QLabel* errorLabel() const { return m_error; }
  QCoro::Task<void> submit();
  // Both actions off and a small spinner in the go action's place.
  void setBusy(bool busy);

 private:
  QLineEdit* m_current;
  QLineEdit* m_new;
  QLineEdit* m_confirm;
  QLabel* m_error;
  QPushButton* m_cancel;
  QPushButton* m_save;
  bool m_busy = false;
};

// The dialog's answer: 1 = true, 0 = false, none = dismissed.
inline constexpr int kLockDialogFalse = 2;
QCoro::Task<std::optional<bool>> runLockDialog(QDialog* dialog);

}  // namespace brelo
