#pragma once
// "Manage Users" (switch 1's accounts, polls held while open) and "Enter
// user details" (name, password, privilege). Every change goes through the
// driver's account write, which sends the password only RSA-encrypted.
#include <memory>
#include <optional>

#include <QDialog>
#include <QList>
#include <QPointer>

#include "common/device_driver.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace brelo::kx655 {

class Device;

class UserDetailsDialog : public QDialog {
  Q_OBJECT
 public:
  // `adding`: a new account; else `user` and `priv` are the account's.
  UserDetailsDialog(std::shared_ptr<Device> device, bool adding, QString user = {}, QString priv = {},
                    QWidget* parent = nullptr);
  struct Result {
    QString user, password, priv;
  };
  std::optional<Result> result() const { return m_result; }
  QLineEdit* nameField() const { return m_name; }
  QLineEdit* passwordField() const { return m_password; }
  QComboBox* privilegeField() const { return m_priv; }
  QLabel* nameError() const { return m_nameError; }
  QLabel* passwordError() const { return m_passwordError; }
  QPushButton* submitButton() const { return m_submit; }

 private:
  void submit();
  std::shared_ptr<Device> m_device;
  bool m_adding;
  QLineEdit* m_name;
  QLineEdit* m_password;
  QComboBox* m_priv;
  QLabel* m_nameError;
  QLabel* m_passwordError;
  QPushButton* m_submit;
  std::optional<Result> m_result;
};

class ManageUsersAlertDialog : public QDialog {
  Q_OBJECT
 public:
  ManageUsersAlertDialog(std::shared_ptr<Device> device, QPointer<PageContext> context, QWidget* parent = nullptr);
  ~ManageUsersAlertDialog() override;
  QPushButton* addButton() const { return m_add; }
  QList<QPushButton*> editButtons() const { return m_edits; }
  QList<QPushButton*> deleteButtons() const { return m_deletes; }
  QStringList names() const;
  UserDetailsDialog* detailsDialog() const { return m_details; }
  void redraw();

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<void> addUser();
  QCoro::Task<void> editUser(QString user, QString priv);
  // The details dialog (`adding`: a new account, else `user`'s) until it
  // closes, then the account write of what it gave and a redraw.
  QCoro::Task<void> writeDetails(bool adding, QString user, QString priv);
  QCoro::Task<void> deleteUser(QString user);

  std::shared_ptr<Device> m_device;
  QPointer<PageContext> m_context;
  QVBoxLayout* m_rows;
  QPushButton* m_add;
  QList<QPushButton*> m_edits;
  QList<QPushButton*> m_deletes;
  QList<QLabel*> m_names;
  QPointer<UserDetailsDialog> m_details;
};

}  // namespace brelo::kx655
