#include <gtest/gtest.h>

#include <QSignalSpy>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/page_lifecycle.h"
#include "common/refresh_timer.h"
#include "common/standard_device_page.h"
#include "fake_driver.h"
#include "support/test_support.h"

using namespace brelo;
using namespace std::chrono_literals;
using test::FakeDriver;

namespace page_lifecycle_test {

TEST(LoadPorts, GeneratesDefaults) {
  Json defaults = Json::parse(R"({"inputs":{"9":{}},"outputs":{},"extra":1})");
  const Json ports = loadPorts("", defaults, 2, 3);
  EXPECT_EQ(ports, Json::parse(R"({"inputs":{"1":{"name":"Input1","out":[],"position":"1"},
      "2":{"name":"Input2","out":[],"position":"2"}},
      "outputs":{"1":{"name":"Output1","in":"1","position":"1"},"2":{"name":"Output2","in":"1","position":"2"},
      "3":{"name":"Output3","in":"1","position":"3"}},"extra":1})"));
  EXPECT_EQ(defaults, ports);  // changed in place
}

TEST(LoadPorts, CompletesAStoredMap) {
  Json defaults = Json::parse(R"({"inputs":{},"outputs":{}})");
  const Json ports = loadPorts(R"({"outputs":{"1":{"name":"A","in":"2","position":"1"},"2":{"name":"B","in":"1"},
      "3":{"name":"C","in":"1"}}})",
                               defaults, 0, 5);
  ASSERT_EQ(ports["outputs"].size(), 5u);
  EXPECT_EQ(ports["outputs"]["2"]["position"], "2");
  EXPECT_EQ(ports["outputs"]["3"]["position"], "3");
  EXPECT_EQ(ports["outputs"]["4"], Json::parse(R"({"name":"Output4","in":"1","position":"4"})"));
  EXPECT_EQ(ports["outputs"]["5"]["name"], "Output5");
  EXPECT_FALSE(ports.contains("inputs"));  // a map without inputs skips the input half
  EXPECT_EQ(defaults, Json::parse(R"({"inputs":{},"outputs":{}})"));
  // Keys that skip numbers: a new entry takes the next free number.
  Json d2 = Json::object();
  const Json gaps = loadPorts(R"({"inputs":{"2":{"name":"x"}},"outputs":{}})", d2, 2, 0);
  EXPECT_EQ(gaps["inputs"]["2"]["name"], "x");
  EXPECT_EQ(gaps["inputs"]["3"]["name"], "Input3");
}

TEST(LoadPorts, LegacyText) {
  Json defaults = Json::parse(R"({"inputs":{"1":{"name":"i1"},"2":{"name":"i2"}},
      "outputs":{"1":{"name":"o1"},"2":{"name":"o2"}}})");
  const Json ports = loadPorts("Out A&Out B&In 1&In 2&In 3", defaults, 4, 2);
  EXPECT_EQ(ports["outputs"]["1"], Json::parse(R"({"name":"Out A","in":"1","position":"1"})"));
  EXPECT_EQ(ports["outputs"]["2"], Json::parse(R"({"name":"Out B","in":"2","position":"2"})"));
  EXPECT_EQ(ports["inputs"]["1"], Json::parse(R"({"name":"In 1","out":[],"position":"1"})"));
  EXPECT_EQ(ports["inputs"]["3"]["name"], "In 3");
  EXPECT_EQ(ports["inputs"]["4"]["name"], "Input4");
  EXPECT_EQ(ports["inputs"].size(), 4u);
}

TEST(LoadPresets, Cases) {
  EXPECT_EQ(loadPresets("A&B", 4), Json::parse(R"({"1":{"name":"A"},"2":{"name":"B"},
      "3":{"name":"Preset3","data":{}},"4":{"name":"Preset4","data":{}}})"));
  EXPECT_EQ(loadPresets("A&B&C", 2), Json::parse(R"({"1":{"name":"A"},"2":{"name":"B"}})"));
  EXPECT_EQ(loadPresets("", 0), Json::parse(R"({"1":{"name":"Preset1","data":{}}})"));
  EXPECT_EQ(loadPresets("", 3).size(), 3u);
  EXPECT_EQ(loadPresets(R"({"1":{"name":"Mine","data":{"x":1}}})", 2)["1"]["name"], "Mine");
  EXPECT_EQ(loadPresets(R"({"1":{"name":"Mine","data":{"x":1}}})", 2)["2"]["name"], "Preset2");
}

