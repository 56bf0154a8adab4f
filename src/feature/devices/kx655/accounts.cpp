#include "feature/devices/kx655/accounts.h"

#include "common/json.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/parser.h"

namespace brelo::kx655 {

QString Account::label() const {
  return priv == QLatin1String(kPrivAdmin) ? QStringLiteral("Admin") : QStringLiteral("User");
}

QList<Account> accountList(const Device& device) {
  QList<Account> out;
  const Json* users = primaryUsers(device.settings());
  if (!users) return out;
  for (const Json& u : *users) {
    if (!u.is_object()) continue;
    const Json name = u.contains(keys::kUser) ? u[keys::kUser] : Json();
    const Json priv = u.contains(keys::kPriv) ? u[keys::kPriv] : Json();
    out << Account{jsonValueText(name), jsonValueText(priv)};
  }
  return out;
}

bool accountLocked(const Device& device, const QString& user) {
  return user == QLatin1String(kAdminAccount) || user == device.item.username;
}

bool accountsFull(const Device& device) { return accountList(device).size() >= kMaxAccounts; }

UserDetailsCheck checkUserDetails(const Device& device, bool adding, const QString& name, const QString& password) {
  UserDetailsCheck check;
  if (name.isEmpty()) check.nameError = QString::fromLatin1(kEnterNameText);
  else if (adding)
    for (const Account& a : accountList(device))
      if (a.user == name) check.nameError = QString::fromLatin1(kUserExistsText);
  if (password.isEmpty()) check.passwordError = QString::fromLatin1(kEnterPasswordText);
  else if (password.size() < kMinPassword) check.passwordError = QString::fromLatin1(kPasswordLengthText);
  return check;
}

}  // namespace brelo::kx655
