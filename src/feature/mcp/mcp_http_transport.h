#pragma once
// One MCP listener: POST "/mcp" with HTTP Basic, on one address and port.
#include <memory>
#include <mutex>
#include <optional>

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QCoroTask>

namespace brelo {

namespace http {
class HttpServer;
}
class McpServer;

inline constexpr const char* kMcpRealm = "brelo-control";

// Checks a Basic password against the stored credential: a salted PBKDF2
// hash, or a plain text (tests, and settings written before hashing).
// Deriving the hash takes tens of milliseconds, so the one user name and
// password that verified together are remembered as a keyed digest for the
// life of the check; the password alone never is, or the right password
// under a wrong name would be told apart by its speed.
// Used from the server thread, hence the lock.
class McpPasswordCheck {
 public:
  explicit McpPasswordCheck(QString stored);
  // Derives and compares every time, so every wrong entry costs the same.
  bool matches(const QString& entry) const;
  void remember(const QString& user, const QString& entry);
  // Whether this user name and password verified together before: a keyed
  // digest, cheap enough for the server's own thread.
  bool knownGood(const QString& user, const QString& entry) const;

 private:
  QByteArray digestOf(const QString& user, const QString& entry) const;
  const QString m_stored;
  QByteArray m_key;
  mutable std::mutex m_mutex;
  QByteArray m_verified;  // digest of the pair that verified, or empty
};

// The password is checked whatever the user name, so a wrong name takes as
// long as a wrong password and timing does not tell which names exist.
bool mcpCheckBasicAuth(const std::optional<QByteArray>& header, McpPasswordCheck& password, const QString& user);
// What can be told without deriving a hash: a header that cannot hold
// credentials, credentials that already verified, or neither (to be checked
// off the server's thread).
enum class McpQuickAuth { refused, verified, unknown };
McpQuickAuth mcpQuickBasicAuth(const std::optional<QByteArray>& header, const McpPasswordCheck& password,
                               const QString& user);
// Compares SHA-256 digests in constant time, so timing says nothing about
// where the texts differ.
bool mcpSecureEquals(const QString& a, const QString& b);
// An absent Origin passes (non-browser clients); a present one must name a
// loopback host or one of the configured hosts, so a web page cannot drive
// the endpoint through DNS rebinding.
bool mcpOriginAllowed(const std::optional<QByteArray>& origin, const QStringList& allowedHosts);
// The Host header by the same rule ("name[:port]"), so a page whose own name
// was rebound to this machine is refused even where no Origin is sent. The
// address the connection reached passes too: a client that names this
// machine by its address (on a listener for every interface) rebinds nothing.
// A request without Host is refused.
bool mcpHostAllowed(const std::optional<QByteArray>& host, const QStringList& allowedHosts,
                    const QHostAddress& localAddress = QHostAddress());

// Failed logins per client address; past the limit within the window the
// address is refused until the window has passed. At most `maxAddresses`
// are remembered: past that, ended windows go first, then addresses not yet
// blocked, the oldest first. Used from the server thread, hence the lock.
class McpAuthThrottle {
 public:
  explicit McpAuthThrottle(int maxFailures = 10, qint64 windowMs = 60000, int maxAddresses = 4096)
      : m_maxFailures(maxFailures), m_windowMs(windowMs), m_maxAddresses(maxAddresses) {}
  // Milliseconds until the address may try again, or 0.
  qint64 blockedForMs(const QString& address, qint64 nowMs);
  void recordFailure(const QString& address, qint64 nowMs);
  void recordSuccess(const QString& address);
  qsizetype rememberedAddresses();

 private:
  struct Entry {
    int failures = 0;
    qint64 windowStartMs = 0;
  };
  std::mutex m_mutex;
  QHash<QString, Entry> m_entries;
  int m_maxFailures;
  qint64 m_windowMs;
  int m_maxAddresses;
};

class McpHttpServer {
 public:
  // host: an address literal, or none for every IPv4 interface. Origins may
  // name loopback or one of originHosts.
  // password: the stored credential (a salted hash, or a plain text).
  McpHttpServer(int port, std::optional<QString> host, QString user, QString password, QStringList originHosts = {});
  ~McpHttpServer();

  // True when bound (also when it already was); the server must outlive it.
  QCoro::Task<bool> start(McpServer* server);
  QCoro::Task<void> stop();
  std::optional<int> boundPort() const;
  // The address bound, as text ("0.0.0.0" for every interface).
  QString boundAddress() const;
  const std::optional<QString>& host() const { return m_host; }
  McpAuthThrottle& throttle() { return *m_throttle; }

 private:
  int m_port;
  std::optional<QString> m_host;
  QString m_user;
  std::shared_ptr<McpPasswordCheck> m_password;
  QStringList m_originHosts;
  std::shared_ptr<McpAuthThrottle> m_throttle;
  std::unique_ptr<http::HttpServer> m_http;
};

}  // namespace brelo
