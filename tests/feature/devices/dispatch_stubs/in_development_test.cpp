#include <gtest/gtest.h>

#include "common/json.h"
#include "common/refresh_timer.h"
#include "feature/devices/in_development/device.h"
#include "feature/devices/in_development/main_page_controller.h"
#include "support/test_support.h"

using namespace brelo;
using namespace std::chrono_literals;

namespace in_development_test {

namespace in_development_test {
class InDevelopmentPage : public ::testing::Test {
 protected:
  void SetUp() override {
    PageLifecycle::resetForTests();
    PageLifecycle::setRecordSaver([this](DeviceItem rec, bool) -> QCoro::Task<bool> {
      saved << rec;
      co_return true;
    });
    record.id = 3;
    record.kxId = "10000";
    record.tag = "Prototype";
    record.ipaddr = "127.0.0.1";
  }
  void TearDown() override {
    PageLifecycle::setRecordSaver({});
    PageLifecycle::resetForTests();
  }
  QList<DeviceItem> saved;
  DeviceItem record;
};
}  // namespace in_development_test
using namespace in_development_test;

TEST_F(InDevelopmentPage, EmptyRecordGetsTheDriverMapsOnClose) {
  {
    inDevelopment::MainPageController page;
    page.start({record, nullptr});
    EXPECT_EQ(page.title(), "Prototype");
    ASSERT_TRUE(page.device()->time);
    EXPECT_EQ(page.device()->time->interval(), 5000);
  }
  ASSERT_TRUE(test::waitUntil([&] { return saved.size() == 1; }));
  EXPECT_EQ(saved[0].portnamelist,
            R"({"outputs":{"1":{"name":"Output1","in":[],"vol":[0,0,0,0,0,0,0,0],"routingVol":[0,0,0,0,0,0,0,0]}},)"
            R"("inputs":{"1":{"name":"Input1","out":[],"vol":[0,0,0,0,0,0,0,0]}}})");
  EXPECT_EQ(saved[0].modenamelist, R"({"1":{"name":"Preset1","data":{}}})");
  EXPECT_EQ(saved[0].savemodelist, "{}");
}

TEST_F(InDevelopmentPage, DemoTicksRedrawTwiceAndCloseSavesNothing) {
  record.ipaddr = kDemoAddress;
  {
    inDevelopment::MainPageController page;
    page.start({record, nullptr});
    // Each tick: once in getAllSettings, once in the tick itself.
    refreshTimer("main", page.device(), page.context(), 10ms);
    ASSERT_TRUE(test::waitUntil([&] { return page.device()->refresh.value() >= 2; }));
    EXPECT_EQ(page.device()->refresh.value() % 2, 0);
    page.device()->cancelRefreshTimer();
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(saved.isEmpty());
}

TEST(InDevelopmentDevice, AnswersTheContractWithoutTraffic) {
  inDevelopment::Device d;
  EXPECT_EQ(d.kindId(), "10000");
  EXPECT_EQ(d.presetCount, 0);
  EXPECT_EQ(test::run(d.login(DeviceItem())), ConnResult::success);
  d.modes() = Json{{"1", {{"name", "x"}}}};
  EXPECT_EQ(d.parsePresets(Json()), d.modes());
  EXPECT_EQ(d.parsePorts(Json())["inputs"]["1"]["name"], "Input1");
}

}  // namespace in_development_test
