// One queue action's run: its outcome recorded once with finished(), the
// cancel token handed to the action, and a run deleted early left alone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <QSignalSpy>

#include "common/async/async_latch.h"
#include "common/async/command_run.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "support/test_support.h"

using namespace brelo;

namespace command_run_test {

namespace {

QCoro::Task<bool> runTestReturns(bool value) { co_return value; }

QCoro::Task<bool> runTestRaises(std::string what) {
  throw std::runtime_error(what);
  co_return false;
}

QCoro::Task<bool> runTestRaisesInt() {
  throw 7;
  co_return false;
}

}  // namespace

TEST(CommandRun, RecordsTheOutcomeAndFinishesOnce) {
  struct Case {
    const char* label;
    std::function<QCoro::Task<bool>()> body;
    bool ok;
    QString error;
  };
  const Case cases[] = {
      {"ok", [] { return runTestReturns(true); }, true, QString()},
      {"not ok", [] { return runTestReturns(false); }, false, QString()},
      {"raises", [] { return runTestRaises("boom"); }, false, "boom"},
      {"raises without text", [] { return runTestRaises(""); }, false, "unknown error"},
      {"raises a non-exception", [] { return runTestRaisesInt(); }, false, "unknown error"},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    AsyncLatch gate;
    CommandRun run;
    QSignalSpy finished(&run, &CommandRun::finished);
    auto body = c.body;
    CommandRun::start(
        [&gate, body](QPointer<CancelToken>) -> QCoro::Task<bool> {
          return [](AsyncLatch* g, std::function<QCoro::Task<bool>()> b) -> QCoro::Task<bool> {
            co_await g->wait();
            const bool value = co_await b();
            co_return value;
          }(&gate, body);
        },
        &run);
    EXPECT_FALSE(run.done);
    gate.open();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(run.done);
    EXPECT_EQ(run.ok, c.ok);
    EXPECT_EQ(run.error, c.error);
    EXPECT_EQ(finished.size(), 1);
  }
}

TEST(CommandRun, HandsTheRunsCancelTokenToTheAction) {
  CommandRun run;
  QPointer<CancelToken> seen;
  CommandRun::start(
      [&seen](QPointer<CancelToken> token) -> QCoro::Task<bool> {
        seen = token;
        return runTestReturns(true);
      },
      &run);
  EXPECT_EQ(seen.data(), &run.cancel);
  EXPECT_TRUE(run.done);  // an action that never waits has ended at once
}

TEST(CommandRun, ARunDeletedBeforeTheActionEndsIsLeftAlone) {
  DebugLog::clearRecent();
  AsyncLatch gate;
  bool actionEnded = false;
  auto run = std::make_unique<CommandRun>();
  QPointer<CancelToken> token;
  CommandRun::start(
      [&](QPointer<CancelToken> t) -> QCoro::Task<bool> {
        token = t;
        return [](AsyncLatch* g, bool* ended) -> QCoro::Task<bool> {
          co_await g->wait();
          *ended = true;
          co_return true;
        }(&gate, &actionEnded);
      },
      run.get());
  run.reset();
  EXPECT_TRUE(token.isNull());  // the action sees its token go with the run
  gate.open();
  ASSERT_TRUE(test::waitUntil([&] { return actionEnded; }));
  EXPECT_FALSE(DebugLog::contains(QStringLiteral("Detached task")));
}

}  // namespace command_run_test
