#pragma once
// The MCP server's listen settings, read from the preferences.
#include <QString>
#include <QStringList>
#include <QCoroTask>

namespace brelo {

struct McpListenConfig {
  int port = 16180;
  QString user;
  // The credential the listeners check: a salted hash, or a plain text.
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
  // "mcp_basic_password" keeps a salted hash of the password (sealed at
  // rest); here the hash, or the sealed text when it cannot be unsealed.
  QString passwordHash;
  // A password the app made itself (first start, "Reset credentials"), kept
  // sealed in "mcp_basic_password_once" until the settings page has shown it
  // once; none afterwards.
  std::optional<QString> oneTimePassword;
  QStringList bindHosts;
  // The stored password could not be unsealed (key file lost or replaced).
  bool passwordUnreadable = false;

  static QCoro::Task<McpListenSettings> load();
  static QCoro::Task<void> seedBasicCredentialsIfNeeded();
  static QCoro::Task<void> savePort(int port);
  static QCoro::Task<void> saveBindHosts(const QStringList& hosts);
  // The user trimmed; the password exactly as given, stored as its salted
  // hash. An empty password keeps the stored one.
  static QCoro::Task<void> saveCredentials(const QString& user, const QString& password);
  // The user and a stored credential as load() gave them (undoing a save).
  static QCoro::Task<void> restoreCredentials(const QString& user, const QString& passwordHash);
  struct NewPassword {
    QString password;
    QString hash;  // as stored
  };
  // The default user and a new random password, which it answers with its
  // stored hash; the password is also kept for its one display.
  static QCoro::Task<NewPassword> resetCredentialsToDefault();
  // Drops the password kept for its one display.
  static void forgetOneTimePassword();
  // The stored form of a password: its salted PBKDF2 hash.
  static QString hashPassword(const QString& password);
  // A random password for one installation: no password is built into the app.
  static QString newRandomPassword();
  // With an unreadable password the listeners get a random one that nobody
  // knows, so no client logs in until the key file is back or the password
  // is entered again.
  McpListenConfig listenConfig() const;
};

}  // namespace brelo
