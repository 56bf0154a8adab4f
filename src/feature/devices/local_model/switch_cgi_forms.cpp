#include "feature/devices/local_model/switch_cgi_forms.h"

#include <QRegularExpression>
#include <QUrl>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/local_model/rsa_encrypt.h"

namespace brelo::switch_cgi {

QString formValue(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

QString accountBody(const QString& user, const QString& encryptedPassword, const QString& priv) {
  return QLatin1String(kFormStart) + QStringLiteral("userName=") + formValue(user) + QStringLiteral("&password=") +
         encryptedPassword + QStringLiteral("&confirmPassword=&priv=") + formValue(priv) + QLatin1String(kFormEnd);
}

QString accountDeleteBody(const QString& user) {
  return QLatin1String(kFormStart) + QStringLiteral("user=") + formValue(user) + QLatin1String(kFormEnd);
}

std::optional<AccountAction> accountActionOf(const QString& action) {
  if (action == QLatin1String(kAccountActionAdd)) return AccountAction::add;
  if (action == QLatin1String(kAccountActionEdit)) return AccountAction::edit;
  if (action == QLatin1String(kAccountActionDelete)) return AccountAction::remove;
  return std::nullopt;
}

std::optional<AccountForm> accountForm(AccountAction action, const QString& user, const std::optional<QString>& password,
                                       const QString& level, bool demo, const QString& modulus, const QString& exponent,
                                       const QString& logPrefix) {
  if (action == AccountAction::remove) return AccountForm{QLatin1String(kAccountDeleteCommand), accountDeleteBody(user)};
  QString secret;
  if (!demo) {
    // Passwords never travel in the clear: without the login's modulus the change is refused.
    if (!isHexText(modulus)) {
      debugLog(logPrefix + QStringLiteral("manageAccount refused: no RSA modulus from the login"));
      return std::nullopt;
    }
    try {
      secret = RSAEncrypt(password.value_or(QString()), modulus, exponent).encrypt();
    } catch (const std::exception& e) {
      debugLog(logPrefix + QStringLiteral("manageAccount: ") + QString::fromUtf8(e.what()));
      return std::nullopt;
    }
  }
  const char* command = action == AccountAction::add ? kAccountAddCommand : kAccountEditCommand;
  return AccountForm{QLatin1String(command), accountBody(user, secret, level)};
}

std::optional<AccountChange> accountChange(const AccountRequest& request, const std::function<void()>& refuseNotLoaded,
                                           const std::function<void()>& refuseNoKey) {
  const std::optional<AccountAction> kind = accountActionOf(request.action);
  if (!kind) return std::nullopt;
  if (!request.demo && !request.settingsLoaded) {
    refuseNotLoaded();
    return std::nullopt;
  }
  const std::optional<AccountForm> form = accountForm(*kind, request.user, request.password, request.level, request.demo,
                                                      request.modulus, request.exponent, request.logPrefix);
  if (!form) {
    // Only a password that cannot be encrypted leaves a change without a form.
    if (refuseNoKey) refuseNoKey();
    return std::nullopt;
  }
  return AccountChange{*kind, *form};
}

void dropAccount(Json& users, const QString& user) {
  Json kept = Json::array();
  for (Json& u : users)
    if (!(u.is_object() && jsonField(u, "user") == user.toStdString())) kept.push_back(std::move(u));
  users = std::move(kept);
}

void applyAccountChange(Json& users, AccountAction action, const QString& user, const Json& priv) {
  if (action == AccountAction::add) users.push_back(Json{{"user", user.toStdString()}, {"priv", priv}});
  else if (action == AccountAction::remove) dropAccount(users, user);
}

QString rebootBody() {
  Json body = Json::object();
  body[kRebootMember] = Json::object();
  return jsonEncode(body);
}

QString redactFormForLog(const QString& body) {
  static const QRegularExpression password(QStringLiteral("((?:^|&)password=)[^&]*"));
  QString out = body;
  return out.replace(password, QStringLiteral("\\1***"));
}

bool isHexText(const QString& text) {
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
  return hex.match(text).hasMatch();
}

}  // namespace brelo::switch_cgi
