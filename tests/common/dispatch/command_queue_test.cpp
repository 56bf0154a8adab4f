#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QCoroSignal>
#include <QCoroTimer>

#include "common/command_queue.h"
#include "common/debug_log.h"
#include "support/test_support.h"

using namespace brelo;
using namespace std::chrono_literals;

namespace command_queue_test {

namespace {

// A switch a test flips to let a waiting action finish.
class Gate : public QObject {
  Q_OBJECT
 public:
  void open() {
    m_open = true;
    Q_EMIT opened();
  }
  bool isOpen() const { return m_open; }
 Q_SIGNALS:
  void opened();

 private:
  bool m_open = false;
};

CommandQueue::Action record(QStringList* log, QString name, bool ok = true) {
  return [log, name, ok]() -> QCoro::Task<bool> {
    *log << name;
    co_return ok;
  };
}

CommandQueue::Action gated(QStringList* log, QString name, Gate* gate) {
  return [log, name, gate]() -> QCoro::Task<bool> {
    *log << name + ":start";
    if (!gate->isOpen()) co_await qCoro(gate, &Gate::opened);
    *log << name + ":end";
    co_return true;
  };
}

bool waitIdle(CommandQueue& q) { return test::waitUntil([&] { return !q.isProcessing(); }, 5s); }

}  // namespace

TEST(CommandQueue, ReplacesWaitingKeyInPlace) {
  CommandQueue q;
  q.setOptions({.gap = 1ms});
  QStringList log;
  Gate gate;
  ASSERT_TRUE(q.queueCommand("first", gated(&log, "first", &gate)));
  EXPECT_TRUE(q.isProcessing());
  q.queueCommand("A", record(&log, "A1"));
  q.queueCommand("B", record(&log, "B"));
  q.queueCommand("A", record(&log, "A2"));
  EXPECT_EQ(q.waitingCount(), 2);
  gate.open();
  ASSERT_TRUE(waitIdle(q));
  EXPECT_EQ(log, (QStringList{"first:start", "first:end", "A2", "B"}));
  EXPECT_TRUE(DebugLog::contains("Replaced queued command A"));
}

TEST(CommandQueue, AReplacedCommandCanMoveToTheTail) {
  CommandQueue q;
  q.setOptions({.gap = 1ms, .replacedMovesToTail = true});
  QStringList log;
  Gate gate;
  ASSERT_TRUE(q.queueCommand("first", gated(&log, "first", &gate)));
  q.queueCommand("A", record(&log, "A1"));
  q.queueCommand("B", record(&log, "B"));
  q.queueCommand("A", record(&log, "A2"));
  EXPECT_EQ(q.waitingCount(), 2);
  gate.open();
  ASSERT_TRUE(waitIdle(q));
  EXPECT_EQ(log, (QStringList{"first:start", "first:end", "B", "A2"}));
  EXPECT_TRUE(DebugLog::contains("Replaced queued command A"));
}

TEST(CommandQueue, SameKeyWhileRunningIsAppendedAfterTheGap) {
  CommandQueue q;
  q.setOptions({.gap = 60ms});
  QStringList log;
  Gate gate;
  q.queueCommand("A", gated(&log, "A", &gate));
  q.queueCommand("A", record(&log, "A-again"));
  EXPECT_EQ(q.waitingCount(), 1);
  QElapsedTimer t;
  gate.open();
  t.start();
  ASSERT_TRUE(waitIdle(q));
  EXPECT_EQ(log, (QStringList{"A:start", "A:end", "A-again"}));
  EXPECT_GE(t.elapsed(), 55);
}

// The pause between commands is a lower bound (coarse timers came up to 5%
// early): measured from the end of one action to the start of the next.
TEST(CommandQueue, PauseBetweenCommandsIsNeverShort) {
  CommandQueue q;
  q.setOptions({.gap = 120ms});
  QElapsedTimer clock;
  for (int i = 0; i < 10; ++i) {
    qint64 firstEnded = -1;
    qint64 secondStarted = -1;
    Gate gate;  // holds the first command until the second is waiting
    q.queueCommand("a", [&]() -> QCoro::Task<bool> {
      if (!gate.isOpen()) co_await qCoro(&gate, &Gate::opened);
      clock.start();
      firstEnded = 0;
      co_return true;
    });
    q.queueCommand("b", [&]() -> QCoro::Task<bool> {
      secondStarted = clock.elapsed();
      co_return true;
    });
    gate.open();
    ASSERT_TRUE(waitIdle(q));
    ASSERT_EQ(firstEnded, 0);
    EXPECT_GE(secondStarted, 120);
    EXPECT_LT(secondStarted, 120 + 1500);
  }
}

TEST(CommandQueue, FailuresAndErrorsDoNotStopTheQueue) {
  CommandQueue q;
  q.setOptions({.gap = 1ms});
  QStringList log;
  DebugLog::clearRecent();
  q.queueCommand("bad", record(&log, "bad", false));
  q.queueCommand("throws", []() -> QCoro::Task<bool> {
    throw std::runtime_error("boom");
    co_return true;
  });
  q.queueCommand("good", record(&log, "good"));
  ASSERT_TRUE(waitIdle(q));
  EXPECT_EQ(log, (QStringList{"bad", "good"}));
  EXPECT_TRUE(DebugLog::contains("Command bad failed"));
  EXPECT_TRUE(DebugLog::contains("Error executing command throws: boom"));
  EXPECT_TRUE(DebugLog::contains("Command queue empty, stopped processing"));
}

TEST(CommandQueue, DisposeDuringARunningCommand) {
  CommandQueue q;
  q.setOptions({.gap = 1ms});
  QStringList log;
  Gate gate;
  q.queueCommand("A", gated(&log, "A", &gate));
  q.queueCommand("B", record(&log, "B"));
  q.dispose();
  EXPECT_FALSE(q.queueCommand("C", record(&log, "C")));
  gate.open();
  ASSERT_TRUE(waitIdle(q));
  EXPECT_EQ(log, (QStringList{"A:start", "A:end"}));
  EXPECT_TRUE(q.isDisposed());
}

TEST(CommandQueue, ClearKeepsTheRunningCommand) {
  CommandQueue q;
  q.setOptions({.gap = 1ms});
  QStringList log;
  Gate gate;
  q.queueCommand("A", gated(&log, "A", &gate));
  q.queueCommand("B", record(&log, "B"));
  q.clear();
  gate.open();
  ASSERT_TRUE(waitIdle(q));
  EXPECT_EQ(log, (QStringList{"A:start", "A:end"}));
  EXPECT_TRUE(q.queueCommand("D", record(&log, "D")));
  ASSERT_TRUE(waitIdle(q));
  EXPECT_EQ(log.last(), "D");
}

TEST(CommandQueue, ACommandThatNeverEndsIsCancelledBeforeTheNextStarts) {
  CommandQueue q;
  q.setOptions({.gap = 1ms, .commandTimeout = 50ms});
  QStringList log;
  Gate never;
  DebugLog::clearRecent();
  q.queueCommand("hang", [&log, &never](QPointer<CancelToken> cancel) -> QCoro::Task<bool> {
    log << "hang:start";
    CancelToken* token = cancel.data();
    if (token && !token->isCancelled()) co_await qCoro(token, &CancelToken::cancelled);
    log << (never.isOpen() ? "hang:end" : "hang:cancelled");
    co_return false;
  });
  q.queueCommand("next", record(&log, "next"));
  ASSERT_TRUE(waitIdle(q));
  EXPECT_EQ(log, (QStringList{"hang:start", "hang:cancelled", "next"}));
  EXPECT_TRUE(DebugLog::contains("Error executing command hang: timed out"));
  EXPECT_FALSE(DebugLog::contains("Command hang failed"));
  never.open();
  QCoreApplication::processEvents();
  EXPECT_FALSE(q.isProcessing());
}

TEST(CommandQueue, ACommandThatIgnoresTheCancelKeepsTheDeviceUntilItEnds) {
  CommandQueue q;
  q.setOptions({.gap = 1ms, .commandTimeout = 50ms});
  QStringList log;
  Gate gate;
  DebugLog::clearRecent();
  q.queueCommand("hang", gated(&log, "hang", &gate));
  q.queueCommand("next", record(&log, "next"));
  ASSERT_TRUE(test::waitUntil([] { return DebugLog::contains("Error executing command hang: timed out"); }, 5s));
  // Long past the time-out and the gap, the next command has still not started.
  EXPECT_FALSE(test::waitUntil([&] { return log.contains("next"); }, 300ms));
  EXPECT_TRUE(q.isProcessing());
  gate.open();
  ASSERT_TRUE(waitIdle(q));
  EXPECT_EQ(log, (QStringList{"hang:start", "hang:end", "next"}));
}

TEST(CommandQueue, DestroyedMidCommand) {
  QStringList log;
  Gate gate;
  {
    CommandQueue q;
    q.queueCommand("A", gated(&log, "A", &gate));
    q.queueCommand("B", record(&log, "B"));
  }
  gate.open();
  QCoreApplication::processEvents();
  EXPECT_EQ(log, (QStringList{"A:start", "A:end"}));
}

}  // namespace command_queue_test

#include "command_queue_test.moc"
