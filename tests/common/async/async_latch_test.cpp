// The one-time event: every waiter resumes once, in waiting order, from the
// event loop after open() returns, and never after the latch is gone.
#include <gtest/gtest.h>

#include <memory>

#include <QObject>
#include <QStringList>

#include "common/async/async_latch.h"
#include "support/test_support.h"

using namespace brelo;

namespace async_latch_test {

namespace {

QCoro::Task<void> latchWaiter(AsyncLatch* latch, QStringList* log, QString name) {
  co_await latch->wait();
  *log << name;
}

// Lets every event already posted run.
void latchTestDrain() {
  AsyncLatch tick;
  QStringList seen;
  auto waiting = latchWaiter(&tick, &seen, QStringLiteral("tick"));
  tick.open();
  ASSERT_TRUE(test::waitUntil([&] { return !seen.isEmpty(); }));
}

}  // namespace

TEST(AsyncLatch, ResumesEveryWaiterOnceInWaitingOrderAfterOpenReturns) {
  AsyncLatch latch;
  QStringList log;
  auto a = latchWaiter(&latch, &log, QStringLiteral("a"));
  auto b = latchWaiter(&latch, &log, QStringLiteral("b"));
  auto c = latchWaiter(&latch, &log, QStringLiteral("c"));
  EXPECT_FALSE(latch.isOpen());
  latch.open();
  EXPECT_TRUE(latch.isOpen());
  EXPECT_TRUE(log.isEmpty());  // not inside open()
  ASSERT_TRUE(test::waitUntil([&] { return log.size() == 3; }));
  EXPECT_EQ(log, (QStringList{"a", "b", "c"}));
  latch.open();  // a second open resumes nobody again
  latchTestDrain();
  EXPECT_EQ(log.size(), 3);
  EXPECT_TRUE(a.isReady() && b.isReady() && c.isReady());
}

TEST(AsyncLatch, WaitOnAnOpenLatchGoesOnAtOnce) {
  AsyncLatch latch;
  latch.open();
  QStringList log;
  auto late = latchWaiter(&latch, &log, QStringLiteral("late"));
  EXPECT_EQ(log, QStringList{"late"});
  EXPECT_TRUE(late.isReady());
}

TEST(AsyncLatch, OpenedInsideASignalResumesAfterTheEmissionReturned) {
  AsyncLatch latch;
  QObject emitter;
  bool emitting = false;
  bool resumedWhileEmitting = true;
  QObject::connect(&emitter, &QObject::objectNameChanged, &emitter, [&] {
    emitting = true;
    latch.open();
    emitting = false;
  });
  auto waiter = [](AsyncLatch* l, const bool* emitting, bool* seen) -> QCoro::Task<void> {
    co_await l->wait();
    *seen = *emitting;
  }(&latch, &emitting, &resumedWhileEmitting);
  emitter.setObjectName(QStringLiteral("go"));
  ASSERT_TRUE(test::waitUntil([&] { return waiter.isReady(); }));
  EXPECT_FALSE(resumedWhileEmitting);
}

TEST(AsyncLatch, NoResumeAfterTheLatchIsDestroyed) {
  struct Case {
    const char* label;
    bool openFirst;  // destroyed with the resume queued, or still closed
  };
  for (const Case& c : {Case{"closed", false}, Case{"opened, resume queued", true}}) {
    SCOPED_TRACE(c.label);
    auto latch = std::make_unique<AsyncLatch>();
    QStringList log;
    auto waiting = latchWaiter(latch.get(), &log, QStringLiteral("w"));
    if (c.openFirst) latch->open();
    latch.reset();
    latchTestDrain();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(waiting.isReady());
  }
}

TEST(AsyncLatch, SharedRunCarriesTheResultToEveryWaiter) {
  auto run = std::make_shared<SharedRun<int>>();
  QList<int> seen;
  auto reader = [](std::shared_ptr<SharedRun<int>> r, QList<int>* out) -> QCoro::Task<void> {
    co_await r->done.wait();
    *out << r->result;
  };
  auto first = reader(run, &seen);
  auto second = reader(run, &seen);
  run->result = 7;
  run->done.open();
  ASSERT_TRUE(test::waitUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen, (QList<int>{7, 7}));
  EXPECT_FALSE(run->error);
}

}  // namespace async_latch_test
