#pragma once
// The managed HTTP endpoints of layout commands, one per "host:port": a
// client with its own persistent cookie jar (one folder per endpoint under
// "http_cookies" in the documents folder), optional basic authentication and
// the id of a connection-level re-login macro. The settings travel with the
// layout under the metadata key "httpConnections"; passwords and certificate
// pins go to the endpoint credential store instead.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include "common/json_fwd.h"
#include "feature/devices/kx7/connections/endpoint_credential_store.h"
#include "feature/devices/kx7/connections/managed_http_client.h"

namespace brelo::kx7 {

class PersistentCookieJar;

struct HttpConnectionConfig {
  QString host;
  int port = 80;
  std::optional<QString> basicAuthUsername;
  std::optional<QString> basicAuthPassword;  // a secret: never written to the layout
  std::optional<QString> reauthMacroId;

  QString key() const;
  // A non-empty user name and a password (an empty one counts).
  bool hasBasicAuth() const;
  // "Basic " + Base64 of "user:password" when hasBasicAuth.
  std::optional<QString> basicAuthHeader() const;
  // The metadata entry, without the password.
  Json toJson() const;
  // Raises std::runtime_error for an entry it cannot read.
  static HttpConnectionConfig fromJson(const Json& json);
};

struct HttpConnectionStatus {
  QString host;
  int port = 80;
  bool hasBasicAuth = false;
  bool hasReauthMacro = false;
  std::optional<QString> reauthMacroId;
  int cookieCount = 0;

  QString key() const;
};

struct CookieSummary {
  int cookieCount = 0;
};

class HttpConnectionManager : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kMetadataKey = "httpConnections";
  // The member of a connection's map that holds a password in old layouts.
  static constexpr const char* kPasswordKey = "basicAuthPassword";
  static constexpr const char* kCookieFolderName = "http_cookies";

  // The process-wide manager, created at first use.
  static HttpConnectionManager& instance();
  // Tests: disposes the manager; the next instance() starts afresh.
  static void resetForTests();

  // Time-outs of the clients it builds.
  struct Options {
    std::chrono::milliseconds connectTimeout = ManagedHttpClient::kDefaultTimeout;
    std::chrono::milliseconds transferTimeout = ManagedHttpClient::kDefaultTimeout;
  };
  // For clients built from now on; a reset restores the defaults.
  static void setOptions(const Options& options);
  static Options options();

  // The store of passwords and pins (default: FileEndpointCredentialStore).
  void setCredentialStore(std::shared_ptr<EndpointCredentialStore> store);
  // Called with toMetadata() when loading found a password stored in the
  // layout the old way and moved it out: the owner of the layout writes the
  // map under "httpConnections" and saves the layout at once.
  void setMetadataSaveHandler(std::function<void(const Json& httpConnections)> handler);

  QCoro::Task<void> initialize();
  QCoro::Task<std::shared_ptr<ManagedHttpClient>> getOrCreateConnection(QString host, int port);
  std::optional<HttpConnectionConfig> getConfig(const QString& host, int port) const;
  void setBasicAuth(const QString& host, int port, const std::optional<QString>& username,
                    const std::optional<QString>& password);
  void setReauthMacroId(const QString& host, int port, const std::optional<QString>& macroId);
  std::optional<QString> getReauthMacroId(const QString& host, int port) const;
  QCoro::Task<void> clearCookies(QString host, int port);
  QCoro::Task<QList<QNetworkCookie>> getCookies(QString host, int port);
  QCoro::Task<CookieSummary> getCookieSummary(QString host, int port);
  // In key order: configs first, then endpoints known only by their jar.
  QCoro::Task<QList<HttpConnectionStatus>> getConnectionStatuses();
  QCoro::Task<void> removeConnection(QString host, int port);
  QCoro::Task<void> closeAll();
  // Replaces all configs from a layout's "httpConnections" object.
  void loadFromMetadata(const Json& map);
  // Takes every password out of a layout's "httpConnections" object into
  // the credential store, where the editor keeps them: a layout written by
  // another writer never stores one in the clear. True when any was there.
  bool movePasswordsToCredentialStore(Json& httpConnections);
  Json toMetadata() const;
  // Drops all clients and jars (files stay) and ends the notifier.
  void dispose();

  // The cookie base folder once initialised.
  const std::optional<QString>& cookieStoragePath() const { return m_cookieStoragePath; }
  // The folder name of an endpoint: the key with ":" and "." as "_".
  static QString endpointFolderName(const QString& key);
  static QString endpointKey(const QString& host, int port);

 Q_SIGNALS:
  void changed();

 private:
  HttpConnectionManager();
  ~HttpConnectionManager() override;

  std::shared_ptr<PersistentCookieJar> getOrCreateCookieJar(const QString& host, int port);
  HttpConnectionConfig& configFor(const QString& host, int port);
  void notify();
  EndpointCredentialStore& credentials();

  // Insertion-ordered maps by "host:port".
  QStringList m_configOrder;
  std::map<QString, HttpConnectionConfig> m_configs;
  QStringList m_jarOrder;
  std::map<QString, std::shared_ptr<PersistentCookieJar>> m_cookieJars;
  std::map<QString, std::shared_ptr<ManagedHttpClient>> m_clients;
  std::optional<QString> m_cookieStoragePath;
  std::shared_ptr<EndpointCredentialStore> m_credentials;
  std::function<void(const Json&)> m_metadataSaveHandler;
  bool m_disposed = false;
};

// A layout's JSON text as it may be stored: the passwords of its HTTP
// connections moved to the manager's credential store, whoever wrote the
// layout. Text without any comes back unchanged.
QString layoutTextWithoutPasswords(QString layoutText);

}  // namespace brelo::kx7