namespace page_lifecycle_test {

struct SaveRecorder {
  QList<DeviceItem> saved;
  QList<bool> refreshFlags;
  test::Latch* latch = nullptr;
  bool fail = false;
  PageLifecycle::RecordSaver saver() {
    return [this](DeviceItem rec, bool refresh) -> QCoro::Task<bool> {
      if (latch && !latch->isOpen()) co_await qCoro(latch, &test::Latch::released);
      if (fail) throw std::runtime_error("disk full");
      saved << rec;
      refreshFlags << refresh;
      co_return true;
    };
  }
};

class PageLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PageLifecycle::resetForTests();
    PageLifecycle::setRecordSaver(recorder.saver());
    driver = std::make_shared<FakeDriver>();
    driver->presetCount = 2;
    driver->ports() = Json::parse(R"({"inputs":{"1":{"name":"own"}},"outputs":{}})");
    record.id = 7;
    record.tag = "Hall";
    record.ipaddr = "127.0.0.1";
  }
  void TearDown() override {
    if (driver) driver->cancelRefreshTimer();
    PageLifecycle::setRecordSaver({});
    PageLifecycle::resetForTests();
  }
  SaveRecorder recorder;
  std::shared_ptr<FakeDriver> driver;
  DeviceItem record;
  PageContext ctx;
};

}  // namespace page_lifecycle_test
using namespace page_lifecycle_test;

TEST_F(PageLifecycleTest, InitSettingsTakesOnlyWellFormedTexts) {
  struct Case {
    const char* ports;
    const char* modes;
    const char* settings;
    bool portsTaken;
    bool settingsTaken;
  } cases[] = {
      {R"({"inputs":{"1":{"name":"rec"}},"outputs":{}})", "", R"({"settings":{"a":1}})", true, true},
      {R"({"inputs":{"1":{"name":"rec"}}})", "null", R"({"inputs":{}})", false, false},
      {"not json", "[1,2]", "[]", false, false},
  };
  for (const auto& c : cases) {
    auto d = std::make_shared<FakeDriver>();
    d->presetCount = 2;
    d->ports() = Json::parse(R"({"inputs":{"1":{"name":"own"}},"outputs":{}})");
    d->settings() = Json::parse(R"({"own":true})");
    d->item.portnamelist = c.ports;
    d->item.modenamelist = c.modes;
    d->item.savemodelist = c.settings;
    standardInitSettings(*d);
    EXPECT_EQ(d->ports()["inputs"]["1"]["name"], c.portsTaken ? "rec" : "own") << c.ports;
    EXPECT_EQ(d->settings().contains("own"), !c.settingsTaken) << c.settings;
  }
  // "null" presets give the generated ones.
  auto d = std::make_shared<FakeDriver>();
  d->presetCount = 2;
  d->item.modenamelist = "null";
  standardInitSettings(*d);
  EXPECT_EQ(d->modes(), loadPresets("", 2));
}

TEST_F(PageLifecycleTest, InitDeviceTakesPartialPortsAndLegacyTexts) {
  auto d = std::make_shared<FakeDriver>();
  d->item.portnamelist = R"({"inputs":{"1":{"name":"rec"}}})";
  d->item.modenamelist = "X&Y";
  d->item.savemodelist = "oops";
  d->settings() = Json::parse(R"({"kept":1})");
  d->presetCount = 2;
  initDevice(*d);
  EXPECT_EQ(d->ports(), Json::parse(R"({"inputs":{"1":{"name":"rec"}}})"));
  EXPECT_EQ(d->modes()["2"]["name"], "Y");
  EXPECT_EQ(d->settings(), Json::parse(R"({"kept":1})"));
}

TEST_F(PageLifecycleTest, StartAdoptsRouteDriverAndRecord) {
  record.portnamelist = R"({"inputs":{"1":{"name":"rec"}},"outputs":{}})";
  auto routeDriver = std::make_shared<FakeDriver>();
  routeDriver->refresh.setValue(9);
  DriverPtr kept = standardInitState({record, routeDriver}, driver, std::make_shared<FakeDriver>(), &ctx);
  EXPECT_EQ(kept, routeDriver);
  EXPECT_EQ(kept->item.tag, "Hall");
  EXPECT_EQ(kept->refresh.value(), 0);
  EXPECT_EQ(kept->ports()["inputs"]["1"]["name"], "rec");
  ASSERT_TRUE(kept->time);
  EXPECT_EQ(kept->time->interval(), 5000);
  kept->cancelRefreshTimer();
  // No route driver (demo or no-address open): the page's own.
  DriverPtr own = standardInitState({record, nullptr}, driver, std::make_shared<FakeDriver>(), &ctx);
  EXPECT_EQ(own, driver);
}

