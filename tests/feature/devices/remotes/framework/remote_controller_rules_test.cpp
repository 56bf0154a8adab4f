// The rules every controller keeps, shown through the scripted controller
// that page and hub tests drive: joined connects, a fresh attempt after a
// failure, the kept error on send, skipped power keys and nothing after dispose.
#include <memory>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "fakes/scripted_remote_controller.h"
#include "support/test_support.h"

namespace brelo {
namespace remote_controller_rules_test {

namespace {

using State = RemoteConnectionState;

QCoro::Task<void> runAndMark(QCoro::Task<void> task, std::shared_ptr<bool> done) {
  co_await std::move(task);
  *done = true;
}

std::shared_ptr<bool> background(QCoro::Task<void>&& task) {
  auto done = std::make_shared<bool>(false);
  auto running = runAndMark(std::move(task), done);
  return done;
}

QCoro::Task<std::optional<RemoteError>> sendError(RemoteController& c, RemoteKey key) {
  try {
    co_await c.send(key);
  } catch (const RemoteError& e) {
    co_return e;
  }
  co_return std::nullopt;
}

TEST(RemoteControllerRules, ThreeEnsureReadyCallsMakeOneAttemptThroughApproval) {
  test::ScriptedRemoteController c(QStringLiteral("LG TV"));
  c.connectScript = {{true, std::nullopt}};
  c.holdConnect = std::make_shared<AsyncLatch>();
  QSignalSpy states(&c, &RemoteController::connectionStateChanged);
  auto a = background(c.ensureReady());
  auto b = background(c.ensureReady());
  auto d = background(c.ensureReady());
  EXPECT_EQ(c.connectionState(), State::awaitingTvApproval);
  c.holdConnect->open();
  ASSERT_TRUE(test::waitUntil([&] { return *a && *b && *d; }));
  EXPECT_EQ(c.connectAttempts, 1);
  EXPECT_EQ(c.connectionState(), State::ready);
  EXPECT_FALSE(c.statusText());
  ASSERT_EQ(states.size(), 3);
  EXPECT_EQ(states[2].first().value<State>(), State::ready);
  // Already ready: at once, no attempt.
  test::run(c.ensureReady());
  EXPECT_EQ(c.connectAttempts, 1);
}

TEST(RemoteControllerRules, AFailureIsPublishedKeptForSendAndTheNextCallTriesAgain) {
  test::ScriptedRemoteController c(QStringLiteral("Samsung TV"));
  c.connectScript = {{false, RemoteError::socket(QStringLiteral("Connection refused"))},
                     {false, RemoteError::socket(QStringLiteral("Connection refused"))}};
  EXPECT_NO_THROW(test::run(c.ensureReady()));
  EXPECT_EQ(c.connectionState(), State::failed);
  EXPECT_EQ(c.statusText(), QStringLiteral("Cannot reach Samsung TV at this IP. Check Wi\u2011Fi / subnet and that the TV is on."));
  // send tries once more, then raises the kept error.
  const std::optional<RemoteError> error = test::run(sendError(c, RemoteKey::home));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), RemoteErrorKind::socket);
  EXPECT_EQ(c.connectAttempts, 2);
  EXPECT_TRUE(c.sentKeys.isEmpty());
  test::run(c.ensureReady());
  EXPECT_EQ(c.connectAttempts, 3);
  EXPECT_EQ(c.connectionState(), State::ready);
  EXPECT_FALSE(test::run(sendError(c, RemoteKey::home)));
  EXPECT_EQ(c.sentKeys, QList<RemoteKey>({RemoteKey::home}));
}

TEST(RemoteControllerRules, APowerKeyForTheRecordedStateIsSkippedAndSaysSo) {
  test::ScriptedRemoteController c(QStringLiteral("TCL TV"));
  c.powerOn = true;
  test::run(c.send(RemoteKey::powerOn));
  EXPECT_TRUE(c.lastSendSkipped());
  EXPECT_EQ(c.statusText(), QStringLiteral("TCL TV is already on."));
  test::run(c.send(RemoteKey::powerOff));
  EXPECT_FALSE(c.lastSendSkipped());
  test::run(c.send(RemoteKey::powerOff));
  EXPECT_TRUE(c.lastSendSkipped());
  EXPECT_EQ(c.sentKeys, QList<RemoteKey>({RemoteKey::powerOff}));
}

TEST(RemoteControllerRules, RePairWaitsForTheRunningAttemptThenConnectsAgain) {
  test::ScriptedRemoteController c;
  c.holdConnect = std::make_shared<AsyncLatch>();
  auto first = background(c.ensureReady());
  auto repair = background(c.rePair());
  EXPECT_EQ(c.connectAttempts, 1);
  c.holdConnect->open();
  ASSERT_TRUE(test::waitUntil([&] { return *first && *repair; }));
  EXPECT_EQ(c.connectAttempts, 2);
  EXPECT_EQ(c.connectionState(), State::ready);
}

TEST(RemoteControllerRules, AfterDisposeNothingIsPublishedAndNothingIsSent) {
  test::ScriptedRemoteController c;
  c.holdConnect = std::make_shared<AsyncLatch>();
  auto attempt = background(c.ensureReady());
  test::run(c.dispose());
  const qsizetype publishedBefore = c.published.size();
  QSignalSpy states(&c, &RemoteController::connectionStateChanged);
  c.holdConnect->open();
  ASSERT_TRUE(test::waitUntil([&] { return *attempt; }));
  test::run(c.ensureReady());
  test::run(c.send(RemoteKey::up));
  test::run(c.rePair());
  EXPECT_EQ(states.size(), 0);
  EXPECT_EQ(c.published.size(), publishedBefore);
  EXPECT_EQ(c.connectionState(), State::connecting);
  EXPECT_EQ(c.connectAttempts, 1);
  EXPECT_EQ(c.rePairs, 0);
  EXPECT_TRUE(c.sentKeys.isEmpty());
}

}  // namespace
}  // namespace remote_controller_rules_test
}  // namespace brelo
