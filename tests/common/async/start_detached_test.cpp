// The one way to detach a task: it runs to its end on its own, and what
// escapes it is logged with its name instead of vanishing or ending the run.
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/async/async_latch.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "support/test_support.h"

using namespace brelo;

namespace start_detached_test {

namespace {

QCoro::Task<void> detachedAfter(AsyncLatch* gate, bool* ended) {
  co_await gate->wait();
  *ended = true;
}

QCoro::Task<int> detachedRaisesAfterWait(AsyncLatch* gate) {
  co_await gate->wait();
  throw std::runtime_error("device gone");
  co_return 0;
}

QCoro::Task<void> detachedRaisesAtOnce() {
  throw std::logic_error("bad start");
  co_return;
}

QCoro::Task<void> detachedRaisesNonException(AsyncLatch* gate) {
  co_await gate->wait();
  throw 42;
}

class StartDetachedTest : public ::testing::Test {
 protected:
  void SetUp() override { DebugLog::clearRecent(); }
};

}  // namespace

TEST_F(StartDetachedTest, TaskRunsToItsEndAfterTheCallReturned) {
  AsyncLatch gate;
  bool ended = false;
  startDetached(detachedAfter(&gate, &ended), QStringLiteral("probe"));
  EXPECT_FALSE(ended);
  gate.open();
  ASSERT_TRUE(test::waitUntil([&] { return ended; }));
  EXPECT_FALSE(DebugLog::contains(QStringLiteral("Detached task")));
}

TEST_F(StartDetachedTest, EscapingExceptionIsLoggedWithItsNameAndTheProcessGoesOn) {
  AsyncLatch gate;
  startDetached(detachedRaisesAfterWait(&gate), QStringLiteral("status poll"));
  gate.open();
  const QString line = detachedFailureLine(QStringLiteral("status poll"), QStringLiteral("device gone"));
  EXPECT_EQ(line, QStringLiteral("Detached task \"status poll\" failed: device gone"));
  ASSERT_TRUE(test::waitUntil([&] { return DebugLog::contains(line); }));
}

TEST_F(StartDetachedTest, ExceptionBeforeTheFirstWaitIsLoggedToo) {
  startDetached(detachedRaisesAtOnce(), QStringLiteral("start-up"));
  EXPECT_TRUE(DebugLog::contains(detachedFailureLine(QStringLiteral("start-up"), QStringLiteral("bad start"))));
}

TEST_F(StartDetachedTest, NonStandardExceptionIsLoggedAsUnknown) {
  AsyncLatch gate;
  startDetached(detachedRaisesNonException(&gate), QStringLiteral("odd"));
  gate.open();
  ASSERT_TRUE(test::waitUntil([] {
    return DebugLog::contains(detachedFailureLine(QStringLiteral("odd"), QStringLiteral("unknown error")));
  }));
}

}  // namespace start_detached_test
