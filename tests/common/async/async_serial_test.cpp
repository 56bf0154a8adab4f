// The first-come first-served chain: one holder at a time, waiters take
// their turns in order, the guard releases also on an exception.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include <QStringList>

#include "common/async/async_latch.h"
#include "common/async/async_serial.h"
#include "support/test_support.h"

using namespace brelo;

namespace async_serial_test {

namespace {

// Holds the chain until `hold` opens, logging when its turn starts and ends.
QCoro::Task<void> serialHolder(AsyncSerial* chain, AsyncLatch* hold, QStringList* log, QString name) {
  co_await chain->acquire();
  AsyncSerialGuard guard(*chain);
  *log << name + QStringLiteral(":in");
  co_await hold->wait();
  *log << name + QStringLiteral(":out");
}

QCoro::Task<void> serialThrower(AsyncSerial* chain) {
  co_await chain->acquire();
  AsyncSerialGuard guard(*chain);
  throw std::runtime_error("step failed");
}

}  // namespace

TEST(AsyncSerial, WaitersTakeTheirTurnsInOrderOneAtATime) {
  AsyncSerial chain;
  AsyncLatch holdA, holdB, holdC;
  QStringList log;
  auto a = serialHolder(&chain, &holdA, &log, QStringLiteral("a"));
  auto b = serialHolder(&chain, &holdB, &log, QStringLiteral("b"));
  auto c = serialHolder(&chain, &holdC, &log, QStringLiteral("c"));
  EXPECT_TRUE(chain.busy());
  EXPECT_EQ(log, QStringList{"a:in"});
  // Opened before their turn: b and c still wait for the chain, not the latch.
  holdC.open();
  holdB.open();
  holdA.open();
  ASSERT_TRUE(test::waitUntil([&] { return c.isReady(); }));
  EXPECT_EQ(log, (QStringList{"a:in", "a:out", "b:in", "b:out", "c:in", "c:out"}));
  EXPECT_FALSE(chain.busy());
}

TEST(AsyncSerial, ANewcomerQueuesBehindATurnBeingHandedOver) {
  AsyncSerial chain;
  AsyncLatch holdA, open;
  open.open();
  QStringList log;
  auto a = serialHolder(&chain, &holdA, &log, QStringLiteral("a"));
  auto b = serialHolder(&chain, &open, &log, QStringLiteral("b"));
  chain.release();  // a hands its turn over; b resumes later
  auto late = serialHolder(&chain, &open, &log, QStringLiteral("late"));
  EXPECT_TRUE(chain.busy());
  ASSERT_TRUE(test::waitUntil([&] { return late.isReady(); }));
  EXPECT_EQ(log, (QStringList{"a:in", "b:in", "b:out", "late:in", "late:out"}));
}

TEST(AsyncSerial, GuardReleasesWhenTheHolderRaises) {
  AsyncSerial chain;
  EXPECT_THROW(test::run(serialThrower(&chain)), std::runtime_error);
  EXPECT_FALSE(chain.busy());
  AsyncLatch open;
  open.open();
  QStringList log;
  test::run(serialHolder(&chain, &open, &log, QStringLiteral("next")));
  EXPECT_EQ(log, (QStringList{"next:in", "next:out"}));
}

TEST(AsyncSerial, NoResumeAfterTheChainIsDestroyed) {
  auto chain = std::make_unique<AsyncSerial>();
  AsyncLatch holdA, holdB;
  QStringList log;
  // A holds the chain and never releases it: b waits when the chain goes.
  auto a = [](AsyncSerial* s, AsyncLatch* hold, QStringList* log) -> QCoro::Task<void> {
    co_await s->acquire();
    *log << QStringLiteral("a:in");
    co_await hold->wait();
  }(chain.get(), &holdA, &log);
  auto b = serialHolder(chain.get(), &holdB, &log, QStringLiteral("b"));
  chain->release();  // the last act of the chain: a queued wake-up for b
  chain.reset();
  holdB.open();
  // A later event: once it has run, b's dropped wake-up would have run too.
  AsyncLatch tick;
  auto ticked = [](AsyncLatch* t) -> QCoro::Task<void> { co_await t->wait(); }(&tick);
  tick.open();
  ASSERT_TRUE(test::waitUntil([&] { return ticked.isReady(); }));
  EXPECT_EQ(log, QStringList{"a:in"});
  EXPECT_FALSE(b.isReady());
}

}  // namespace async_serial_test
