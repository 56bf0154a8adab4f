// The one sentence a user sees for a remote failure, and which failures
// count as a pairing denial.
#include <stdexcept>
#include "common/debug_log.h"

#include <gtest/gtest.h>

#include "feature/devices/remotes/remote_error_text.h"

namespace brelo {
namespace remote_error_text_test {

namespace {

using K = RemoteErrorKind;

struct FriendlyCase {
  const char* why;
  K kind;
  const char* message;
  const char* brand;
  QString expected;
};

TEST(FriendlyRemoteError, RulesApplyInOrderAndInsertTheBrand) {
  const QString unreachable = QStringLiteral("Cannot reach Samsung TV at this IP. Check Wi\u2011Fi / subnet and that the TV is on.");
  const FriendlyCase cases[] = {
      {"unsupported ignores the text", K::unsupported, "pairing cancelled", "LG TV",
       "That button is not supported on the current LG TV connection."},
      {"cancelled", K::peer, "User pairing Canceled", "TV", "Pairing cancelled."},
      {"apple blocked", K::peer, "Companion error: pairing not allowed", "Apple TV",
       QStringLiteral("Apple TV blocked pairing. On the TV: Settings \u2192 AirPlay and HomeKit \u2192 Allow Access "
                      "\u2192 Anyone on the Same Network; and Settings \u2192 General \u2192 Restrictions \u2192 Remote "
                      "App Pairing \u2192 Allow. Then tap Retry.")},
      {"apple wrong pin", K::peer, "Companion auth error (0x02)", "Apple TV",
       "Wrong PIN or Apple TV rejected the code. Check the PIN on screen and tap Retry."},
      {"apple stale pairing", K::peer, "pair-verify signature bad", "Apple TV",
       "Apple TV pairing is no longer valid. Tap Re-pair and enter the new PIN on the TV."},
      {"apple no session", K::peer, "missing SessionID", "Apple TV",
       "Apple TV session did not start. Tap Retry. If it keeps failing, check AirPlay Allow Access and Remote App "
       "Pairing restrictions."},
      {"apple companion detail", K::peer, "companion ERROR:  busy right now  ", "apple tv",
       "Apple TV: busy right now. Tap Retry, or check AirPlay access / Remote App Pairing restrictions."},
      {"companion rule is apple only", K::peer, "Companion error: busy", "LG TV", "Companion error: busy"},
      {"apple not allowed alone is a rejection", K::peer, "action not allowed", "Apple TV",
       "Apple TV rejected pairing. Tap Re-pair and enter the PIN shown on the TV."},
      {"denial wins over timeout", K::peer, "denied after timeout", "Samsung TV",
       "The TV denied or revoked access. Tap Re-pair, then Allow / Accept on the Samsung TV."},
      {"pin timeout for apple too", K::peer, "PIN entry timed out", "Apple TV",
       "Timed out waiting for the PIN on the Apple TV. Try again while the code is still on screen."},
      {"timeout", K::peer, "Future not completed: timeout", "LG TV",
       "Timed out waiting for approval on the LG TV. Keep the TV on, watch for the Allow / Accept prompt, then try again."},
      {"apple timeout", K::peer, "timed out", "Apple TV",
       QStringLiteral("Timed out talking to the Apple TV. Keep it awake on the same Wi\u2011Fi and tap Retry.")},
      {"a timeout kind without the word", K::timeout, "no answer", "TV",
       "Timed out waiting for approval on the TV. Keep the TV on, watch for the Allow / Accept prompt, then try again."},
      {"closed", K::peer, "WebSocket closed by peer", "Roku", "Connection to Roku closed. Tap Retry to reconnect."},
      {"refused", K::socket, "Connection refused", "Samsung TV", unreachable},
      {"a blocked connect is not a denial", K::socket, "Permission denied", "Samsung TV", unreachable},
      {"a socket kind without the words", K::socket, "Network operation failed", "Samsung TV", unreachable},
      {"state error prefix dropped", K::state, "  LG TV is not connected  ", "LG TV", "LG TV is not connected"},
      {"plain text trimmed", K::peer, "  odd reply  ", "TV", "odd reply"},
  };
  for (const FriendlyCase& c : cases)
    EXPECT_EQ(friendlyRemoteError(RemoteError(c.kind, QString::fromUtf8(c.message)), QString::fromUtf8(c.brand)),
              c.expected)
        << c.why;
}

TEST(FriendlyRemoteError, OtherExceptionsReadAsPeerTextsAndTheBrandDefaultsToTv) {
  EXPECT_EQ(friendlyRemoteError(std::runtime_error("StateError: not ready")), QStringLiteral("not ready"));
  EXPECT_EQ(friendlyRemoteError(std::runtime_error("Exception: unauthorized")),
            QStringLiteral("The TV denied or revoked access. Tap Re-pair, then Allow / Accept on the TV."));
  EXPECT_EQ(friendlyRemoteError(std::runtime_error("Foo: bar ")), QStringLiteral("Foo: bar"));
  EXPECT_EQ(friendlyRemoteError(std::make_exception_ptr(RemoteError::unsupported(QStringLiteral("x"))),
                                QStringLiteral("TCL TV")),
            QStringLiteral("That button is not supported on the current TCL TV connection."));
  EXPECT_EQ(friendlyRemoteError(std::make_exception_ptr(42)), QString());
}

// The HTTP transports' failures read as the unreachable text, not as the
// transport's own words; the raw text goes to the log.
TEST(FriendlyRemoteError, HttpConnectionErrorsReadAsUnreachableAndTheRawTextIsLogged) {
  DebugLog::clearRecent();
  const char* raw =
      "HttpError [connection error]: Skipped POST request: host is clearly unusable for networking "
      "(http://999.999.999.999:8060/keypress/Home)";
  const QString shown = friendlyRemoteError(std::make_exception_ptr(std::runtime_error(raw)), QStringLiteral("Roku"));
  EXPECT_EQ(shown, QStringLiteral("Cannot reach Roku at this IP. Check Wi\u2011Fi / subnet and that the TV is on."));
  EXPECT_FALSE(shown.contains(QStringLiteral("HttpError")));
  bool logged = false;
  for (const QString& line : DebugLog::recent()) logged = logged || line.contains(QStringLiteral("clearly unusable"));
  EXPECT_TRUE(logged);
}

TEST(RemoteErrorWords, TheMessageAndTheTextOfEachKindOfFailure) {
  struct Case {
    const char* why;
    std::exception_ptr error;
    QString message, text;
  };
  const Case cases[] = {
      {"a remote error", std::make_exception_ptr(RemoteError::timeout(QStringLiteral("no answer"))),
       QStringLiteral("no answer"), QStringLiteral("TimeoutException: no answer")},
      {"a peer failure", std::make_exception_ptr(RemoteError::peer(QStringLiteral("denied"))), QStringLiteral("denied"),
       QStringLiteral("Exception: denied")},
      {"another exception", std::make_exception_ptr(std::runtime_error("bad frame")), QStringLiteral("bad frame"),
       QStringLiteral("bad frame")},
      {"not an exception", std::make_exception_ptr(42), QStringLiteral("unknown error"), QStringLiteral("unknown error")},
      {"none", nullptr, QStringLiteral("unknown error"), QStringLiteral("unknown error")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(remoteErrorMessage(c.error), c.message) << c.why;
    EXPECT_EQ(remoteErrorText(c.error), c.text) << c.why;
  }
}

TEST(LooksLikePairingAuthFailure, OnlyPeerFailuresWithDenialWordsCount) {
  struct Row {
    K kind;
    const char* message;
    bool denial;
  };
  for (const Row& r : {Row{K::peer, "Token REJECTED by TV", true}, Row{K::peer, "rejected", false},
                       Row{K::peer, "connection refused", false}, Row{K::peer, "ms.channel.unauthorized", true},
                       Row{K::peer, "companion auth error (0x05)", true}, Row{K::peer, "companion auth error", false},
                       Row{K::peer, "Pairing not allowed", true}, Row{K::socket, "Permission denied", false},
                       Row{K::socket, "unauthorized", false}, Row{K::timeout, "denied", false},
                       Row{K::state, "pairing_denied", false}, Row{K::unsupported, "denied", false}})
    EXPECT_EQ(looksLikePairingAuthFailure(RemoteError(r.kind, QString::fromLatin1(r.message))), r.denial) << r.message;
  EXPECT_TRUE(looksLikePairingAuthFailure(std::runtime_error("access denied")));
  EXPECT_TRUE(looksLikePairingAuthFailure(std::make_exception_ptr(RemoteError::peer(QStringLiteral("denied")))));
  EXPECT_FALSE(looksLikePairingAuthFailure(std::make_exception_ptr(RemoteError::socket(QStringLiteral("denied")))));
}

}  // namespace
}  // namespace remote_error_text_test
}  // namespace brelo
