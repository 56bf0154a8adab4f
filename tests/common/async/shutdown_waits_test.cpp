#include <gtest/gtest.h>

#include "common/async/async_latch.h"
#include "common/async/shutdown_waits.h"
#include "support/test_support.h"

namespace brelo {
namespace shutdown_waits_test {

namespace {

QCoro::Task<void> until(AsyncLatch* latch) { co_await latch->wait(); }

QCoro::Task<void> failingAfter(AsyncLatch* latch) {
  co_await latch->wait();
  throw std::runtime_error("switch gone");
}

TEST(ShutdownWaits, WaitAllEndsOnlyWhenEveryHeldWaitHasEndedAFailingOneIncluded) {
  EXPECT_EQ(ShutdownWaits::pending(), 0);
  test::run(ShutdownWaits::waitAll());  // nothing held: ends at once
  AsyncLatch first, second;
  ShutdownWaits::hold(until(&first), QStringLiteral("first"));
  ShutdownWaits::hold(failingAfter(&second), QStringLiteral("second"));
  EXPECT_EQ(ShutdownWaits::pending(), 2);
  auto all = ShutdownWaits::waitAll();
  first.open();
  ASSERT_TRUE(test::waitUntil([] { return ShutdownWaits::pending() == 1; }));
  EXPECT_FALSE(all.isReady());
  second.open();
  EXPECT_TRUE(test::waitUntil([&] { return all.isReady(); }));
  EXPECT_EQ(ShutdownWaits::pending(), 0);
}

}  // namespace
}  // namespace shutdown_waits_test
}  // namespace brelo
