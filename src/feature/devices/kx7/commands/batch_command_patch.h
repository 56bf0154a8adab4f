#pragma once
// The changes of one batch edit of commands: which properties the batch form
// moved off their "no change" markers and what they become. Applying a patch
// makes a new command; nothing here touches the layout, storage or network.
#include <optional>

#include <QString>
#include <QStringList>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/tcp_transport_profile.h"

namespace brelo::kx7 {

namespace batch_texts {
inline constexpr char kNoChange[] = "-- no change --";
inline constexpr char kReauthNoChange[] = "__batch_reauth_no_change__";
inline constexpr char kReauthNone[] = "__batch_reauth_none__";
}  // namespace batch_texts

// Absent, or "-- no change --" once trimmed.
bool isBatchNoChangeText(const std::optional<QString>& text);

struct BatchCommandPatch {
  bool changeName = false;
  QString name;
  bool changeProtocol = false;
  std::optional<Protocol> protocol;
  bool changeTarget = false;
  std::optional<QString> target;
  bool changePort = false;
  std::optional<qint64> port;
  bool clearPort = false;
  bool changeHttpMethod = false;
  std::optional<HttpMethod> httpMethod;
  bool changePayloadFormat = false;
  std::optional<PayloadFormat> payloadFormat;
  bool changePayload = false;
  QString payload;
  bool changeConnectionStrategy = false;
  std::optional<ConnectionStrategy> connectionStrategy;
  bool changeTcpPreset = false;
  std::optional<TcpPreset> tcpPreset;
  bool changeHttpHeaders = false;
  JsonPtr httpHeaders;
  bool clearHttpHeaders = false;
  bool changeCookies = false;
  std::optional<QString> httpCookies;
  bool clearCookies = false;
  bool changeAdvancedHttp = false;
  std::optional<QString> httpAdvancedRequest;
  bool advancedHttpMode = false;
  bool clearAdvancedHttp = false;
  bool changeReauthCommand = false;
  std::optional<QString> reauthCommandId;
  bool clearReauthCommand = false;
  bool changeReauthTrigger = false;
  std::optional<QString> reauthTriggerPattern;
  bool clearReauthTrigger = false;
  bool changeTelnetReady = false;
  std::optional<QString> telnetReadyPattern;
  bool clearTelnetReady = false;
  bool changeAppendCrlf = false;
  std::optional<bool> appendCrlf;
  bool changeUdpFrame = false;
  std::optional<QString> udpFrame;
  bool changeFollowRedirects = false;
  bool followRedirects = true;
  bool changeMaxRedirects = false;
  qint64 maxRedirects = 5;
  bool changeResponseType = false;
  QString responseType = QStringLiteral("json");
  bool changeRequestTimeout = false;
  qint64 requestTimeout = 5000;
  bool changeRemote = false;
  JsonPtr remoteParameters;

  bool hasAnyChange() const;
  // One label per change, in the order of the fields above.
  QStringList summarizeLabels() const;
};

// A copy of `command` with the patch applied; `command` is not changed.
LayoutCommandPtr applyBatchPatch(const LayoutCommand& command, const BatchCommandPatch& patch);

// The new target of one HTTP command when a batch types a host: a full URL
// keeps its own path, query and fragment and takes the typed host (and the
// typed scheme, user and port where given).
QString mergeHttpBatchTargetPreserveResourcePath(const std::optional<QString>& existingTarget,
                                                 const QString& typedTarget);
// Whether typed host text names a port ("host:8080", "[fe80::1]:8080").
bool rawHttpInputSpecifiesPort(const QString& text);

}  // namespace brelo::kx7
