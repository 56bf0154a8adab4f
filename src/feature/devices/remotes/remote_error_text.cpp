#include "feature/devices/remotes/remote_error_text.h"

#include <initializer_list>

#include <QRegularExpression>

#include "common/debug_log.h"
#include "common/error_text.h"

namespace brelo {

namespace remote_error_detail {

// The user-facing texts.
constexpr const char* kUnsupportedText = "That button is not supported on the current %1 connection.";
constexpr const char* kPairingCancelledText = "Pairing cancelled.";
const QString kAppleBlockedText = QStringLiteral(
    "Apple TV blocked pairing. On the TV: Settings \u2192 AirPlay and HomeKit \u2192 Allow Access \u2192 Anyone on the "
    "Same Network; and Settings \u2192 General \u2192 Restrictions \u2192 Remote App Pairing \u2192 Allow. Then tap "
    "Retry.");
constexpr const char* kAppleWrongPinText = "Wrong PIN or Apple TV rejected the code. Check the PIN on screen and tap Retry.";
constexpr const char* kAppleInvalidText = "Apple TV pairing is no longer valid. Tap Re-pair and enter the new PIN on the TV.";
constexpr const char* kAppleNoSessionText =
    "Apple TV session did not start. Tap Retry. If it keeps failing, check AirPlay Allow Access and Remote App "
    "Pairing restrictions.";
constexpr const char* kAppleCompanionText =
    "Apple TV: %1. Tap Retry, or check AirPlay access / Remote App Pairing restrictions.";
constexpr const char* kAppleRejectedText = "Apple TV rejected pairing. Tap Re-pair and enter the PIN shown on the TV.";
constexpr const char* kDeniedText = "The TV denied or revoked access. Tap Re-pair, then Allow / Accept on the %1.";
constexpr const char* kPinTimeoutText = "Timed out waiting for the PIN on the %1. Try again while the code is still on screen.";
const QString kAppleTimeoutText =
    QStringLiteral("Timed out talking to the Apple TV. Keep it awake on the same Wi\u2011Fi and tap Retry.");
constexpr const char* kApprovalTimeoutText =
    "Timed out waiting for approval on the %1. Keep the TV on, watch for the Allow / Accept prompt, then try again.";
constexpr const char* kClosedText = "Connection to %1 closed. Tap Retry to reconnect.";
const QString kUnreachableText =
    QStringLiteral("Cannot reach %1 at this IP. Check Wi\u2011Fi / subnet and that the TV is on.");

bool containsAny(const QString& low, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (low.contains(QLatin1String(w))) return true;
  return false;
}

bool looksLikeAuthDenial(const QString& t) {
  if (containsAny(t, {"unauthorized", "pairing_denied", "pairing not allowed", "denied", "not allowed",
                      "proof mismatch", "pair-verify signature", "incorrect device identifier"}))
    return true;
  if (t.contains(QLatin1String("companion auth error")) && containsAny(t, {"(0x02)", "(0x05)"})) return true;
  return t.contains(QLatin1String("rejected")) && containsAny(t, {"pair", "auth", "token", "allow"});
}

QString withBrand(const char* text, const QString& brand) { return QString::fromUtf8(text).arg(brand); }

QString friendlyText(RemoteErrorKind kind, const QString& raw, const QString& brand) {
  const QString low = raw.toLower();
  const bool apple = brand.toLower().contains(QLatin1String("apple"));
  if (kind == RemoteErrorKind::unsupported) return withBrand(kUnsupportedText, brand);
  if (containsAny(low, {"pairing cancelled", "pairing canceled"})) return QString::fromLatin1(kPairingCancelledText);
  if (apple) {
    if (low.contains(QLatin1String("pairing not allowed")) ||
        (low.contains(QLatin1String("companion error")) && low.contains(QLatin1String("not allowed"))))
      return kAppleBlockedText;
    if (low.contains(QLatin1String("proof mismatch")) ||
        (low.contains(QLatin1String("companion auth error")) && low.contains(QLatin1String("(0x02)"))))
      return QString::fromLatin1(kAppleWrongPinText);
    if (containsAny(low, {"pair-verify signature", "incorrect device identifier", "(0x05)"}))
      return QString::fromLatin1(kAppleInvalidText);
    if (containsAny(low, {"no peer session", "sessionid", "session id"})) return QString::fromLatin1(kAppleNoSessionText);
    static const QRegularExpression companion(QStringLiteral("Companion error:\\s*(.+)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = companion.match(raw);
    if (m.hasMatch() && !m.captured(1).trimmed().isEmpty())
      return QString::fromLatin1(kAppleCompanionText).arg(m.captured(1).trimmed());
  }
  // Only the device itself can deny a pairing; a blocked socket's
  // "Permission denied" is a network failure.
  if (kind == RemoteErrorKind::peer && looksLikeAuthDenial(low))
    return apple ? QString::fromLatin1(kAppleRejectedText) : withBrand(kDeniedText, brand);
  const bool timedOut = containsAny(low, {"timeout", "timed out"});
  if (low.contains(QLatin1String("pin")) && timedOut) return withBrand(kPinTimeoutText, brand);
  if (timedOut || kind == RemoteErrorKind::timeout)
    return apple ? kAppleTimeoutText : withBrand(kApprovalTimeoutText, brand);
  if (containsAny(low, {"disconnected", "closed"})) return withBrand(kClosedText, brand);
  if (kind == RemoteErrorKind::socket ||
      // The HTTP transports word the same failures as "[connection error]".
      containsAny(low, {"socket", "connection refused", "network is unreachable", "failed host lookup",
                        "[connection error]"}))
    return kUnreachableText.arg(brand);
  static const QRegularExpression typePrefix(QStringLiteral("^(Exception|StateError|TimeoutException|UnsupportedError):\\s*"));
  QString rest = raw;
  rest.remove(typePrefix);
  return rest.trimmed();
}

const char* typeWord(RemoteErrorKind kind) {
  switch (kind) {
    case RemoteErrorKind::unsupported: return "UnsupportedError";
    case RemoteErrorKind::timeout: return "TimeoutException";
    case RemoteErrorKind::socket: return "SocketException";
    case RemoteErrorKind::state: return "StateError";
    case RemoteErrorKind::peer: return "Exception";
  }
  return "Exception";
}

template <typename F>
auto onException(std::exception_ptr error, F&& f) {
  try {
    if (error) std::rethrow_exception(error);
    return f(RemoteError::peer(QString()));
  } catch (const RemoteError& e) {
    return f(e);
  } catch (const std::exception& e) {
    return f(RemoteError::peer(QString::fromUtf8(e.what())));
  } catch (...) {
    return f(RemoteError::peer(QString()));
  }
}

}  // namespace remote_error_detail


RemoteError::RemoteError(RemoteErrorKind kind, const QString& message)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message) {}

QString RemoteError::text() const { return QLatin1String(remote_error_detail::typeWord(m_kind)) + QLatin1String(": ") + m_message; }

QString friendlyRemoteError(const RemoteError& error, const QString& brand) {
  return remote_error_detail::friendlyText(error.kind(), error.text(), brand);
}

QString friendlyRemoteError(const std::exception& error, const QString& brand) {
  if (const auto* remote = dynamic_cast<const RemoteError*>(&error)) return friendlyRemoteError(*remote, brand);
  return remote_error_detail::friendlyText(RemoteErrorKind::peer, QString::fromUtf8(error.what()), brand);
}

QString friendlyRemoteError(std::exception_ptr error, const QString& brand) {
  return remote_error_detail::onException(error, [&](const RemoteError& e) {
    const QString shown = friendlyRemoteError(e, brand);
    // The user reads the short text; the raw detail goes to the log.
    if (shown != e.message().trimmed()) debugLog(QStringLiteral("remote error (") + brand + QStringLiteral("): ") + e.text());
    return shown;
  });
}

namespace remote_error_detail {

// A RemoteError's own words; anything else as the shared failure text says it.
QString rawWords(std::exception_ptr error, bool withKind) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const RemoteError& e) {
    return withKind ? e.text() : e.message();
  } catch (...) {
  }
  return exceptionMessage(error);
}

}  // namespace remote_error_detail

QString remoteErrorMessage(std::exception_ptr error) { return remote_error_detail::rawWords(error, false); }
QString remoteErrorText(std::exception_ptr error) { return remote_error_detail::rawWords(error, true); }

bool looksLikePairingAuthFailure(const RemoteError& error) {
  return error.kind() == RemoteErrorKind::peer && remote_error_detail::looksLikeAuthDenial(error.text().toLower());
}

bool looksLikePairingAuthFailure(const std::exception& error) {
  if (const auto* remote = dynamic_cast<const RemoteError*>(&error)) return looksLikePairingAuthFailure(*remote);
  return remote_error_detail::looksLikeAuthDenial(QString::fromUtf8(error.what()).toLower());
}

bool looksLikePairingAuthFailure(std::exception_ptr error) {
  return remote_error_detail::onException(error, [](const RemoteError& e) { return looksLikePairingAuthFailure(e); });
}

}  // namespace brelo
