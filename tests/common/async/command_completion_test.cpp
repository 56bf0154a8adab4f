// The pending result of a queued command: settled once, awaited on a later
// turn of the event loop, its error raised again where the result is taken.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "common/async/command_completion.h"
#include "support/test_support.h"

using namespace brelo;

namespace command_completion_test {

namespace {

// The result text, or "error: <what>" when taking it raises.
QString completionOutcome(CommandCompletion& c) {
  try {
    return c.takeResult();
  } catch (const std::exception& e) {
    return QStringLiteral("error: ") + QString::fromUtf8(e.what());
  }
}

QCoro::Task<void> completionWaiter(CommandCompletion* c, QString* out) {
  co_await *c;
  *out = completionOutcome(*c);
}

}  // namespace

TEST(CommandCompletion, OnlyTheFirstSettlementCounts) {
  struct Case {
    const char* label;
    std::function<void(CommandCompletion&)> settle;
    QString expected;
  };
  const Case cases[] = {
      {"succeed then fail",
       [](CommandCompletion& c) {
         c.succeed(QStringLiteral("first"));
         c.fail(std::runtime_error("late"));
         c.succeed(QStringLiteral("second"));
       },
       QStringLiteral("first")},
      {"fail then succeed",
       [](CommandCompletion& c) {
         c.fail(std::runtime_error("boom"));
         c.succeed(QStringLiteral("late"));
         c.fail(std::make_exception_ptr(std::logic_error("later")));
       },
       QStringLiteral("error: boom")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CommandCompletion completion;
    EXPECT_FALSE(completion.done());
    c.settle(completion);
    EXPECT_TRUE(completion.done());
    EXPECT_EQ(completionOutcome(completion), c.expected);
  }
}

TEST(CommandCompletion, WaiterResumesOnALaterTurnWithTheResult) {
  CommandCompletion completion;
  QString seen;
  auto waiter = completionWaiter(&completion, &seen);
  completion.succeed(QStringLiteral("done"));
  EXPECT_TRUE(seen.isEmpty());  // not inside succeed()
  ASSERT_TRUE(test::waitUntil([&] { return waiter.isReady(); }));
  EXPECT_EQ(seen, QStringLiteral("done"));
}

TEST(CommandCompletion, AlreadySettledDoesNotSuspend) {
  CommandCompletion completion;
  completion.fail(std::runtime_error("refused"));
  QString seen;
  auto waiter = completionWaiter(&completion, &seen);
  EXPECT_TRUE(waiter.isReady());
  EXPECT_EQ(seen, QStringLiteral("error: refused"));
}

TEST(CommandCompletion, NoResumeAfterTheCompletionIsDestroyed) {
  auto completion = std::make_unique<CommandCompletion>();
  QString seen;
  auto waiter = completionWaiter(completion.get(), &seen);
  completion->succeed(QStringLiteral("dropped"));
  completion.reset();
  // Another completion settled after it: once its waiter ran, the dropped
  // resume (posted earlier) would have run too.
  CommandCompletion later;
  QString laterSeen;
  auto laterWaiter = completionWaiter(&later, &laterSeen);
  later.succeed(QStringLiteral("later"));
  ASSERT_TRUE(test::waitUntil([&] { return laterWaiter.isReady(); }));
  EXPECT_TRUE(seen.isEmpty());
  EXPECT_FALSE(waiter.isReady());
}

}  // namespace command_completion_test
