#pragma once
// The test side of the command editor: "Test" and "Test as saved" through
// the application's command queue, the ad-hoc line sender, the editor's own
// persistent test connection, the message log with the Sent and Received
// pane texts and the TCP timeline, and the TCP settings inferred from a test
// session. It never changes the command or the layout; changes to the form
// go out through `applyToForm`.
#include <functional>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QCoroTask>

#include "feature/devices/kx7/commands/persistent_socket_io.h"
#include "feature/devices/kx7/commands/tcp_test_session_snapshot.h"
#include "feature/devices/kx7/commands/tcp_test_session_timeline.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

namespace command_test_texts {
inline constexpr char kBatchDisabled[] =
    "Testing is disabled in batch edit mode.\n\nAdjust fields on the left, then Save. You will confirm which fields "
    "change before they are applied to all selected commands.";
inline constexpr char kTitle[] = "Test";
inline constexpr char kTest[] = "Test";
inline constexpr char kTesting[] = "Testing...";
inline constexpr char kTestAsSaved[] = "Test as saved";
inline constexpr char kClearOption[] = "-c";
inline constexpr char kVerboseOption[] = "-v";
inline constexpr char kConnect[] = "Connect";
inline constexpr char kConnected[] = "Connected";
inline constexpr char kUseSessionSettings[] = "Use test session settings";
inline constexpr char kSetPromptFromSelection[] = "Set prompt from selection";
inline constexpr char kLoginPrelude[] = "Login prelude";
inline constexpr char kSentTitle[] = "Sent";
inline constexpr char kSentPlaceholder[] = "Sent bytes appear here during test";
inline constexpr char kReceivedTitle[] = "Received";
inline constexpr char kReceivedPlaceholder[] = "Received data appears here during test";
inline constexpr char kResponsePlaceholder[] = "Click \"Test\" to execute the command and see the response";
inline constexpr char kAdhocHint[] = "Ad-hoc TCP/telnet send (not saved)";
inline constexpr char kSend[] = "Send";
inline constexpr char kClearHistory[] = "Clear History";
// Message bars.
inline constexpr char kEnterPayload[] = "Please enter a payload to test";
inline constexpr char kEnterTargetUrl[] = "Please enter a target URL or use advanced HTTP request";
inline constexpr char kEnterAdhocLine[] = "Enter a line to send";
inline constexpr char kAdhocTcpOnly[] = "Ad-hoc send is for TCP/telnet only";
inline constexpr char kEnterTarget[] = "Enter target to connect";
inline constexpr char kAppliedSessionSettings[] = "Applied settings from test session";
inline constexpr char kSelectReceivedFirst[] = "Select text in the Received pane first";
inline constexpr char kCouldNotInferPrompt[] = "Could not infer prompt from selection";
inline constexpr char kNoLoginCommand[] = "No login/auth TCP command found in layout. Create one first.";
inline constexpr char kLoginPreludeApplied[] = "Login prelude reauth command applied";
inline constexpr char kDefaultReauthTrigger[] = "Username:";
// Log lines.
inline constexpr char kTestingCommand[] = "Testing command...";
inline constexpr char kTestingSaved[] = "Testing saved command transport settings...";
inline constexpr char kSuccess[] = "Success: ";
inline constexpr char kSuccessSaved[] = "Success (saved): ";
inline constexpr char kError[] = "Error: ";
inline constexpr char kErrorSaved[] = "Error (saved): ";
inline constexpr char kAdhocOneshot[] = "Ad-hoc (oneshot): ";
inline constexpr char kAdhocError[] = "Ad-hoc error: ";
inline constexpr char kAdhocSendError[] = "Ad-hoc send error: ";
inline constexpr char kSentOnPersistent[] = "Sent %1 bytes on persistent connection";
inline constexpr char kCrlfApplied[] = " (CRLF applied)";
inline constexpr char kConnecting[] = "Connecting to %1:%2...";
inline constexpr char kWaitingHandshake[] = "Waiting for telnet handshake...";
inline constexpr char kConnectedTo[] = "Connected to %1:%2";
inline constexpr char kHandshakeComplete[] = " (handshake complete)";
inline constexpr char kSocketError[] = "Socket error: ";
inline constexpr char kClosedByServer[] = "Connection closed by server";
// What a test through the queue is waiting for, shown beside the Test button.
inline constexpr char kStatusSending[] = "Sending to %1:%2...";
inline constexpr char kStatusSettling[] = "Opening Telnet session to %1:%2: waiting up to %3 s for the device's greeting...";
inline constexpr char kConnectionError[] = "Connection error: ";
inline constexpr char kDisconnected[] = "Disconnected";
inline constexpr char kDebugTestError[] = "Test command error: ";
inline constexpr char kFallbackHost[] = "127.0.0.1";
inline constexpr char kTx[] = "TX: %1 (%2 bytes)";
inline constexpr char kRx[] = "RX: ";
inline constexpr char kProtocol[] = "Protocol: ";
inline constexpr char kTarget[] = "Target: ";
inline constexpr char kPortLine[] = "Port: ";
inline constexpr char kTransport[] = "Transport: ";
inline constexpr char kStrategy[] = "Strategy: ";
inline constexpr char kPayloadLength[] = "Payload: %1 chars";
inline constexpr char kPayloadPreview[] = "Payload preview: ";
inline constexpr char kReauthTrigger[] = "Reauth trigger pattern: ";
inline constexpr char kReauthCommandId[] = "Reauth command ID: ";
// The one-off commands the tools send.
inline constexpr char kTestCommandId[] = "test";
inline constexpr char kTestCommandName[] = "Test Command";
inline constexpr char kAdhocCommandId[] = "adhoc";
inline constexpr char kAdhocCommandName[] = "Ad-hoc";
}  // namespace command_test_texts

