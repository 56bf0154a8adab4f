#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/refresh_timer.h"
#include "fake_driver.h"
#include "support/test_support.h"

using namespace brelo;
using namespace std::chrono_literals;
using test::FakeDriver;

namespace refresh_timer_test {

namespace {
std::shared_ptr<FakeDriver> makeDriver() {
  auto d = std::make_shared<FakeDriver>();
  d->item.tag = "Rack A";
  d->item.ipaddr = "127.0.0.1";
  return d;
}
}  // namespace

TEST(ParseChanges, NestedListOrderIsAChange) {
  const Json now = Json::parse(R"({"a":1,"b":{"c":[1,2]}})");
  const Json old = Json::parse(R"({"a":1,"b":{"c":[2,1]}})");
  const Json r = parseChanges(now, old, true);
  EXPECT_TRUE(r["changes"].get<bool>());
  ASSERT_EQ(r["changesList"].size(), 1u);
  EXPECT_EQ(r["changesList"][0], Json::parse(R"({"key":"b | c","old":[2,1],"new":[1,2]})"));
}

TEST(ParseChanges, RemovedKeysCountAddedKeysDoNot) {
  const Json r = parseChanges(Json::parse(R"({"y":1})"), Json::parse(R"({"x":5})"), true);
  ASSERT_EQ(r["changesList"].size(), 1u);
  EXPECT_EQ(r["changesList"][0]["key"], "x");
  EXPECT_TRUE(r["changesList"][0]["new"].is_null());
  EXPECT_FALSE(parseChanges(Json::parse(R"({"x":5,"y":1})"), Json::parse(R"({"x":5})"), true)["changes"].get<bool>());
  // Maps compare by content, whatever their key order; 1 equals 1.0.
  EXPECT_FALSE(parseChanges(Json::parse(R"({"m":[{"a":1,"b":2}],"n":1})"), Json::parse(R"({"m":[{"b":2,"a":1}],"n":1.0})"),
                            true)["changes"]
                   .get<bool>());
}

TEST(ParseChanges, LogsUnlessSuppressedAndNeverLogsSecrets) {
  DebugLog::clearRecent();
  parseChanges(Json::parse(R"({"s":{"autoRefresh":false,"password":"n3w-s3cret"}})"),
               Json::parse(R"({"s":{"autoRefresh":true,"password":"0ld-s3cret"}})"), false);
  EXPECT_TRUE(DebugLog::contains("Value changed: s | autoRefresh: \nold value: true \nnew value: false"));
  EXPECT_TRUE(DebugLog::contains("Value changed: s | password"));
  EXPECT_FALSE(DebugLog::contains("s3cret"));
  DebugLog::clearRecent();
  parseChanges(Json::parse(R"({"a":2})"), Json::parse(R"({"a":1})"), true);
  EXPECT_FALSE(DebugLog::contains("Value changed"));
}

TEST(ParseChanges, BadInputReportsChangeWithoutList) {
  const Json r = parseChanges(Json::parse("[1]"), Json::parse(R"({"a":1})"), true);
  EXPECT_TRUE(r["changes"].get<bool>());
  EXPECT_TRUE(r["changesList"].empty());
}

TEST(RefreshTimer, OneTimerPerDriverAndTicksPoll) {
  auto d = makeDriver();
  PageContext ctx;
  QTimer* first = refreshTimer("main", d, &ctx, 20ms);
  QPointer<QTimer> firstGuard(first);
  QTimer* second = refreshTimer("main", d, &ctx, 20ms);
  EXPECT_EQ(d->time, second);
  EXPECT_FALSE(first->isActive());
  ASSERT_TRUE(test::waitUntil([&] { return d->refresh.value() >= 2; }, 5s));
  EXPECT_TRUE(d->passedSelf);
  EXPECT_GE(d->portParses, 2);
  EXPECT_GE(d->presetParses, 2);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(firstGuard.isNull());
  EXPECT_EQ(d->findChildren<QTimer*>().size(), 1);
  d->cancelRefreshTimer();
}

TEST(RefreshTimer, SkipsPollWhenHeldBack) {
  auto d = makeDriver();
  PageContext ctx;
  // autoRefresh false: no poll, no redraw.
  d->settings() = Json::parse(R"({"settings":{"autoRefresh":false}})");
  refreshTimer("main", d, &ctx, 10ms);
  ASSERT_FALSE(test::waitUntil([&] { return d->polls > 0; }, 150ms));
  EXPECT_EQ(d->refresh.value(), 0);
  // No autoRefresh entry: polls.
  d->settings() = Json::parse(R"({"settings":{}})");
  ASSERT_TRUE(test::waitUntil([&] { return d->polls > 0 && d->refresh.value() > 0; }, 5s));
  // While the command queue runs: "timer paused".
  CommandQueue queue;
  d->queue = &queue;
  test::Latch latch;
  queue.queueCommand("x", [&]() -> QCoro::Task<bool> {
    if (!latch.isOpen()) co_await qCoro(&latch, &test::Latch::released);
    co_return true;
  });
  DebugLog::clearRecent();
  const int polls = d->polls;
  ASSERT_TRUE(test::waitUntil([] { return DebugLog::contains("timer paused"); }, 5s));
  EXPECT_EQ(d->polls, polls);
  latch.release();
  ASSERT_TRUE(test::waitUntil([&] { return d->polls > polls; }, 5s));
  d->cancelRefreshTimer();
}

TEST(RefreshTimer, APollThatOutlastsThePeriodIsNotStacked) {
  auto d = makeDriver();
  test::Latch latch;
  d->pollLatch = &latch;  // the device stops answering mid-poll
  PageContext ctx;
  DebugLog::clearRecent();
  refreshTimer("main", d, &ctx, 10ms);
  ASSERT_TRUE(test::waitUntil([&] { return d->polls == 1; }, 5s));
  ASSERT_TRUE(test::waitUntil(
      [] { return DebugLog::contains("Rack A main tick skipped: the previous poll is still running"); }, 5s));
  // A timer started anew on the same driver does not stack one either.
  refreshTimer("status", d, &ctx, 10ms);
  ASSERT_TRUE(test::waitUntil(
      [] { return DebugLog::contains("Rack A status tick skipped: the previous poll is still running"); }, 5s));
  EXPECT_EQ(d->polls, 1);
  EXPECT_EQ(d->refresh.value(), 0);
  // Once it ends, the page redraws and the next tick polls again.
  latch.release();
  ASSERT_TRUE(test::waitUntil([&] { return d->polls >= 2 && d->refresh.value() >= 2; }, 5s));
  d->cancelRefreshTimer();
}

TEST(RefreshTimer, UnmountedPageStopsTheTimer) {
  auto d = makeDriver();
  auto ctx = std::make_unique<PageContext>();
  refreshTimer("status", d, ctx.get(), 10ms);
  ctx.reset();  // the page went away without cancelling
  DebugLog::clearRecent();
  ASSERT_TRUE(test::waitUntil([&] { return d->time.isNull(); }, 5s));
  EXPECT_EQ(d->polls, 0);
  EXPECT_TRUE(DebugLog::contains("Rack A status refresh timer canceled"));
}

TEST(RefreshTimer, FailingPollStillRedrawsFromLastState) {
  auto d = makeDriver();
  d->pollThrows = true;
  d->withPresets = false;
  PageContext ctx;
  DebugLog::clearRecent();
  refreshTimer("main", d, &ctx, 10ms);
  ASSERT_TRUE(test::waitUntil([&] { return d->refresh.value() >= 1; }, 5s));
  EXPECT_TRUE(DebugLog::contains("refreshTimer - getAllSettings: poll exploded"));
  EXPECT_EQ(d->presetParses, 0);
  d->cancelRefreshTimer();
}

TEST(RefreshTimer, DriverGoneMidPollIsHarmless) {
  auto d = makeDriver();
  test::Latch latch;
  d->pollLatch = &latch;
  PageContext ctx;
  refreshTimer("main", d, &ctx, 10ms);
  ASSERT_TRUE(test::waitUntil([&] { return d->polls == 1; }, 5s));
  std::weak_ptr<FakeDriver> weak = d;
  d.reset();                  // the page let go of the driver mid-request
  EXPECT_FALSE(weak.expired());  // the poll keeps it until it completes
  latch.release();
  EXPECT_TRUE(test::waitUntil([&] { return weak.expired(); }, 5s));
}

}  // namespace refresh_timer_test