TEST_F(PageLifecycleTest, BackgroundSavesOncePerSuspension) {
  driver->item = record;
  driver->settings() = Json::parse(R"({"s":1})");
  refreshTimer("main", driver, &ctx, 1000ms);
  test::run(standardDidChangeAppLifecycleState(AppLifecycleState::inactive, driver, &ctx));
  EXPECT_FALSE(driver->time);
  ASSERT_TRUE(test::waitUntil([&] { return recorder.saved.size() == 1; }));
  EXPECT_EQ(recorder.saved[0].savemodelist, R"({"s":1})");
  EXPECT_EQ(recorder.saved[0].portnamelist, jsonEncode(driver->ports()));
  EXPECT_TRUE(recorder.refreshFlags[0]);
  EXPECT_EQ(driver->item.savemodelist, R"({"s":1})");  // the record in memory keeps the texts
  test::run(standardDidChangeAppLifecycleState(AppLifecycleState::paused, driver, &ctx));
  test::run(standardDidChangeAppLifecycleState(AppLifecycleState::hidden, driver, &ctx));
  QCoreApplication::processEvents();
  EXPECT_EQ(recorder.saved.size(), 1);
  test::run(standardDidChangeAppLifecycleState(AppLifecycleState::resumed, driver, &ctx));
  test::run(standardDidChangeAppLifecycleState(AppLifecycleState::detached, driver, &ctx));
  ASSERT_TRUE(test::waitUntil([&] { return recorder.saved.size() == 2; }));
}

TEST_F(PageLifecycleTest, DemoRecordIsNeverSaved) {
  record.ipaddr = kDemoAddress;
  driver->item = record;
  test::run(standardDidChangeAppLifecycleState(AppLifecycleState::paused, driver, &ctx));
  DebugLog::clearRecent();
  standardDispose(driver);
  QCoreApplication::processEvents();
  EXPECT_TRUE(recorder.saved.isEmpty());
  EXPECT_TRUE(DebugLog::contains("dispose (demo)"));
  EXPECT_FALSE(hasPendingStandardDisposeWrite());
}

TEST_F(PageLifecycleTest, ResumeLogsInOnceAndRestartsTheTimer) {
  driver->item = record;
  test::run(standardDidChangeAppLifecycleState(AppLifecycleState::resumed, driver, &ctx));
  test::run(standardDidChangeAppLifecycleState(AppLifecycleState::resumed, driver, &ctx));  // 500 ms debounce
  EXPECT_EQ(driver->logins, 1);
  ASSERT_TRUE(driver->time);
  EXPECT_EQ(driver->time->interval(), 5000);
  EXPECT_EQ(driver->polls, 0);  // no autoRefresh entry: just the timer
}

TEST_F(PageLifecycleTest, ResumeWithAutoRefreshPullsOnce) {
  for (bool autoRefresh : {true, false}) {
    PageLifecycle::resetForTests();
    auto d = std::make_shared<FakeDriver>();
    d->item = record;
    d->settings() = Json{{"settings", {{"autoRefresh", autoRefresh}}}};
    d->refresh.setValue(5);
    test::run(standardDidChangeAppLifecycleState(AppLifecycleState::resumed, d, &ctx));
    ASSERT_TRUE(test::waitUntil([&] { return d->refresh.value() == 1; }));
    EXPECT_EQ(d->polls, 1);
    EXPECT_EQ(static_cast<bool>(d->time), autoRefresh);
    d->cancelRefreshTimer();
  }
}

TEST_F(PageLifecycleTest, ResumeSurvivesARaisingLoginAndAClosedPage) {
  driver->item = record;
  driver->loginThrows = true;
  test::run(standardDidChangeAppLifecycleState(AppLifecycleState::resumed, driver, &ctx));
  EXPECT_TRUE(driver->time);  // the page keeps going
  driver->cancelRefreshTimer();
  PageLifecycle::resetForTests();
  driver->loginThrows = false;
  ctx.setMounted(false);
  test::run(standardDidChangeAppLifecycleState(AppLifecycleState::resumed, driver, &ctx));
  EXPECT_FALSE(driver->time);
}