// Changes the test tools make to the editor's TCP fields. An unset member
// leaves its field as it is.
struct TcpFormPatch {
  std::optional<TcpPreset> tcpPreset;
  std::optional<ConnectionStrategy> connectionStrategy;
  std::optional<std::optional<bool>> appendCrlf;
  std::optional<TcpPayloadEncoding> tcpEncoding;
  std::optional<QString> telnetReadyPatternText;
  std::optional<bool> telnetRequireReady;
  std::optional<QString> reauthTriggerText;
  std::optional<std::optional<QString>> reauthCommandId;
  std::optional<QString> requestTimeoutText;
  // Set: advanced TCP is switched on with this profile JSON.
  std::optional<QString> advancedTcpProfile;
};
// `command` with the patch applied the way the editor's fields take it.
LayoutCommandPtr applyTcpFormPatch(const LayoutCommand& command, const TcpFormPatch& patch);

// What the editor lends the test tools.
struct CommandTestEnvironment {
  // The command as the form would build it now (protocol, format, target,
  // port and transport fields of the form); none when it cannot be built.
  std::function<LayoutCommandPtr()> currentCommand;
  std::optional<QString> defaultTargetIp;
  LayoutCommandPtr savedCommand;          // the command the editor was opened with
  std::shared_ptr<LayoutModel> layout;    // none without a layout
  bool batchMode = false;
  std::function<void(const QString&)> showMessage;
  std::function<void(const TcpFormPatch&)> applyToForm;
  PersistentSocketTimings socketTimings{};
  std::function<QDateTime()> clock{};     // log and timeline stamps
};

class CommandTestRunner : public QObject {
  Q_OBJECT
 public:
  explicit CommandTestRunner(CommandTestEnvironment environment, QObject* parent = nullptr);
  // Closes the test connection without logging.
  ~CommandTestRunner() override;

  bool isBatchMode() const { return m_env.batchMode; }
  bool isTesting() const { return m_isTesting; }
  bool clearMode() const { return m_clearMode; }
  bool verbose() const { return m_verbose; }
  const QStringList& messages() const { return m_messages; }
  const QString& responseText() const { return m_responseText; }
  const QString& sentPaneText() const { return m_sentPane; }
  const QString& receivedPaneText() const { return m_receivedPane; }
  // While a test waits: what it is waiting for; empty otherwise.
  const QString& waitStatus() const { return m_waitStatus; }
  const QString& adhocText() const { return m_adhocText; }
  const TcpTestSessionTimeline& timeline() const { return m_timeline; }
  const std::optional<TcpTestSessionSnapshot>& lastTestSnapshot() const { return m_lastTestSnapshot; }
  bool persistentConnected() const { return m_persistentConnected; }
  bool persistentConnecting() const { return m_persistentConnecting; }
  bool hasPersistentSocket() const { return !m_persistentSocket.isNull(); }
  bool hasHistory() const { return !m_messages.isEmpty() || !m_timeline.isEmpty(); }
  // The protocol of the command under edit (tcp when none can be built).
  Protocol currentProtocol() const;

  void setClearMode(bool on);
  void setVerbose(bool on);
  void setAdhocText(const QString& text);

  QCoro::Task<void> testCommand();
  QCoro::Task<void> testCommandAsSaved();
  QCoro::Task<void> sendAdhoc();
  QCoro::Task<void> connectPersistent();
  void disconnectPersistent();
  void clearHistory();

  void useTestSessionSettings();
  // `selected`: the Received pane's selected text (empty without a selection).
  void setPromptFromSelection(const QString& selected);
  void applyLoginPreludeFromLayout();
  // The form's TCP settings completed by inference from the Received pane.
  TcpTestSessionSnapshot editorTcpSnapshot() const;

  // Every character outside printable ASCII as ".".
  static QString toAsciiDisplay(const QString& text);
  // The command "Test" sends, or none when there is nothing to send.
  static LayoutCommandPtr buildTestCommand(const LayoutCommand& draft);
  // The default port of a protocol.
  static qint64 defaultPort(Protocol protocol);
  static TcpFormPatch patchFromSnapshot(const TcpTestSessionSnapshot& snapshot);

 Q_SIGNALS:
  void changed();

 private:
  LayoutCommandPtr draft() const;
  QString logTime() const;
  void addMessage(const QString& text);
  void addTcpSent(const QString& text, qint64 byteCount);
  void addTcpReceived(const QString& text);
  void appendPaneText(QString& pane, const QString& text);
  void showMessage(const QString& text) const;
  void applyToForm(const TcpFormPatch& patch) const;
  QString fallbackHost() const;
  // Shows what comes back on the pooled connection to host:port in the
  // Received pane, from now until the next test names another target.
  void listenTo(const QString& host, int port);
  QCoro::Task<void> runTest(LayoutCommandPtr command, LayoutCommandPtr draftCommand);

  CommandTestEnvironment m_env;
  bool m_isTesting = false;
  bool m_clearMode = false;
  bool m_verbose = true;
  QStringList m_messages;
  QString m_responseText;
  QString m_sentPane;
  QString m_receivedPane;
  QString m_waitStatus;
  QList<QMetaObject::Connection> m_listening;
  QString m_adhocText;
  TcpTestSessionTimeline m_timeline;
  std::optional<TcpTestSessionSnapshot> m_lastTestSnapshot;
  QPointer<QTcpSocket> m_persistentSocket;
  bool m_persistentConnected = false;
  bool m_persistentConnecting = false;
};

}  // namespace brelo::kx7
