#pragma once
// The effective TCP/Telnet behaviour of one layout command, worked out for
// each send from its preset, its flat TCP fields, an optional profile JSON
// and an optional encoding name; and the send along it (one-shot or
// persistent, raw TCP or Telnet). Every record here is a value: operations
// that change one return a new one.
#include <chrono>
#include <map>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "common/tcp.h"
#include "common/telnet.h"
#include "feature/devices/kx7/models/command.h"

namespace brelo::kx7 {

enum class TcpPreset { telnetCli, rawTcpText, rawTcpLine, binaryHex, custom };
enum class TcpPayloadEncoding { utf8, latin1, ascii };
enum class TelnetHandshakePolicy { refuseAll, optionMap };

QString tcpPresetName(TcpPreset preset);
// Exact name; an unmatched text gives custom, no text or "" gives none.
std::optional<TcpPreset> tcpPresetFromText(const std::optional<QString>& text);
QString tcpPayloadEncodingName(TcpPayloadEncoding encoding);
// Exact name; no text or "" gives none, an unknown name gives utf8.
std::optional<TcpPayloadEncoding> tcpPayloadEncodingFromText(const std::optional<QString>& text);
QString telnetHandshakePolicyName(TelnetHandshakePolicy policy);

// A profile JSON holding a value of the wrong type.
class TcpProfileFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ConnectionOptions {
  std::optional<ConnectionStrategy> strategy;  // none: the port decides
  std::optional<qint64> connectTimeoutMs;
  std::optional<qint64> idleCloseMs;

  static ConnectionOptions fromJson(const Json& map);
  Json toJson() const;
  ConnectionOptions merge(const ConnectionOptions& overlay) const;
  bool operator==(const ConnectionOptions&) const = default;
};

struct TelnetOptions {
  TelnetHandshakePolicy handshakePolicy = TelnetHandshakePolicy::refuseAll;
  std::optional<qint64> negotiationQuietMs;
  std::map<int, int> optionReplies;  // option code -> reply command code

  static TelnetOptions fromJson(const Json& map);
  Json toJson() const;
  TelnetOptions merge(const TelnetOptions& overlay) const;
  bool operator==(const TelnetOptions&) const = default;
};

struct SendOptions {
  std::optional<bool> appendCrlfAuto;  // none: automatic
  TcpPayloadEncoding encoding = TcpPayloadEncoding::utf8;
  std::optional<qint64> interCommandDelayMs;

  static SendOptions fromJson(const Json& map);
  Json toJson() const;
  SendOptions merge(const SendOptions& overlay) const;
  bool operator==(const SendOptions&) const = default;
};

struct ReadyOptions {
  std::optional<QString> pattern;
  bool require = false;
  std::optional<qint64> timeoutMs;
  bool stripAnsi = false;

  static ReadyOptions fromJson(const Json& map);
  Json toJson() const;
  ReadyOptions merge(const ReadyOptions& overlay) const;
  // The text a ready or capture pattern is matched against.
  QString matchText(const QString& text) const;
  bool operator==(const ReadyOptions&) const = default;
};

struct ReauthOptions {
  std::optional<QString> triggerPattern;
  std::optional<QString> commandId;  // layout command that logs in again

  static ReauthOptions fromJson(const Json& map);
  Json toJson() const;
  ReauthOptions merge(const ReauthOptions& overlay) const;
  bool operator==(const ReauthOptions&) const = default;
};

struct ResponseOptions {
  qint64 waitAfterSendMs = 0;
  std::optional<QString> capturePattern;
  std::optional<QString> captureVariableId;
  std::optional<QString> successPattern;
  std::optional<QString> failurePattern;
  bool failOnConnectError = false;

  static ResponseOptions fromJson(const Json& map);
  Json toJson() const;
  ResponseOptions merge(const ResponseOptions& overlay) const;
  bool operator==(const ResponseOptions&) const = default;
};

// The outcome of one TCP/Telnet send.
struct TcpSendResult {
  qint64 byteCount = 0;                   // bytes handed to the path, after encoding and CR LF
  std::optional<QString> responseExcerpt;  // persistent paths only
  bool success = false;
  QString transportLabel;
  std::optional<QString> errorMessage;

