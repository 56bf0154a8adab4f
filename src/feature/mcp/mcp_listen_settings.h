#pragma once
// The MCP server's listen settings, read from the preferences.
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
  // Listening starts on loopback only; other interfaces when the user picks them.
  static constexpr const char* kDefaultBindHost = "127.0.0.1";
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
  // The default user and a new random password (stored sealed), which it answers.
  static QCoro::Task<QString> resetCredentialsToDefault();
  // A random password for one installation: no password is built into the app.
  static QString newRandomPassword();
  // With an unreadable password the listeners get a random one that nobody
  // knows, so no client logs in until the key file is back or the password
  // is entered again.
  McpListenConfig listenConfig() const;
};

}  // namespace brelo
