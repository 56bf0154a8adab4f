// Sending one TCP layout command along its profile's strategy, the result
// texts, and the reply capture rule.
#include <QCoroTimer>
#include <QRegularExpression>

#include "common/debug_log.h"
#include "common/text_pattern.h"
#include "common/tcp.h"
#include "common/telnet.h"
#include "common/command_errors.h"
#include "feature/devices/kx7/connections/connection_manager.h"
#include "feature/devices/kx7/models/tcp_transport_profile.h"
#include "feature/devices/kx7/connections/telnet_connection_manager.h"

namespace brelo::kx7 {

namespace tcp_send_detail {

constexpr char kLogTcpOneshotError[] = "TcpTransportProfile: TCP oneshot send error: ";
constexpr char kLogTelnetOneshotError[] = "TcpTransportProfile: Telnet oneshot send error: ";
constexpr char kLogFallbackFailed[] = "TcpTransportProfile: TCP fallback send failed: ";
constexpr char kTelnetAttemptedPrefix[] = "Telnet command attempted (oneshot): ";
constexpr char kTelnetAttemptedSuffix[] = " bytes (may have failed)";
constexpr char kFallbackFailed[] = "TCP fallback send failed (status ";
constexpr int kExcerptLimit = 200;

// The Telnet persistent failure leaves execute as it is, never wrapped.
class TelnetSendFailure : public CommandError {
 public:
  TelnetSendFailure() : CommandError(QString::fromLatin1(tcp_texts::kTelnetSendFailed)) {}
};

TcpSendPathTimings& timingsStore() {
  static TcpSendPathTimings timings;
  return timings;
}

QString labelFor(ConnectionStrategy strategy) {
  switch (strategy) {
    case ConnectionStrategy::tcpOneshot: return QString::fromLatin1(tcp_texts::kLabelTcpOneshot);
    case ConnectionStrategy::tcpPersistent: return QString::fromLatin1(tcp_texts::kLabelTcpPersistent);
    case ConnectionStrategy::telnetOneshot: return QString::fromLatin1(tcp_texts::kLabelTelnetOneshot);
    case ConnectionStrategy::telnetPersistent: return QString::fromLatin1(tcp_texts::kLabelTelnetPersistent);
    default: return QString::fromLatin1(tcp_texts::kLabelOther);
  }
}

bool hasText(const std::optional<QString>& v) { return v && !v->isEmpty(); }

TcpSendResult sent(qsizetype bytes, const char* label, std::optional<QString> excerpt = std::nullopt) {
  TcpSendResult r;
  r.byteCount = bytes;
  r.responseExcerpt = std::move(excerpt);
  r.success = true;
  r.transportLabel = QString::fromLatin1(label);
  return r;
}

QCoro::Task<std::optional<QString>> responseExcerptAfterWait(TcpTransportProfile profile, QString host, int port,
                                                             bool telnet) {
  if (profile.response.waitAfterSendMs <= 0) co_return std::nullopt;
  co_await sleepAtLeast(std::chrono::milliseconds(profile.response.waitAfterSendMs));
  const std::optional<QString> recent = telnet ? TelnetConnectionManager::instance().getRecentResponse(host, port)
                                               : ConnectionManager::instance().getRecentResponse(host, port);
  if (!recent || recent->isEmpty()) co_return std::nullopt;
  co_return applyTcpCapture(profile.ready.matchText(*recent), profile.response.capturePattern);
}

// A failed one-shot send is a failed command; the failure is raised so that
// execute gives it the "TCP command failed: " form.
QCoro::Task<TcpSendResult> executeTcpOneshot(QString host, int port, QByteArray bytes) {
  const std::optional<QString> failure =
      co_await sendTCPOneshotReporting(host, port, bytes, timingsStore().tcpOneshot);
  if (failure) {
    debugLog(QLatin1String(kLogTcpOneshotError) + *failure);
    throw CommandError(*failure);
  }
  co_return sent(bytes.size(), tcp_texts::kLabelTcpOneshot);
}

// The persistent paths borrow the profile of executeProfile, which awaits
// them at once and holds it until they end.
QCoro::Task<TcpSendResult> executeTcpPersistent(const TcpTransportProfile& profile, QString host, int port,
                                                QByteArray bytes, std::chrono::milliseconds replyTimeout) {
  auto& manager = ConnectionManager::instance();
  const bool ok = co_await manager.send(host, port, bytes, profile.reauth.triggerPattern, replyTimeout);
  if (ok) {
    std::optional<QString> excerpt;
    if (profile.response.waitAfterSendMs > 0) excerpt = co_await responseExcerptAfterWait(profile, host, port, false);
    co_return sent(bytes.size(), tcp_texts::kLabelTcpPersistent, std::move(excerpt));
  }
  if (hasText(profile.reauth.commandId) || hasText(manager.getReauthMacroId(host, port))) {
    throw TcpReauthException(host, port, QString::fromLatin1(tcp_texts::kReauthTcpSendFailed));
  }
  const QList<int> result = co_await sendTCP(host, port, bytes, timingsStore().fallback);
  if (!tcpFallbackCountsAsSent(result)) {
    const QString failure = QLatin1String(kFallbackFailed) + QString::number(result.front()) + QLatin1Char(')');
    debugLog(QLatin1String(kLogFallbackFailed) + QString::number(result.front()));
    throw CommandError(failure);
  }
  co_return sent(bytes.size(), tcp_texts::kLabelFallback);
}

QCoro::Task<TcpSendResult> executeTelnetPersistent(const TcpTransportProfile& profile, QString host, int port,
                                                   QByteArray bytes, std::chrono::milliseconds replyTimeout) {
  auto& manager = TelnetConnectionManager::instance();
  const bool ok = co_await manager.send(host, port, bytes, profile.reauth.triggerPattern, profile.ready.require,
                                        replyTimeout, profile.ready.pattern, replyTimeout, profile.ready.stripAnsi);
  if (ok) {
    std::optional<QString> excerpt;
    if (profile.response.waitAfterSendMs > 0) excerpt = co_await responseExcerptAfterWait(profile, host, port, true);
    co_return sent(bytes.size(), tcp_texts::kLabelTelnetPersistent, std::move(excerpt));
  }
  if (hasText(profile.reauth.commandId) || hasText(manager.getReauthMacroId(host, port))) {
    throw TcpReauthException(host, port, QString::fromLatin1(tcp_texts::kReauthTelnetSendFailed));
  }
  throw TelnetSendFailure();
}

TelnetOptionPolicy telnetOptionPolicy(const TcpTransportProfile& profile) {
  if (profile.telnet.handshakePolicy == TelnetHandshakePolicy::optionMap && !profile.telnet.optionReplies.empty()) {
    return TelnetOptionPolicy(false, profile.telnet.optionReplies);
  }
  return TelnetOptionPolicy();
}

// A failed exchange is a failed result with the attempt text, whatever
// failOnConnectError says: the payload may not have reached the device.
QCoro::Task<TcpSendResult> executeTelnetOneshot(TcpTransportProfile profile, QString host, int port, QByteArray bytes,
                                                std::chrono::milliseconds replyTimeout) {
  const auto quiet = profile.telnet.negotiationQuietMs ? std::chrono::milliseconds(*profile.telnet.negotiationQuietMs)
                                                       : timingsStore().defaultNegotiationQuiet;
  const TelnetOptionPolicy policy = telnetOptionPolicy(profile);
  const std::optional<QString> failure = co_await sendTelnetOneshotReporting(
      host, port, bytes, quiet, policy, replyTimeout, profile.ready.stripAnsi,
      profile.ready.pattern, timingsStore().telnetOneshot);
  TcpSendResult r = sent(bytes.size(), tcp_texts::kLabelTelnetOneshot);
  if (failure) {
    debugLog(QLatin1String(kLogTelnetOneshotError) + *failure);
    r.success = false;
    r.errorMessage =
        QLatin1String(kTelnetAttemptedPrefix) + QString::number(bytes.size()) + QLatin1String(kTelnetAttemptedSuffix);
  }
  co_return r;
}

QCoro::Task<TcpSendResult> executeProfile(TcpTransportProfile profile, QString host, int port,
                                          LayoutCommand command) {
  // A payload that cannot be prepared fails before any path is tried.
  const QByteArray bytes = profile.preparePayload(command, port);
  const ConnectionStrategy strategy = profile.effectiveStrategy(port);
  const std::chrono::milliseconds replyTimeout = profile.replyTimeout(command);

  std::exception_ptr failure;
  try {
    switch (strategy) {
      case ConnectionStrategy::telnetOneshot:
        co_return co_await executeTelnetOneshot(profile, host, port, bytes, replyTimeout);
      case ConnectionStrategy::tcpOneshot: co_return co_await executeTcpOneshot(host, port, bytes);
      case ConnectionStrategy::telnetPersistent:
        co_return co_await executeTelnetPersistent(profile, host, port, bytes, replyTimeout);
      default: co_return co_await executeTcpPersistent(profile, host, port, bytes, replyTimeout);
    }
  } catch (const TcpReauthException&) {
    throw;
  } catch (const TelnetSendFailure&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  const QString text = QLatin1String(tcp_texts::kTcpCommandFailedPrefix) + failureText(failure);
  if (!profile.response.failOnConnectError) throw CommandError(text);
  TcpSendResult r;
  r.byteCount = bytes.size();
  r.success = false;
  r.transportLabel = labelFor(strategy);
  r.errorMessage = text;
  co_return r;
}

}  // namespace tcp_send_detail

using namespace tcp_send_detail;

QCoro::Task<TcpSendResult> TcpTransportProfile::execute(QString host, int port, const LayoutCommand& command) const {
  return executeProfile(*this, std::move(host), port, command);
}

QString TcpSendResult::buildSuccessMessage() const {
  if (!success) return errorMessage.value_or(QString::fromLatin1(tcp_texts::kTcpCommandFailed));
  if (responseExcerpt && !responseExcerpt->isEmpty()) {
    const qsizetype n = responseExcerpt->size();
    const QString shown = n > kExcerptLimit ? responseExcerpt->left(kExcerptLimit) + QStringLiteral("...")
                                            : *responseExcerpt;
    return QStringLiteral("TCP response (") + QString::number(n) + QStringLiteral(" chars): ") + shown;
  }
  // Every sent command answers this line: one buffer, no growing copies.
  QString line;
  line.reserve(transportLabel.size() + 32);
  line += transportLabel;
  line += QLatin1String(": ");
  line += QString::number(byteCount);
  line += QLatin1String(" bytes sent");
  return line;
}

std::optional<QString> applyTcpCapture(const QString& text, const std::optional<QString>& pattern) {
  if (text.isEmpty()) return std::nullopt;
  if (!pattern || pattern->trimmed().isEmpty()) return text.trimmed();
  const TextPatternMatch found =
      findTextPattern(text, *pattern, {.ignoreCase = true, .dotMatchesLineEnds = true, .plainTextFallback = true});
  if (!found.matched) return std::nullopt;
  // Found as plain text: there is no group to take.
  if (found.invalidExpression) return text.trimmed();
  const QRegularExpressionMatch& m = found.match;
  if (found.captureCount >= 1 && m.capturedStart(1) >= 0) return m.captured(1);
  return m.captured(0);
}

bool tcpFallbackCountsAsSent(const QList<int>& result) {
  if (!isTcpStatusResult(result)) return true;  // a reply chunk
  const int code = result.front();
  return code != TcpStatus::kError && code != TcpStatus::kInvalidAddress;
}

void setTcpSendPathTimings(const TcpSendPathTimings& timings) { timingsStore() = timings; }
const TcpSendPathTimings& tcpSendPathTimings() { return timingsStore(); }

}  // namespace brelo::kx7
