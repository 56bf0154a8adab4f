#pragma once
// The logic of the KX-655 accounts dialogs: switch 1's account list, which
// accounts may not be changed from here, and the checks of the details form.
#include <QList>
#include <QString>

namespace brelo::kx655 {

class Device;

inline constexpr const char* kManageUsersTitle = "Manage Users";
inline constexpr const char* kUserDetailsTitle = "Enter user details";
inline constexpr const char* kAddUser = "Add a new user";
inline constexpr const char* kBack = "Back";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kSubmit = "Submit";
inline constexpr const char* kNameField = "Name";
inline constexpr const char* kPasswordField = "Password";
inline constexpr const char* kPrivilegeField = "Privilege";
inline constexpr const char* kMaxUsersText = "Maximum number of users reached";
inline constexpr const char* kEnterNameText = "Please enter a name";
inline constexpr const char* kUserExistsText = "User already exists";
inline constexpr const char* kEnterPasswordText = "Please enter a password";
inline constexpr const char* kPasswordLengthText = "Length >= 5";
inline constexpr const char* kAdminAccount = "admin";
inline constexpr int kMaxAccounts = 7;
inline constexpr int kMinPassword = 5;
inline constexpr const char* kPrivUser = "1";
inline constexpr const char* kPrivAdmin = "15";

struct Account {
  QString user;
  QString priv;  // "15", "1", ...
  QString label() const;  // "Admin", "User"
};
// Switch 1's accounts as the last poll (and local adds and deletes) left them.
QList<Account> accountList(const Device& device);
// "admin" and the account the driver logs in with are not edited or deleted here.
bool accountLocked(const Device& device, const QString& user);
bool accountsFull(const Device& device);

struct UserDetailsCheck {
  QString nameError;
  QString passwordError;
  bool ok() const { return nameError.isEmpty() && passwordError.isEmpty(); }
};
// `adding`: a new account, whose name must not be taken.
UserDetailsCheck checkUserDetails(const Device& device, bool adding, const QString& name, const QString& password);

}  // namespace brelo::kx655