  // The user-facing text; the MCP tools read the count back by " bytes sent".
  QString buildSuccessMessage() const;
};

// Path labels and result texts.
namespace tcp_texts {
inline constexpr char kLabelTcpOneshot[] = "TCP command sent (oneshot)";
inline constexpr char kLabelTcpPersistent[] = "TCP command sent (persistent)";
inline constexpr char kLabelTelnetOneshot[] = "Telnet command sent (oneshot)";
inline constexpr char kLabelTelnetPersistent[] = "Telnet command sent (persistent)";
inline constexpr char kLabelOther[] = "TCP command sent";
inline constexpr char kLabelFallback[] = "TCP command sent (fallback)";
inline constexpr char kTcpCommandFailedPrefix[] = "TCP command failed: ";
inline constexpr char kTcpCommandFailed[] = "TCP command failed";
inline constexpr char kTelnetSendFailed[] = "Telnet command failed: send failed";
inline constexpr char kReauthTcpSendFailed[] = "TCP send failed";
inline constexpr char kReauthTelnetSendFailed[] = "Telnet send failed";
}  // namespace tcp_texts

class TcpTransportProfile {
 public:
  int version = 1;
  ConnectionOptions connection;
  TelnetOptions telnet;
  SendOptions send;
  ReadyOptions ready;
  ReauthOptions reauth;
  ResponseOptions response;
  std::optional<TcpPreset> preset;

  // The effective profile of `command`; `defaultPort` is the port used when
  // the command names none.
  static TcpTransportProfile fromCommand(const LayoutCommand& command, std::optional<qint64> defaultPort);
  // Raises TcpProfileFormatError on a value of the wrong type.
  static TcpTransportProfile fromJson(const Json& map);
  Json toJson() const;
  // This profile with `overlay` laid over it.
  TcpTransportProfile merge(const TcpTransportProfile& overlay) const;
  // The constant profile of a preset.
  static TcpTransportProfile forPreset(TcpPreset preset);

  ConnectionStrategy effectiveStrategy(std::optional<qint64> defaultPort) const;
  // Bytes to send. Raises on a latin1 character above U+00FF or a hex pair
  // that is not hexadecimal.
  QByteArray preparePayload(const LayoutCommand& command, std::optional<qint64> defaultPort) const;
  bool shouldAppendCrlf(const LayoutCommand& command, std::optional<qint64> defaultPort) const;
  // ready.timeoutMs, else the command's requestTimeout, clamped to 500..10000 ms.
  std::chrono::milliseconds replyTimeout(const LayoutCommand& command) const;

  // Sends the command's bytes along the effective strategy (defined with the
  // connection managers it uses, in connections/tcp_send.cpp). Raises
  // TcpReauthException when the target wants a new login, a CommandError
  // ("TCP command failed: ...", "Telnet command failed: send failed") on a
  // failed send unless failOnConnectError asks for a failed result, and the
  // payload's own error when it cannot be prepared. The profile and the
  // command are copied, so neither needs to outlive the call.
  QCoro::Task<TcpSendResult> execute(QString host, int port, const LayoutCommand& command) const;

  bool operator==(const TcpTransportProfile&) const = default;
};

// Reading the three TCP keys of a command (its own field, else `parameters`).
std::optional<TcpPreset> layoutCommandTcpPreset(const LayoutCommand& command);
std::optional<TcpPayloadEncoding> layoutCommandTcpEncoding(const LayoutCommand& command);
std::optional<QString> layoutCommandTcpTransportProfileJson(const LayoutCommand& command);

TcpPreset inferTcpPreset(const LayoutCommand& command, std::optional<qint64> defaultPort);
// Raises CommandArgumentError for a latin1 character above U+00FF.
QByteArray encodePayload(const QString& text, TcpPayloadEncoding encoding);
QByteArray maybeAppendCrlf(const QByteArray& bytes);
LayoutCommandPtr applyPresetToCommand(const LayoutCommand& command, TcpPreset preset);
LayoutCommandPtr applyTcpPresetToCommand(const LayoutCommand& command, TcpPreset preset);
// One line for the command authoring page, items joined by " · ".
QString summaryChipText(const TcpTransportProfile& profile);

// The value captured from a reply: group 1 or the whole match of `pattern`
// (case-insensitive, "." matching line ends), the trimmed text without a
// pattern, a plain substring test for an invalid pattern; none when nothing.
std::optional<QString> applyTcpCapture(const QString& text, const std::optional<QString>& pattern);

// Whether an answer of the persistent path's one-shot fallback (sendTCP)
// counts as sent: a reply chunk, no reply (111), an early close (444) and the
// demo address (999) do; a connect/write error (333) and an invalid address
// (888) do not.
bool tcpFallbackCountsAsSent(const QList<int>& result);

// Timings of the one-shot senders behind the send paths, replaceable so
// tests run them short.
struct TcpSendPathTimings {
  TcpSendTimings fallback{};
  TcpOneshotTimings tcpOneshot{};
  TelnetOneshotTimings telnetOneshot{};
  std::chrono::milliseconds defaultNegotiationQuiet{400};
};
void setTcpSendPathTimings(const TcpSendPathTimings& timings);
const TcpSendPathTimings& tcpSendPathTimings();

}  // namespace brelo::kx7
