#include "feature/devices/kx7/connections/http_connection_manager.h"

#include <stdexcept>

#include <QDir>
#include <QPointer>
#include <QUrl>

#include "common/app_paths.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx7/connections/owner_only_file.h"
#include "feature/devices/kx7/connections/persistent_cookie_jar.h"
#include "feature/devices/kx7/models/layout_model_keys.h"
#include "feature/devices/kx7/models/record_json.h"

namespace brelo::kx7 {

namespace http_manager_detail {

constexpr const char* kManagerLogPrefix = "HttpConnectionManager: ";
constexpr const char* kHostKey = "host";
constexpr const char* kPortKey = "port";
constexpr const char* kUserKey = "basicAuthUsername";
constexpr const char* kPasswordKey = HttpConnectionManager::kPasswordKey;
constexpr const char* kReauthKey = "reauthMacroId";
constexpr int kFallbackPort = 80;
constexpr const char* kRecordName = "HttpConnectionConfig";

HttpConnectionManager::Options& managerOptions() {
  static HttpConnectionManager::Options o;
  return o;
}

HttpConnectionManager*& managerSlot() {
  static HttpConnectionManager* m = nullptr;
  return m;
}

// Names of the credential store's entries.
QString passwordEntry(const QString& key) { return QStringLiteral("http:") + key + QStringLiteral(":basicAuthPassword"); }
QString pinEntry(const QString& key) { return QStringLiteral("http:") + key + QStringLiteral(":certificateSha256"); }

void managerLog(const QString& text) { debugLog(QLatin1String(kManagerLogPrefix) + text); }

// host and port of a key "host:port"; none unless it splits into exactly two parts.
std::optional<std::pair<QString, int>> splitEndpointKey(const QString& key) {
  const QStringList parts = key.split(QLatin1Char(':'));
  if (parts.size() != 2) return std::nullopt;
  bool ok = false;
  const int port = parts.at(1).toInt(&ok);
  return std::make_pair(parts.at(0), ok ? port : kFallbackPort);
}

void appendKeyOnce(QStringList& order, const QString& key) {
  if (!order.contains(key)) order.append(key);
}

}  // namespace http_manager_detail

using namespace http_manager_detail;

// ---- records ----

QString HttpConnectionManager::endpointKey(const QString& host, int port) {
  return host + QLatin1Char(':') + QString::number(port);
}

QString HttpConnectionManager::endpointFolderName(const QString& key) {
  QString out = key;
  out.replace(QLatin1Char(':'), QLatin1Char('_')).replace(QLatin1Char('.'), QLatin1Char('_'));
  return out;
}

QString HttpConnectionConfig::key() const { return HttpConnectionManager::endpointKey(host, port); }

bool HttpConnectionConfig::hasBasicAuth() const {
  return basicAuthUsername && !basicAuthUsername->isEmpty() && basicAuthPassword.has_value();
}

std::optional<QString> HttpConnectionConfig::basicAuthHeader() const {
  if (!hasBasicAuth()) return std::nullopt;
  const QByteArray pair = (*basicAuthUsername + QLatin1Char(':') + *basicAuthPassword).toUtf8();
  return QStringLiteral("Basic ") + QString::fromLatin1(pair.toBase64());
}

Json HttpConnectionConfig::toJson() const {
  Json out = Json::object();
  recjson::put(out, kHostKey, Json(host.toStdString()));
  recjson::put(out, kPortKey, Json(port));
  recjson::put(out, kUserKey, recjson::textOrNull(basicAuthUsername));
  recjson::put(out, kReauthKey, recjson::textOrNull(reauthMacroId));
  return out;
}

HttpConnectionConfig HttpConnectionConfig::fromJson(const Json& json) {
  if (!json.is_object()) throw std::runtime_error("not an object");
  HttpConnectionConfig c;
  c.host = recjson::requireText(json, kHostKey, kRecordName);
  const qint64 port = recjson::requireInt(json, kPortKey, kRecordName);
  c.port = static_cast<int>(port);
  c.basicAuthUsername = recjson::optText(json, kUserKey, kRecordName);
  c.basicAuthPassword = recjson::optText(json, kPasswordKey, kRecordName);
  c.reauthMacroId = recjson::optText(json, kReauthKey, kRecordName);
  return c;
}

QString HttpConnectionStatus::key() const { return HttpConnectionManager::endpointKey(host, port); }

// ---- the manager ----

HttpConnectionManager::HttpConnectionManager() = default;

HttpConnectionManager::~HttpConnectionManager() = default;

HttpConnectionManager& HttpConnectionManager::instance() {
  HttpConnectionManager*& slot = managerSlot();
  if (!slot) slot = new HttpConnectionManager();
  return *slot;
}

void HttpConnectionManager::resetForTests() {
  HttpConnectionManager*& slot = managerSlot();
  if (!slot) return;
  slot->dispose();
  delete slot;
  slot = nullptr;
  managerOptions() = Options{};
}

void HttpConnectionManager::setOptions(const Options& options) { managerOptions() = options; }
HttpConnectionManager::Options HttpConnectionManager::options() { return managerOptions(); }

void HttpConnectionManager::setCredentialStore(std::shared_ptr<EndpointCredentialStore> store) {
  m_credentials = std::move(store);
}

void HttpConnectionManager::setMetadataSaveHandler(std::function<void(const Json&)> handler) {
  m_metadataSaveHandler = std::move(handler);
}

EndpointCredentialStore& HttpConnectionManager::credentials() {
  if (!m_credentials) m_credentials = std::make_shared<FileEndpointCredentialStore>();
  return *m_credentials;
}

void HttpConnectionManager::notify() {
  if (!m_disposed) Q_EMIT changed();
}

HttpConnectionConfig& HttpConnectionManager::configFor(const QString& host, int port) {
  const QString key = endpointKey(host, port);
  auto it = m_configs.find(key);
  if (it == m_configs.end()) {
    HttpConnectionConfig c;
    c.host = host;
    c.port = port;
    it = m_configs.emplace(key, std::move(c)).first;
    m_configOrder.append(key);
  }
  return it->second;
}

QCoro::Task<void> HttpConnectionManager::initialize() {
  if (m_cookieStoragePath) co_return;
  try {
    const QString base = QDir(AppPaths::documentsDir()).filePath(QLatin1String(kCookieFolderName));
    ensureOwnerOnlyFolder(base);
    m_cookieStoragePath = base;
  } catch (const std::exception& e) {
    managerLog(QStringLiteral("Failed to initialize cookie storage: ") + QString::fromUtf8(e.what()));
  }
  co_return;
}

std::shared_ptr<PersistentCookieJar> HttpConnectionManager::getOrCreateCookieJar(const QString& host, int port) {
  const QString key = endpointKey(host, port);
  if (const auto it = m_cookieJars.find(key); it != m_cookieJars.end()) return it->second;
  std::shared_ptr<PersistentCookieJar> jar;
  if (m_cookieStoragePath) {
    const QString folder = QDir(*m_cookieStoragePath).filePath(endpointFolderName(key));
    jar = std::make_shared<PersistentCookieJar>(folder);
    try {
      ensureOwnerOnlyFolder(folder);
      jar->load();
    } catch (const std::exception& e) {
      managerLog(QStringLiteral("Failed to read cookies for ") + key + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
  } else {
    // No documents folder: the endpoint's cookies live for this run only.
    jar = std::make_shared<PersistentCookieJar>();
  }
  m_cookieJars.emplace(key, jar);
  appendKeyOnce(m_jarOrder, key);
  return jar;
}

QCoro::Task<std::shared_ptr<ManagedHttpClient>> HttpConnectionManager::getOrCreateConnection(QString host, int port) {
  co_await initialize();
  const QString key = endpointKey(host, port);
  // A copy: QCoro moves from an lvalue handed to co_return.
  if (const auto it = m_clients.find(key); it != m_clients.end()) co_return std::shared_ptr<ManagedHttpClient>(it->second);

  const auto jar = getOrCreateCookieJar(host, port);
  HttpConnectionConfig& config = configFor(host, port);
  ManagedHttpClient::Settings settings;
  settings.host = host;
  settings.port = port;
  settings.authorizationHeader = config.basicAuthHeader();
  settings.connectTimeout = managerOptions().connectTimeout;
  settings.sendTimeout = managerOptions().transferTimeout;
  settings.receiveTimeout = managerOptions().transferTimeout;
  // The store is looked up at use time, so a replaced store is honoured.
  const QPointer<HttpConnectionManager> self(this);
  settings.pins.read = [self, key]() -> std::optional<QString> {
    if (!self) return std::nullopt;
    try {
      return self->credentials().read(pinEntry(key));
    } catch (const std::exception& e) {
      managerLog(QStringLiteral("Failed to read the certificate pin for ") + key + QStringLiteral(": ") + QString::fromUtf8(e.what()));
      return std::nullopt;
    }
  };
  settings.pins.write = [self, key](const QString& fingerprint) {
    if (!self) return;
    try {
      self->credentials().write(pinEntry(key), fingerprint);
    } catch (const std::exception& e) {
      managerLog(QStringLiteral("Failed to store the certificate pin for ") + key + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
  };
  auto client = std::make_shared<ManagedHttpClient>(std::move(settings), jar);
  m_clients[key] = client;
  notify();
  co_return client;
}

std::optional<HttpConnectionConfig> HttpConnectionManager::getConfig(const QString& host, int port) const {
  const auto it = m_configs.find(endpointKey(host, port));
  if (it == m_configs.end()) return std::nullopt;
  return it->second;
}

void HttpConnectionManager::setBasicAuth(const QString& host, int port, const std::optional<QString>& username,
                                         const std::optional<QString>& password) {
  HttpConnectionConfig& config = configFor(host, port);
  config.basicAuthUsername = username;
  config.basicAuthPassword = password;
  const QString key = config.key();
  try {
    if (password)
      credentials().write(passwordEntry(key), *password);
    else
      credentials().remove(passwordEntry(key));
  } catch (const std::exception& e) {
    // The password still works for this run; it is never written elsewhere.
    managerLog(QStringLiteral("Failed to store the password for ") + key + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
  m_clients.erase(key);
  notify();
}

void HttpConnectionManager::setReauthMacroId(const QString& host, int port, const std::optional<QString>& macroId) {
  configFor(host, port).reauthMacroId = macroId;
  notify();
}

std::optional<QString> HttpConnectionManager::getReauthMacroId(const QString& host, int port) const {
  const auto it = m_configs.find(endpointKey(host, port));
  if (it == m_configs.end()) return std::nullopt;
  return it->second.reauthMacroId;
}

QCoro::Task<void> HttpConnectionManager::clearCookies(QString host, int port) {
  const QString key = endpointKey(host, port);
  if (const auto it = m_cookieJars.find(key); it != m_cookieJars.end()) it->second->deleteAll();
  m_clients.erase(key);
  notify();
  co_return;
}

QCoro::Task<QList<QNetworkCookie>> HttpConnectionManager::getCookies(QString host, int port) {
  const QString key = endpointKey(host, port);
  const auto it = m_cookieJars.find(key);
  if (it == m_cookieJars.end()) co_return QList<QNetworkCookie>{};
  const QUrl url(QStringLiteral("http://") + key + QStringLiteral("/"));
  if (!url.isValid()) {
    managerLog(QStringLiteral("Failed to get cookies for ") + key + QStringLiteral(": invalid URL"));
    co_return QList<QNetworkCookie>{};
  }
  co_return it->second->cookiesForUrl(url);
}

QCoro::Task<CookieSummary> HttpConnectionManager::getCookieSummary(QString host, int port) {
  const QString key = endpointKey(host, port);
  const auto it = m_cookieJars.find(key);
  if (it == m_cookieJars.end()) co_return CookieSummary{};
  const QUrl url(QStringLiteral("http://") + key + QStringLiteral("/"));
  if (!url.isValid()) {
    managerLog(QStringLiteral("Failed to get cookie summary for ") + key + QStringLiteral(": invalid URL"));
    co_return CookieSummary{};
  }
  co_return CookieSummary{static_cast<int>(it->second->cookiesForUrl(url).size())};
}

QCoro::Task<QList<HttpConnectionStatus>> HttpConnectionManager::getConnectionStatuses() {
  QStringList keys = m_configOrder;
  for (const QString& key : m_jarOrder) appendKeyOnce(keys, key);
  QList<HttpConnectionStatus> out;
  for (const QString& key : keys) {
    const auto split = splitEndpointKey(key);
    if (!split) continue;
    HttpConnectionStatus status;
    status.host = split->first;
    status.port = split->second;
    if (const auto it = m_configs.find(key); it != m_configs.end()) {
      status.hasBasicAuth = it->second.hasBasicAuth();
      status.reauthMacroId = it->second.reauthMacroId;
      status.hasReauthMacro = it->second.reauthMacroId && !it->second.reauthMacroId->isEmpty();
    }
    status.cookieCount = (co_await getCookieSummary(status.host, status.port)).cookieCount;
    out.append(status);
  }
  co_return out;
}

QCoro::Task<void> HttpConnectionManager::removeConnection(QString host, int port) {
  const QString key = endpointKey(host, port);
  if (const auto it = m_cookieJars.find(key); it != m_cookieJars.end()) {
    it->second->deleteAll();
    m_cookieJars.erase(it);
  }
  m_jarOrder.removeAll(key);
  m_clients.erase(key);
  m_configs.erase(key);
  m_configOrder.removeAll(key);
  try {
    credentials().remove(passwordEntry(key));
    credentials().remove(pinEntry(key));
  } catch (const std::exception& e) {
    managerLog(QStringLiteral("Failed to delete the credentials of ") + key + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
  if (m_cookieStoragePath) {
    QDir folder(QDir(*m_cookieStoragePath).filePath(endpointFolderName(key)));
    if (folder.exists() && !folder.removeRecursively())
      managerLog(QStringLiteral("Failed to delete cookie dir for ") + key + QStringLiteral(": cannot remove ") + folder.path());
  }
  notify();
  co_return;
}

QCoro::Task<void> HttpConnectionManager::closeAll() {
  const QStringList jarKeys = m_jarOrder;
  for (const QString& key : jarKeys) {
    const auto split = splitEndpointKey(key);
    if (split) co_await removeConnection(split->first, split->second);
  }
  // Endpoints known only by their config lose their stored password too.
  for (const QString& key : m_configOrder) {
    try {
      credentials().remove(passwordEntry(key));
    } catch (const std::exception& e) {
      managerLog(QStringLiteral("Failed to delete the credentials of ") + key + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
  }
  m_configs.clear();
  m_configOrder.clear();
  m_clients.clear();
  m_cookieJars.clear();
  m_jarOrder.clear();
  notify();
}

void HttpConnectionManager::loadFromMetadata(const Json& map) {
  m_configs.clear();
  m_configOrder.clear();
  bool movedPassword = false;
  if (map.is_object()) {
    for (const auto& [name, value] : map.items()) {
      if (!value.is_object()) continue;
      const QString key = QString::fromStdString(name);
      try {
        HttpConnectionConfig config = HttpConnectionConfig::fromJson(value);
        if (config.basicAuthPassword) {
          // A layout saved before passwords left the document: the password
          // moves to the credential store and out of the metadata.
          try {
            credentials().write(passwordEntry(config.key()), *config.basicAuthPassword);
            movedPassword = true;
          } catch (const std::exception& e) {
            managerLog(QStringLiteral("Failed to store the password for ") + key + QStringLiteral(": ") + QString::fromUtf8(e.what()));
          }
        } else {
          try {
            config.basicAuthPassword = credentials().read(passwordEntry(config.key()));
          } catch (const std::exception& e) {
            managerLog(QStringLiteral("Failed to read the password for ") + key + QStringLiteral(": ") + QString::fromUtf8(e.what()));
          }
        }
        m_configs[key] = std::move(config);
        appendKeyOnce(m_configOrder, key);
      } catch (const std::exception& e) {
        managerLog(QStringLiteral("Failed to load config for ") + key + QStringLiteral(": ") + QString::fromUtf8(e.what()));
      }
    }
  }
  notify();
  if (movedPassword && m_metadataSaveHandler) m_metadataSaveHandler(toMetadata());
}

bool HttpConnectionManager::movePasswordsToCredentialStore(Json& httpConnections) {
  if (!httpConnections.is_object()) return false;
  bool moved = false;
  for (auto& [name, value] : httpConnections.items()) {
    if (!value.is_object() || !value.contains(kPasswordKey)) continue;
    try {
      const HttpConnectionConfig config = HttpConnectionConfig::fromJson(value);
      if (config.basicAuthPassword) credentials().write(passwordEntry(config.key()), *config.basicAuthPassword);
    } catch (const std::exception& e) {
      // Dropped rather than kept in the clear: the user enters it again.
      managerLog(QStringLiteral("Failed to store the password for ") + QString::fromStdString(name) + QStringLiteral(": ") +
                 QString::fromUtf8(e.what()));
    }
    value.erase(kPasswordKey);
    moved = true;
  }
  return moved;
}

QString layoutTextWithoutPasswords(QString layoutText) {
  if (!layoutText.contains(QLatin1String(HttpConnectionManager::kPasswordKey))) return layoutText;
  Json layout;
  try {
    layout = jsonParseStrict(layoutText.toStdString(), "layout text");
  } catch (const JsonError&) {
    return layoutText;
  }
  if (!layout.is_object()) return layoutText;
  const auto metadata = layout.find(LayoutModelKeys::kMetadata);
  if (metadata == layout.end() || !metadata->is_object()) return layoutText;
  const auto connections = metadata->find(HttpConnectionManager::kMetadataKey);
  if (connections == metadata->end()) return layoutText;
  if (!HttpConnectionManager::instance().movePasswordsToCredentialStore(*connections)) return layoutText;
  return jsonEncode(layout);
}

Json HttpConnectionManager::toMetadata() const {
  Json out = Json::object();
  for (const QString& key : m_configOrder)
    if (const auto it = m_configs.find(key); it != m_configs.end()) out[key.toStdString()] = it->second.toJson();
  return out;
}

void HttpConnectionManager::dispose() {
  m_clients.clear();
  m_cookieJars.clear();
  m_jarOrder.clear();
  m_disposed = true;
}

}  // namespace brelo::kx7
