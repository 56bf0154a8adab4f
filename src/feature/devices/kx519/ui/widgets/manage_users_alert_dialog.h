#pragma once
// The switch's login accounts: the list (edit and delete per account, add a
// new one) and the form of one account. Polling waits while the list is open.
#include <optional>

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointer>

#include "feature/devices/kx519/page_logic.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace brelo::kx519 {

// What the form gives on Submit.
struct UserDetails {
  QString user;
  QString password;
  QString priv;
};

class UserDetailsDialog : public QDialog {
  Q_OBJECT
 public:
  // `mode` is "add" or "edit"; in edit mode `name` is fixed.
  UserDetailsDialog(QString mode, QString name, QString privilege, DevicePtr device, QWidget* parent = nullptr);
  QLineEdit* nameField() const { return m_name; }
  QLineEdit* passwordField() const { return m_password; }
  QComboBox* privilegeChoice() const { return m_priv; }
  QPushButton* submitButton() const { return m_submit; }
  QPushButton* cancelButton() const { return m_cancel; }
  QLabel* nameProblem() const { return m_nameProblem; }
  QLabel* passwordProblem() const { return m_passwordProblem; }
  std::optional<UserDetails> result() const { return m_result; }

 private:
  void submit();

  bool m_adding;
  DevicePtr m_device;
  QLineEdit* m_name;
  QLineEdit* m_password;
  QComboBox* m_priv;
  QLabel* m_nameProblem;
  QLabel* m_passwordProblem;
  QPushButton* m_submit;
  QPushButton* m_cancel;
  std::optional<UserDetails> m_result;
};

class ManageUsersAlertDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ManageUsersAlertDialog(DevicePtr device, PageContext* messages, QWidget* parent = nullptr);
  ~ManageUsersAlertDialog() override;
  QPushButton* addButton() const { return m_add; }
  QPushButton* backButton() const { return m_back; }
  QStringList rowNames() const { return m_names; }
  QToolButton* editButton(const QString& user) const { return m_edit.value(user); }
  QToolButton* deleteButton(const QString& user) const { return m_delete.value(user); }
  // The form now open, if any.
  UserDetailsDialog* form() const { return m_form; }

  // The flows, as the buttons start them.
  void startAdd();
  void startEdit(const QString& user, const QString& priv);
  void startDelete(const QString& user);

 Q_SIGNALS:
  // A request of a flow has been answered.
  void accountChanged(const QString& action, const QString& user, bool ok);

 private:
  void redraw();
  QCoro::Task<void> runForm(QString mode, QString user, QString priv);
  QCoro::Task<void> runDelete(QString user);

  DevicePtr m_device;
  QPointer<PageContext> m_messages;
  QVBoxLayout* m_rows;
  QStringList m_names;
  QMap<QString, QToolButton*> m_edit;
  QMap<QString, QToolButton*> m_delete;
  QPushButton* m_add;
  QPushButton* m_back;
  QPointer<UserDetailsDialog> m_form;
};

}  // namespace brelo::kx519
