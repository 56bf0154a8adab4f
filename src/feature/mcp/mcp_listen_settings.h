#pragma once
// The MCP server's listen settings, read from the preferences.
#include <optional>

#include <QString>
#include <QStringList>
#include <QCoroTask>

namespace brelo {

struct McpListenConfig {
  int port = 16180;
  QString user;
  QString password;
  QStringList bindHosts;

  // No hosts, or any host "*": one listener on every interface.
  bool bindAll() const;
  // The hosts trimmed, without empty ones and "*", in order.
  QStringList specificHosts() const;
};

// "mcp_bind_addresses" to a host list and back; anything that is not a JSON
// list of addresses means every interface.
QStringList parseMcpBindAddressesJson(const QString& text);
QString encodeMcpBindAddressesJson(const QStringList& hosts);

class McpListenSettings {
 public:
  static constexpr int kDefaultPort = 16180;
  static constexpr const char* kDefaultUser = "brelo";
  // The installation setting that holds the default Basic password, and the
  // value it has when never set.
  static constexpr const char* kDefaultPasswordSetting = "mcp_default_password";
  static constexpr const char* kDefaultPasswordFallback = "tuvaq";
  bool enabled = false;
  int port = kDefaultPort;
  QString user;
  // The password as stored in "mcp_basic_password" is sealed; here it is
  // plain, or the sealed text when it cannot be unsealed.
  QString password;
  QStringList bindHosts;
  // The stored password could not be unsealed (key file lost or replaced).
  bool passwordUnreadable = false;

  static QCoro::Task<McpListenSettings> load();
  static QCoro::Task<void> seedBasicCredentialsIfNeeded();
  static QCoro::Task<void> savePort(int port);
  static QCoro::Task<void> saveBindHosts(const QStringList& hosts);
  // The user trimmed; the password exactly as given (sealed at rest).
  static QCoro::Task<void> saveCredentials(const QString& user, const QString& password);
  static QCoro::Task<void> resetCredentialsToDefault();
  static QString defaultPassword();
  // With an unreadable password the listeners get a random one that nobody
  // knows, so no client logs in until the key file is back or the password
  // is entered again.
  McpListenConfig listenConfig() const;
};

class McpServer;
class AppKx7McpBridge;
namespace kx7 {
class LayoutKitCatalogRepository;
}

// The application side of the layout tools.
class AppKx7McpBridge {
 public:
  explicit AppKx7McpBridge(const kx7::LayoutKitCatalogRepository& kits) : m_kits(&kits) {}

 private:
  const kx7::LayoutKitCatalogRepository* m_kits;
};

// The application context of the non-layout tool domains.
class AppMcpAppContext {
 public:
  static AppMcpAppContext& instance();
  QCoro::Task<void> releaseMcpOwnedResources();
};

// The server object with every tool domain registered; no I/O.
class McpServer {};
McpServer* buildMcpBreloServer(AppMcpAppContext& context, AppKx7McpBridge& bridge);

namespace mcp_starter_io {
// The first bound port, or none when nothing could be bound.
QCoro::Task<std::optional<int>> start(McpServer* server, const McpListenConfig& config);
QCoro::Task<void> stop();
bool isListening();
std::optional<int> listeningPort();
// The hosts that failed to bind at the last start ("0.0.0.0" for every interface).
QStringList lastMcpBindFailures();
// The machine's IPv4 addresses without loopback and link-local ones, sorted.
QCoro::Task<QStringList> listBindCandidateAddresses();
}  // namespace mcp_starter_io

}  // namespace brelo
