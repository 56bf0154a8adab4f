#pragma once
// The user-lock editor dialog over UserLockEditor, and the unlock dialog
// that asks for the lock password before the editor opens.
#include <functional>
#include <optional>

#include <QDialog>
#include <QPointer>
#include <QCoroTask>

#include "data/device_item.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brelo {

class UserLockEditor;

class UserLockDialog : public QDialog {
  Q_OBJECT
 public:
  UserLockDialog(DeviceItem* record, QWidget* parent = nullptr);
  UserLockEditor* editor() const { return m_editor; }
  // The data text after Save or Reset; none after Cancel.
  std::optional<QString> result() const { return m_result; }
  QCheckBox* lockSwitch() const { return m_switch; }
  QLineEdit* passwordField() const { return m_password; }
  QPushButton* allButton() const { return m_all; }
  QPushButton* commonButton() const { return m_common; }
  QPushButton* saveButton() const { return m_save; }
  QPushButton* resetButton() const { return m_reset; }
  QPushButton* cancelButton() const { return m_cancel; }
  // Asked before Reset runs (the standard yes/no dialog by default).
  std::function<QCoro::Task<bool>()> confirmReset;

 private:
  void refresh();
  QCoro::Task<void> handleSave();
  QCoro::Task<void> handleReset();

  UserLockEditor* m_editor;
  QCheckBox* m_switch;
  QLineEdit* m_password;
  QLabel* m_passwordError;
  QLabel* m_bar;
  QPushButton* m_all;
  QPushButton* m_common;
  QWidget* m_tree;
  QVBoxLayout* m_treeLayout;
  QPushButton* m_reset;
  QPushButton* m_cancel;
  QPushButton* m_save;
  std::optional<QString> m_result;
};

// Asks for the lock password; accepted only for the password the record holds.
class UnlockDialog : public QDialog {
  Q_OBJECT
 public:
  UnlockDialog(std::function<bool(const QString&)> check, QWidget* parent = nullptr);
  QLineEdit* field() const { return m_field; }
  QLabel* errorLabel() const { return m_error; }
  QPushButton* continueButton() const { return m_continue; }

 private:
  std::function<bool(const QString&)> m_check;
  QLineEdit* m_field;
  QLabel* m_error;
  QPushButton* m_continue;
};

}  // namespace brelo
