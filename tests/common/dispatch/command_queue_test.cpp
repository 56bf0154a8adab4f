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
  q.setGap(1ms);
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

TEST(CommandQueue, SameKeyWhileRunningIsAppendedAfterTheGap) {
  CommandQueue q;
  q.setGap(60ms);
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

TEST(CommandQueue, FailuresAndErrorsDoNotStopTheQueue) {
  CommandQueue q;
  q.setGap(1ms);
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
  q.setGap(1ms);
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
  q.setGap(1ms);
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

TEST(CommandQueue, ACommandThatNeverEndsReleasesTheQueue) {
  CommandQueue q;
  q.setGap(1ms);
  q.setCommandTimeout(50ms);
  QStringList log;
  Gate never;
  DebugLog::clearRecent();
  q.queueCommand("hang", gated(&log, "hang", &never));
  q.queueCommand("next", record(&log, "next"));
  ASSERT_TRUE(waitIdle(q));
  EXPECT_EQ(log, (QStringList{"hang:start", "next"}));
  EXPECT_TRUE(DebugLog::contains("Error executing command hang: timed out"));
  never.open();  // the late finish is ignored
  QCoreApplication::processEvents();
  EXPECT_FALSE(q.isProcessing());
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

#include "command_queue_test.moc"
