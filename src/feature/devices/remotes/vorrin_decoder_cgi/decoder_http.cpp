#include "feature/devices/remotes/vorrin_decoder_cgi/decoder_http.h"

#include "data/app_data.h"
#include "data/stored_secrets.h"
#include "feature/devices/remotes/vorrin_decoder_cgi/constants.h"

namespace brelo::remotes {

namespace v = vorrin;

HttpOptions vorrinHttpOptions(const VorrinHttpTimeouts& timeouts, std::optional<QString> authorization) {
  HttpOptions o;
  o.connectTimeout = timeouts.connect;
  o.receiveTimeout = timeouts.receive;
  o.deadline = timeouts.connect + timeouts.receive;
  if (authorization) o.headers = HttpRequestHeaders{{QStringLiteral("Authorization"), *authorization}};
  return o;
}

QString VorrinDefaultCredentials::userName() {
  const auto stored = AppData::getNow(QLatin1String(v::kDefaultUserPref));
  if (!stored || stored->isEmpty()) return QString::fromLatin1(v::kShippedUserName);
  return *stored;
}

QString VorrinDefaultCredentials::password() {
  const auto stored = StoredSecrets::readPreference(QLatin1String(v::kDefaultPasswordPref));
  if (!stored || stored->state == SecretState::unreadable || stored->value.isEmpty())
    return QString::fromLatin1(v::kShippedPassword);
  return stored->value;
}

void VorrinDefaultCredentials::setUserName(const QString& name) {
  AppData::setNow(QLatin1String(v::kDefaultUserPref), name);
}

void VorrinDefaultCredentials::setPassword(const QString& password) {
  StoredSecrets::writePreference(QLatin1String(v::kDefaultPasswordPref), password);
}

QString VorrinDefaultCredentials::userNameOr(const std::optional<QString>& given) {
  return given && !given->isEmpty() ? *given : userName();
}

QString VorrinDefaultCredentials::passwordOr(const std::optional<QString>& given) {
  return given && !given->isEmpty() ? *given : password();
}

}  // namespace brelo::remotes
