// The reconnect loop of the TV remotes: pauses that double up to their
// ceiling while attempts fail, a link that comes back or an attempt that
// gives up ends the loop, a stop ignores the attempt still running, which
// failures are worth another attempt, and a default ceiling short enough
// to find a TV back within 10 s.
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "common/async/precise_timer.h"
#include "feature/devices/remotes/appletv/apple_tv_remote_controller.h"
#include "feature/devices/remotes/remote_auto_reconnect.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/transport/insecure_web_socket.h"
#include "support/test_support.h"

namespace brelo {
namespace remote_auto_reconnect_test {

namespace {

using namespace std::chrono_literals;
using Outcome = RemoteAutoReconnect::Outcome;

// Attempts answer from a script; the times they start at are kept.
struct ScriptedLink {
  QList<Outcome> script;
  QList<qint64> startedAt;
  QElapsedTimer clock;
  std::chrono::milliseconds attemptTakes{0};

  ScriptedLink() { clock.start(); }
  RemoteAutoReconnect::Attempt attempt() {
    return [this]() -> QCoro::Task<Outcome> {
      startedAt << clock.elapsed();
      const Outcome next = script.isEmpty() ? Outcome::retry : script.takeFirst();
      const std::chrono::milliseconds takes = attemptTakes;
      co_await preciseSleep(takes);
      co_return next;
    };
  }
};

TEST(RemoteAutoReconnect, PausesDoubleUpToTheCeilingUntilTheLinkIsBack) {
  ScriptedLink link;
  link.script = {Outcome::retry, Outcome::retry, Outcome::retry, Outcome::retry, Outcome::back};
  RemoteAutoReconnect loop(link.attempt());
  loop.firstPause = 40ms;
  loop.pauseCeiling = 120ms;
  loop.linkLost();
  loop.linkLost();  // already waiting: no second loop
  EXPECT_TRUE(loop.active());
  ASSERT_TRUE(test::waitUntil([&] { return !loop.active(); }));
  ASSERT_EQ(link.startedAt.size(), 5);
  EXPECT_EQ(loop.attemptsMade(), 5);
  // 40, then 80, then the ceiling of 120 twice.
  const qint64 least[] = {40, 80, 120, 120};
  EXPECT_GE(link.startedAt[0], 40);
  for (int i = 0; i < 4; ++i) {
    const qint64 pause = link.startedAt[i + 1] - link.startedAt[i];
    EXPECT_GE(pause, least[i]) << i;
    EXPECT_LT(pause, least[i] + 150) << i;
  }
  // The next loss starts from the first pause again.
  link.startedAt.clear();
  link.script = {Outcome::back};
  const qint64 lostAt = link.clock.elapsed();
  loop.linkLost();
  ASSERT_TRUE(test::waitUntil([&] { return !loop.active(); }));
  ASSERT_EQ(link.startedAt.size(), 1);
  EXPECT_LT(link.startedAt[0] - lostAt, 40 + 150);
}

TEST(RemoteAutoReconnect, GivingUpOrAStopEndsTheLoop) {
  ScriptedLink gives;
  gives.script = {Outcome::retry, Outcome::giveUp, Outcome::back};
  RemoteAutoReconnect first(gives.attempt());
  first.firstPause = 10ms;
  first.linkLost();
  ASSERT_TRUE(test::waitUntil([&] { return !first.active(); }));
  EXPECT_EQ(first.attemptsMade(), 2);

  // A stop while an attempt runs: its retry is not acted on.
  ScriptedLink stopped;
  stopped.attemptTakes = 100ms;
  RemoteAutoReconnect second(stopped.attempt());
  second.firstPause = 10ms;
  second.linkLost();
  ASSERT_TRUE(test::waitUntil([&] { return stopped.startedAt.size() == 1; }));
  second.stop();
  EXPECT_FALSE(second.active());
  // A loss afterwards is a new loop, and the old attempt's retry adds nothing.
  stopped.script = {Outcome::retry, Outcome::back};
  second.linkLost();
  ASSERT_TRUE(test::waitUntil([&] { return !second.active(); }));
  EXPECT_EQ(stopped.startedAt.size(), 3);
}

TEST(RemoteAutoReconnect, OnlyFailuresThatBotherNobodyAreRetried) {
  const auto err = [](RemoteError e) { return std::make_exception_ptr(e); };
  const struct {
    const char* what;
    std::exception_ptr error;
    bool tvAnswered;
    bool retry;
  } rows[] = {
      {"refused", err(RemoteError::socket(QStringLiteral("Connection refused"))), false, true},
      {"open limit", err(RemoteError::timeout(QStringLiteral("Connection timed out"))), false, true},
      {"closed by the TV", err(RemoteError::peer(QStringLiteral("Samsung remote channel closed"))), true, true},
      {"approval left open", err(RemoteError::timeout(QStringLiteral("Timed out waiting for approval"))), true, false},
      {"denied", err(RemoteError::peer(QStringLiteral("unauthorized"))), true, false},
      {"certificate changed",
       err(RemoteError::peer(QString::fromLatin1(InsecureWebSocket::kCertificateChangedText))), false, false},
  };
  for (const auto& r : rows) EXPECT_EQ(RemoteAutoReconnect::worthRetrying(r.error, r.tvAnswered), r.retry) << r.what;
}

// A TV back just after a failed attempt waits out the longest pause, then
// the next attempt; the slowest attempt to fail is the Apple TV's (a refused
// port, then its port browse). Together they leave the connect itself time
// within the 10 s a TV may take to be usable again after it came back.
TEST(RemoteAutoReconnect, TheLongestDefaultPauseFindsATvBackWithinTenSeconds) {
  RemoteAutoReconnect loop([]() -> QCoro::Task<Outcome> { co_return Outcome::retry; });
  EXPECT_EQ(loop.firstPause, 1000ms);
  EXPECT_LT(loop.pauseCeiling + AppleTvRemoteController::kPortBrowse, 10000ms);
}

}  // namespace
}  // namespace remote_auto_reconnect_test
}  // namespace brelo
