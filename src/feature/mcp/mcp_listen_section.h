#pragma once
// The MCP part of the app settings page: switch, port, bind addresses and
// Basic credentials, and the order of saving, restarting and rolling back.
// The page binds its widgets to this state; the listeners sit behind
// McpListenerControl so tests drive them with a fake.
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "feature/mcp/mcp_listen_settings.h"

namespace brelo {

class McpListenerControl {
 public:
  virtual ~McpListenerControl() = default;
  // Starts the listeners with a freshly built server; the first bound port, or none.
  virtual QCoro::Task<std::optional<int>> start(McpListenConfig config) = 0;
  virtual QCoro::Task<void> stop() = 0;
  virtual bool isListening() const = 0;
  virtual std::optional<int> listeningPort() const = 0;
  virtual QStringList lastBindFailures() const = 0;
  virtual QCoro::Task<QStringList> candidateAddresses() = 0;
  // Stops what MCP itself started (sync receiver, discovery, web configuration).
  virtual QCoro::Task<void> releaseOwnedResources() = 0;

  // The application's listeners.
  static McpListenerControl& app();
};

namespace mcp_section_text {
inline constexpr const char* kSwitchTitle = "MCP server (LAN tooling)";
inline constexpr const char* kLoading = "Loading…";
inline constexpr const char* kEnabledNotListening =
    "Enabled in settings but not listening — check port/bind, then toggle or Save.";
// What the user can do, not how the build seeds the switch.
inline constexpr const char* kOffSubtitle = "Off. Switch it on to let assistants on your network connect with HTTP Basic auth.";
inline constexpr const char* kListeningPrefix = "Listening on port ";
inline constexpr const char* kListeningSuffix = " with HTTP Basic auth.";
inline constexpr const char* kPortLabel = "Port";
inline constexpr const char* kBindTitle = "Bind addresses";
inline constexpr const char* kAllInterfaces = "All interfaces";
inline constexpr const char* kGoneSuffix = " (gone)";
inline constexpr const char* kUserLabel = "Basic username";
inline constexpr const char* kPasswordLabel = "Basic password";
inline constexpr const char* kSaveRestart = "Save & restart";
inline constexpr const char* kResetCredentials = "Reset credentials";
inline constexpr const char* kLanPlaceholder = "<device-lan-ip>";
inline constexpr const char* kAllInterfacesHint = "/mcp (all interfaces)";
inline constexpr const char* kSelectOne = "Select at least one interface";
inline constexpr const char* kNotOnDevice = "Not currently on this device: ";
inline constexpr const char* kPortInvalid = "Port must be an integer from 1 to 65535.";
inline constexpr const char* kCredentialsEmpty = "Username and password cannot be empty.";
// The stored password is a hash, so the field shows a password only right
// after the app made it; keeping the stored one is a choice of its own, never
// what an empty field means.
inline constexpr const char* kKeepPassword = "Keep the current password";
inline constexpr const char* kPasswordKeptHint = "Stored as a hash and not shown. Type a new one to change it.";
inline constexpr const char* kPasswordOnceHint = "Shown only this once: copy it now.";
inline constexpr const char* kUserColon = "Username cannot contain a colon (HTTP Basic).";
inline constexpr const char* kSelectAllOrOne = "Select All interfaces or at least one address.";
inline constexpr const char* kLoadBindFailedPrefix = "MCP is enabled but could not bind port ";
inline constexpr const char* kLoadBindFailedSuffix = ". Fix the port/bind settings or free the port, then toggle or Save.";
inline constexpr const char* kLoadPartial = "MCP listening with partial bind failure: ";
inline constexpr const char* kCouldNotBind = "Could not bind: ";
inline constexpr const char* kSwitchBindFailedPrefix = "Could not bind port ";
inline constexpr const char* kSwitchBindFailedSuffix = " — MCP server not started. It stays off until the port is free.";
inline constexpr const char* kToggleFailed = "MCP toggle failed: ";
inline constexpr const char* kSavedOff = "MCP settings saved (server is off).";
inline constexpr const char* kRestartedPrefix = "MCP restarted on port ";
inline constexpr const char* kBothFailed = "Could not bind new or previous settings — MCP turned off.";
inline constexpr const char* kKeptPrevious = "Could not bind — kept previous listen settings.";
inline constexpr const char* kSaveFailed = "MCP save failed: ";
inline constexpr const char* kResetBindFailed = "Credentials reset, but bind failed — MCP turned off.";
inline constexpr const char* kResetDonePrefix = "Credentials reset to ";
inline constexpr const char* kResetFailed = "Credential reset failed: ";
}  // namespace mcp_section_text

class McpListenSection : public QObject {
  Q_OBJECT
 public:
  explicit McpListenSection(McpListenerControl& control, QObject* parent = nullptr);

  // The last loaded or stored values (the fields may show other text).
  bool enabled = false;
  bool loading = true;
  bool busy = false;
  int port = McpListenSettings::kDefaultPort;
  QString user;
  // The stored credential (a salted hash); what the listeners check.
  QString passwordHash;
  // A password the app made, shown in the field this once; none afterwards.
  std::optional<QString> oneTimePassword;
  bool bindAll = true;
  QStringList selectedHosts;
  QStringList candidates;
  bool passwordVisible = false;
  // The three text fields.
  QString portText;
  QString userText;
  QString passwordText;
  // "Keep the current password": the stored password stays and the field is
  // not read. Off, an empty field is refused like an empty user name.
  bool keepPassword = false;

  QCoro::Task<void> load();
  QString switchSubtitle() const;
  QString urlHints() const;
  QStringList chipHosts() const;
  bool chipSelected(const QString& host) const;
  bool onThisMachine(const QString& host) const;
  QString chipLabel(const QString& host) const;
  std::optional<QString> bindFailureNote() const;
  QString passwordHint() const;
  McpListenConfig formConfig() const;

  // Ticking the keep box empties the field; typing a password unticks it.
  void setKeepPassword(bool on);
  void editPassword(const QString& text);

  void selectAllInterfaces();
  void toggleHost(const QString& host, bool on);

  // The validation text, or none once the form is stored.
  QCoro::Task<std::optional<QString>> persistFormFields();
  QCoro::Task<std::optional<int>> restartWithCurrentConfig();
  QCoro::Task<void> onSwitchChanged(bool value);
  QCoro::Task<void> apply();
  QCoro::Task<void> resetCredentials();

 Q_SIGNALS:
  void changed();
  // The three field texts were rewritten from the state.
  void fieldsReset();
  // A message for the page's bar (shown for 4 s).
  void message(const QString& text);

 private:
  struct Snapshot {
    int port;
    QString user;
    QString passwordHash;
    bool bindAll;
    QStringList selectedHosts;
  };
  Snapshot remember() const;
  QCoro::Task<void> restore(Snapshot previous);
  void fillFields();
  QCoro::Task<void> settleAfterFailure(QPointer<McpListenSection> self);
  void finishAction(const std::optional<QString>& shown);

  McpListenerControl& m_control;
};

}  // namespace brelo