TEST_F(PageLifecycleTest, DisposeSaveIsAwaitedAndOnlyTheLastCounts) {
  test::Latch latch;
  recorder.latch = &latch;
  driver->item = record;
  refreshTimer("main", driver, &ctx, 1000ms);
  test::run(awaitPendingStandardDisposeWrite());  // nothing pending: at once
  standardDispose(driver);
  EXPECT_FALSE(driver->time);
  auto second = std::make_shared<FakeDriver>();
  second->item = record;
  second->item.id = 8;
  standardDispose(second);
  ASSERT_TRUE(hasPendingStandardDisposeWrite());
  bool waited = false;
  auto waiter = [&]() -> QCoro::Task<void> {
    co_await awaitPendingStandardDisposeWrite();
    waited = true;
  };
  auto task = waiter();
  QCoreApplication::processEvents();
  EXPECT_FALSE(waited);
  latch.release();
  ASSERT_TRUE(test::waitUntil([&] { return waited; }));
  EXPECT_EQ(recorder.saved.size(), 2);
  EXPECT_FALSE(recorder.refreshFlags[0]);
  EXPECT_FALSE(hasPendingStandardDisposeWrite());
}

TEST_F(PageLifecycleTest, FailedDisposeSaveIsLogged) {
  recorder.fail = true;
  driver->item = record;
  DebugLog::clearRecent();
  standardDispose(driver);
  test::run(awaitPendingStandardDisposeWrite());
  EXPECT_TRUE(DebugLog::contains("standardDispose persist failed: disk full"));
  // Maps without a JSON form: logged, nothing saved.
  recorder.fail = false;
  driver->settings() = Json{{"bad", std::nan("")}};
  standardDispose(driver);
  EXPECT_TRUE(DebugLog::contains("standardDispose: Failed to encode JSON"));
  EXPECT_FALSE(hasPendingStandardDisposeWrite());
}

TEST_F(PageLifecycleTest, DelayRefreshPausesThenRedraws) {
  driver->item = record;
  refreshTimer("main", driver, &ctx, 10000ms);
  EXPECT_TRUE(delayRefresh(driver, 30));
  EXPECT_TRUE(driver->pauseTimer);
  ASSERT_TRUE(test::waitUntil([&] { return driver->refresh.value() == 1; }));
  EXPECT_FALSE(driver->pauseTimer);
  EXPECT_TRUE(DebugLog::contains("delayRefresh timer fired"));
  // Without a running timer the pause flag is not set.
  driver->cancelRefreshTimer();
  EXPECT_TRUE(delayRefresh(driver, 10));
  EXPECT_FALSE(driver->pauseTimer);
}

TEST(CheckConnResult, Messages) {
  PageContext ctx;
  QSignalSpy spy(&ctx, &PageContext::messageRequested);
  const std::pair<ConnResult, const char*> cases[] = {
      {ConnResult::nameOrPassError, kMsgNameOrPass}, {ConnResult::ipError, kMsgNetworkError},
      {ConnResult::failed, kMsgNetworkError},        {ConnResult::exception, kMsgNetworkError},
      {ConnResult::telnetError, kMsgNoTelnet},
  };
  for (const auto& [result, text] : cases) {
    checkConnResult(&ctx, result);
    ASSERT_FALSE(spy.isEmpty());
    EXPECT_EQ(spy.takeLast()[0].toString(), text);
  }
  checkConnResult(&ctx, ConnResult::success);
  EXPECT_TRUE(spy.isEmpty());
  checkConnResult(nullptr, ConnResult::failed);  // no page: nothing
}

TEST_F(PageLifecycleTest, StandardPageFollowsTheApplication) {
  driver->item = record;
  {
    StandardDevicePage page([] { return std::make_shared<FakeDriver>(); });
    page.start({record, driver});
    EXPECT_EQ(page.device(), driver);
    ASSERT_TRUE(driver->time);
    AppLifecycle::instance().notify(AppLifecycleState::paused);
    ASSERT_TRUE(test::waitUntil([&] { return recorder.saved.size() == 1; }));
    EXPECT_FALSE(driver->time);
    AppLifecycle::instance().notify(AppLifecycleState::resumed);
    ASSERT_TRUE(test::waitUntil([&] { return driver->logins == 1 && driver->time; }));
  }
  // Closed: maps written and saved, no longer observing.
  ASSERT_TRUE(test::waitUntil([&] { return recorder.saved.size() == 2; }));
  EXPECT_FALSE(driver->time);
  AppLifecycle::instance().notify(AppLifecycleState::paused);
  QCoreApplication::processEvents();
  EXPECT_EQ(recorder.saved.size(), 2);
  AppLifecycle::instance().notify(AppLifecycleState::resumed);
}

}  // namespace page_lifecycle_test
