// The shared connect lifecycle: one attempt that every caller joins, a fresh
// attempt after a failure, what a controller publishes through it, and
// nothing after dispose.
#include <memory>
#include <stdexcept>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "common/async/async_latch.h"
#include "feature/devices/remotes/remote_controller_lifecycle.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "support/test_support.h"

namespace brelo {
namespace remote_controller_lifecycle_test {

namespace {

// A connect body the test finishes by hand, counting its calls.
struct HeldConnect {
  int calls = 0;
  std::shared_ptr<AsyncLatch> release = std::make_shared<AsyncLatch>();
  bool fail = false;

  RemoteControllerLifecycle::Operation body() {
    return [this]() -> QCoro::Task<void> {
      ++calls;
      auto latch = release;
      const bool shouldFail = fail;
      co_await latch->wait();
      if (shouldFail) throw RemoteError::peer(QStringLiteral("pairing_denied"));
    };
  }
};

// Runs a task to its end in the background, noting how it ended.
struct Outcome {
  bool done = false;
  QString error;
};
QCoro::Task<void> track(QCoro::Task<void> task, std::shared_ptr<Outcome> out) {
  try {
    co_await std::move(task);
  } catch (const RemoteError& e) {
    out->error = e.message();
  }
  out->done = true;
}

std::shared_ptr<Outcome> start(QCoro::Task<void>&& task) {
  auto out = std::make_shared<Outcome>();
  auto running = track(std::move(task), out);
  return out;
}

// A controller whose observables are its lifecycle's.
class PublishingController : public RemoteController {
 public:
  RemoteControllerLifecycle lifecycle;
  RemoteConnectionState connectionState() const override { return lifecycle.state(); }
  std::optional<QString> statusText() const override { return lifecycle.status(); }
  bool lastSendSkipped() const override { return false; }
  QCoro::Task<void> ensureReady() override { co_return; }
  QCoro::Task<void> send(RemoteKey) override { co_return; }
  QCoro::Task<void> rePair() override { co_return; }
  QCoro::Task<void> dispose() override { co_return; }
};

TEST(RemoteControllerLifecycle, PublishSignalsEachObservableOnlyWhenItChangesAndNothingAfterDispose) {
  using State = RemoteConnectionState;
  struct Step {
    State state;
    std::optional<QString> status;
    qsizetype stateSignals, statusSignals;  // counted from the start
  };
  const Step steps[] = {
      {State::connecting, QStringLiteral("Connecting"), 1, 1},
      {State::connecting, QStringLiteral("Connecting"), 1, 1},  // nothing changed
      {State::connecting, std::nullopt, 1, 2},                  // the text alone
      {State::ready, std::nullopt, 2, 2},                       // the state alone
  };
  PublishingController c;
  QSignalSpy states(&c, &RemoteController::connectionStateChanged);
  QSignalSpy texts(&c, &RemoteController::statusTextChanged);
  for (const Step& step : steps) {
    c.lifecycle.publish(c, step.state, step.status);
    EXPECT_EQ(c.connectionState(), step.state);
    EXPECT_EQ(c.statusText(), step.status);
    EXPECT_EQ(states.size(), step.stateSignals);
    EXPECT_EQ(texts.size(), step.statusSignals);
  }
  EXPECT_EQ(states.last().first().value<State>(), State::ready);
  EXPECT_EQ(texts.last().first().value<std::optional<QString>>(), std::nullopt);
  test::run(c.lifecycle.markDisposed([]() -> QCoro::Task<void> { co_return; }));
  c.lifecycle.publish(c, State::failed, QStringLiteral("late"));
  EXPECT_EQ(c.connectionState(), State::ready);
  EXPECT_EQ(c.statusText(), std::nullopt);
  EXPECT_EQ(states.size(), 2);
  EXPECT_EQ(texts.size(), 2);
}

TEST(RemoteControllerLifecycle, ThreeCallersJoinOneAttemptAndShareItsOutcome) {
  for (const bool fail : {false, true}) {
    RemoteControllerLifecycle lifecycle;
    HeldConnect connect;
    connect.fail = fail;
    auto a = start(lifecycle.runExclusiveConnect(connect.body()));
    auto b = start(lifecycle.runExclusiveConnect(connect.body()));
    auto c = start(lifecycle.runExclusiveConnect(connect.body()));
    EXPECT_EQ(connect.calls, 1) << fail;
    EXPECT_TRUE(lifecycle.connectInFlight());
    EXPECT_FALSE(a->done || b->done || c->done);
    connect.release->open();
    ASSERT_TRUE(test::waitUntil([&] { return a->done && b->done && c->done; })) << fail;
    const QString expected = fail ? QStringLiteral("pairing_denied") : QString();
    EXPECT_EQ(a->error, expected);
    EXPECT_EQ(b->error, expected);
    EXPECT_EQ(c->error, expected);
    EXPECT_FALSE(lifecycle.connectInFlight());
  }
}

TEST(RemoteControllerLifecycle, AFailedAttemptClearsTheSlotSoTheNextCallTriesAgain) {
  RemoteControllerLifecycle lifecycle;
  HeldConnect first;
  first.fail = true;
  first.release->open();
  EXPECT_THROW(test::run(lifecycle.runExclusiveConnect(first.body())), RemoteError);
  HeldConnect second;
  second.release->open();
  EXPECT_NO_THROW(test::run(lifecycle.runExclusiveConnect(second.body())));
  EXPECT_EQ(second.calls, 1);
}

TEST(RemoteControllerLifecycle, AConnectThatRaisesAtOnceStillClearsTheSlot) {
  RemoteControllerLifecycle lifecycle;
  int calls = 0;
  auto raising = [&]() -> QCoro::Task<void> {
    ++calls;
    throw RemoteError::socket(QStringLiteral("Connection refused"));
    co_return;
  };
  EXPECT_THROW(test::run(lifecycle.runExclusiveConnect(raising)), RemoteError);
  EXPECT_FALSE(lifecycle.connectInFlight());
  EXPECT_THROW(test::run(lifecycle.runExclusiveConnect(raising)), RemoteError);
  EXPECT_EQ(calls, 2);
}

TEST(RemoteControllerLifecycle, WaitForConnectIdleEndsNormallyAfterAFailingAttempt) {
  RemoteControllerLifecycle lifecycle;
  HeldConnect connect;
  connect.fail = true;
  auto attempt = start(lifecycle.runExclusiveConnect(connect.body()));
  auto idle = start(lifecycle.waitForConnectIdle());
  EXPECT_FALSE(idle->done);
  connect.release->open();
  ASSERT_TRUE(test::waitUntil([&] { return idle->done && attempt->done; }));
  EXPECT_TRUE(idle->error.isEmpty());
  EXPECT_FALSE(attempt->error.isEmpty());
  // With nothing in flight it completes at once.
  EXPECT_TRUE(start(lifecycle.waitForConnectIdle())->done);
}

TEST(RemoteControllerLifecycle, AfterDisposeNothingConnectsAndATeardownErrorIsSwallowed) {
  RemoteControllerLifecycle lifecycle;
  bool sawDisposedInTeardown = false;
  auto teardown = [&]() -> QCoro::Task<void> {
    sawDisposedInTeardown = lifecycle.disposed();
    throw std::runtime_error("socket already gone");
    co_return;
  };
  EXPECT_NO_THROW(test::run(lifecycle.markDisposed(teardown)));
  EXPECT_TRUE(sawDisposedInTeardown);
  EXPECT_TRUE(lifecycle.disposed());
  HeldConnect connect;
  auto attempt = start(lifecycle.runExclusiveConnect(connect.body()));
  EXPECT_TRUE(attempt->done);
  EXPECT_EQ(connect.calls, 0);
}

TEST(RemoteControllerLifecycle, AnAttemptThatOutlivesItsLifecycleEndsSafely) {
  HeldConnect connect;
  std::shared_ptr<Outcome> attempt;
  {
    RemoteControllerLifecycle lifecycle;
    attempt = start(lifecycle.runExclusiveConnect(connect.body()));
  }
  connect.release->open();
  ASSERT_TRUE(test::waitUntil([&] { return attempt->done; }));
}

}  // namespace
}  // namespace remote_controller_lifecycle_test
}  // namespace brelo
