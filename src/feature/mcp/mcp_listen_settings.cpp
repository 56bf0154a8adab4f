#include "feature/mcp/mcp_listen_settings.h"

#include <openssl/rand.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/lock_password.h"
#include "common/secret_store.h"
#include "data/stored_secrets.h"
#include "data/app_data.h"

namespace brelo {

bool McpListenConfig::bindAll() const {
  if (bindHosts.isEmpty()) return true;
  for (const QString& h : bindHosts)
    if (h.trimmed() == QLatin1String("*")) return true;
  return false;
}

QStringList McpListenConfig::specificHosts() const {
  QStringList out;
  for (const QString& h : bindHosts) {
    const QString t = h.trimmed();
    if (!t.isEmpty() && t != QLatin1String("*")) out.push_back(t);
  }
  return out;
}

QStringList parseMcpBindAddressesJson(const QString& text) {
  if (text.trimmed().isEmpty()) return {};
  Json list;
  try {
    list = jsonParseStrict(text.toStdString(), "mcp_bind_addresses");
  } catch (const std::exception&) {
    return {};
  }
  if (!list.is_array()) return {};
  QStringList out;
  for (const Json& item : list) {
    if (item.is_null()) continue;
    const QString t = jsonValueText(item).trimmed();
    if (t.isEmpty()) continue;
    if (t == QLatin1String("*")) return {};
    out.push_back(t);
  }
  return out;
}

QString encodeMcpBindAddressesJson(const QStringList& hosts) {
  Json list = Json::array();
  for (const QString& h : hosts) {
    const QString t = h.trimmed();
    if (t == QLatin1String("*")) return QStringLiteral("[]");
    if (!t.isEmpty()) list.push_back(t.toStdString());
  }
  return QString::fromStdString(list.dump());
}

QString McpListenSettings::newRandomPassword() {
  QByteArray random(18, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(random.data()), int(random.size())) != 1)
    throw SecretStoreError("no random bytes for the MCP password");
  return QString::fromLatin1(random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

namespace {
constexpr const char* kPasswordKey = "mcp_basic_password";
constexpr const char* kOneTimeKey = "mcp_basic_password_once";

// Answers the stored hash.
QString storeNewPassword(const QString& password) {
  const QString hash = McpListenSettings::hashPassword(password);
  StoredSecrets::writePreference(QLatin1String(kPasswordKey), hash);
  StoredSecrets::writePreference(QLatin1String(kOneTimeKey), password);
  return hash;
}
}  // namespace

QString McpListenSettings::hashPassword(const QString& password) { return lock_password::protect(password); }

QCoro::Task<void> McpListenSettings::seedBasicCredentialsIfNeeded() {
  const QString userKey = QStringLiteral("mcp_basic_user");
  const auto user = co_await AppData::get(userKey);
  if (!user || user->trimmed().isEmpty()) {
    const QString defaultUser = QString::fromLatin1(kDefaultUser);
    co_await AppData::set(userKey, defaultUser);
  }
  const auto password = StoredSecrets::readPreference(QLatin1String(kPasswordKey));
  if (!password || password->value.isEmpty()) {
    storeNewPassword(newRandomPassword());
  } else if (password->state != SecretState::unreadable && !lock_password::isProtected(password->value)) {
    // Written before passwords were hashed: keep it, as a hash, and show it
    // once more so nobody is locked out.
    storeNewPassword(password->value);
  }
}

void McpListenSettings::forgetOneTimePassword() { AppData::removeNow(QLatin1String(kOneTimeKey)); }

QCoro::Task<void> McpListenSettings::savePort(int port) {
  const QString key = QStringLiteral("mcp_port");
  const QString value = QString::number(port);
  co_await AppData::set(key, value);
}

QCoro::Task<void> McpListenSettings::saveBindHosts(const QStringList& hosts) {
  const QString key = QStringLiteral("mcp_bind_addresses");
  const QString value = encodeMcpBindAddressesJson(hosts);
  co_await AppData::set(key, value);
}

QCoro::Task<void> McpListenSettings::saveCredentials(const QString& user, const QString& password) {
  const QString key = QStringLiteral("mcp_basic_user");
  const QString trimmed = user.trimmed();
  co_await AppData::set(key, trimmed);
  if (password.isEmpty()) co_return;
  StoredSecrets::writePreference(QLatin1String(kPasswordKey), hashPassword(password));
  forgetOneTimePassword();
}

QCoro::Task<void> McpListenSettings::restoreCredentials(const QString& user, const QString& passwordHash) {
  const QString key = QStringLiteral("mcp_basic_user");
  const QString trimmed = user.trimmed();
  co_await AppData::set(key, trimmed);
  if (!passwordHash.isEmpty()) StoredSecrets::writePreference(QLatin1String(kPasswordKey), passwordHash);
}

QCoro::Task<McpListenSettings::NewPassword> McpListenSettings::resetCredentialsToDefault() {
  const QString key = QStringLiteral("mcp_basic_user");
  const QString user = QString::fromLatin1(kDefaultUser);
  co_await AppData::set(key, user);
  NewPassword fresh;
  fresh.password = newRandomPassword();
  fresh.hash = storeNewPassword(fresh.password);
  co_return fresh;
}

QCoro::Task<McpListenSettings> McpListenSettings::load() {
  co_await seedBasicCredentialsIfNeeded();
  McpListenSettings s;
  const QString prefKey1 = QStringLiteral("mcp_enabled");  // named keys: g++ 12 mishandles temporaries inside co_await
  s.enabled = co_await AppData::getBool(prefKey1);
  const QString prefKey2 = QStringLiteral("mcp_port");
  const auto port = co_await AppData::getInt(prefKey2);
  s.port = (port && *port >= 1 && *port <= 65535) ? int(*port) : kDefaultPort;
  const QString prefKey3 = QStringLiteral("mcp_basic_user");
  s.user = (co_await AppData::get(prefKey3)).value_or(QString()).trimmed();
  if (s.user.isEmpty()) s.user = QString::fromLatin1(kDefaultUser);
  const auto password = StoredSecrets::readPreference(QLatin1String(kPasswordKey));
  s.passwordHash = password ? password->value : QString();
  s.passwordUnreadable = password && password->state == SecretState::unreadable;
  if (s.passwordUnreadable) debugLog(QStringLiteral("[mcp] mcp_basic_password: ") + QLatin1String(SecretStore::kKeyMissingMessage));
  // The seed above stored one; an empty value here means the store runs in memory.
  if (s.passwordHash.isEmpty()) s.passwordHash = hashPassword(newRandomPassword());
  if (const auto once = StoredSecrets::readPreference(QLatin1String(kOneTimeKey));
      once && once->state != SecretState::unreadable && !once->value.isEmpty())
    s.oneTimePassword = once->value;
  const QString prefKey5 = QStringLiteral("mcp_bind_addresses");
  const auto hosts = co_await AppData::get(prefKey5);
  // Never chosen: loopback only. A stored "[]" is the user's "All interfaces".
  s.bindHosts = hosts ? parseMcpBindAddressesJson(*hosts) : QStringList{QString::fromLatin1(kDefaultBindHost)};
  co_return s;
}

McpListenConfig McpListenSettings::listenConfig() const {
  if (!passwordUnreadable) return {port, user, passwordHash, bindHosts};
  QByteArray random(32, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(random.data()), int(random.size())) != 1)
    throw SecretStoreError("no random bytes for the MCP password");
  return {port, user, QString::fromLatin1(random.toHex()), bindHosts};
}

}  // namespace brelo
