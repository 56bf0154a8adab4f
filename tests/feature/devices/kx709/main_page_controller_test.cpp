#include <gtest/gtest.h>

#include "common/page_lifecycle.h"
#include "feature/devices/kx709/main_page_controller.h"
#include "kx709_fixture.h"

using namespace kx709_test;
using namespace brelo::kx709;
using brelo::DeviceRouteArgs;
using brelo::PageContext;
using brelo::PageLifecycle;
using brelo::test::run;
using brelo::test::waitUntil;

namespace main_page_controller_test {

namespace {

// A demo record (nothing is sent) with the stored settings given.
struct MainPageBench {
  explicit MainPageBench(Json stored = Json()) {
    PageLifecycle::resetForTests();
    PageLifecycle::setRecordSaver([this](brelo::DeviceItem record, bool) -> QCoro::Task<bool> {
      saved.push_back(record);
      co_return true;
    });
    item.id = 5;
    item.tag = QStringLiteral("Venue AV");
    item.kxId = QStringLiteral("709");
    item.ipaddr = QStringLiteral("999.999.999.999");
    if (!stored.is_null()) item.savemodelist = brelo::jsonEncode(stored);
  }
  ~MainPageBench() {
    controller.dispose();
    PageLifecycle::setRecordSaver({});
  }
  void start() {
    DeviceRouteArgs args;
    args.deviceItem = item;
    args.device = routed;
    controller.start(args, &context);
  }
  Json& scan() { return controller.device()->settings()["scanParams"]; }

  brelo::DeviceItem item;
  std::shared_ptr<Device> routed = std::make_shared<Device>();
  PageContext context;
  MainPageController controller;
  std::vector<brelo::DeviceItem> saved;
};

Json storedSettings() {
  Json s = Device::defaultSettings();
  s["scanParams"].erase("pollingInterval");
  return s;
}

}  // namespace

TEST(Kx709MainPage, StartsOnTheStoredTabAndRecordsTheShownOne) {
  Json s = storedSettings();
  s["lastScreen"] = "groups";
  MainPageBench b(s);
  b.start();
  EXPECT_EQ(b.controller.device(), b.routed) << "the route's driver runs the page";
  EXPECT_EQ(b.controller.tab(), 1);
  b.controller.selectTab(0);
  EXPECT_EQ(b.controller.device()->settings()["lastScreen"], "devices");
  b.controller.selectTab(1);
  EXPECT_EQ(b.controller.device()->settings()["lastScreen"], "groups");
}

TEST(Kx709MainPage, PollingIntervalDefaultsToFiveAndDrivesTheTimer) {
  Json s = storedSettings();
  s["scanParams"]["polling"] = 1;
  MainPageBench b(s);
  b.controller.secondLength = 1000ms;
  b.start();
  EXPECT_EQ(b.scan()["pollingInterval"], 5);
  ASSERT_TRUE(b.controller.device()->time);
  EXPECT_EQ(b.controller.device()->time->interval(), 5000);

  Json t = storedSettings();
  t["scanParams"]["polling"] = 1;
  t["scanParams"]["pollingInterval"] = 20;
  MainPageBench c(t);
  c.start();
  ASSERT_TRUE(c.controller.device()->time);
  EXPECT_EQ(c.controller.device()->time->interval(), 20000);
}

TEST(Kx709MainPage, ResumedPollingPollsOnTheStandardPeriod) {
  Json s = storedSettings();
  s["scanParams"]["resumePolling"] = 1;
  s["scanParams"]["pollingInterval"] = 30;
  MainPageBench b(s);
  b.start();
  EXPECT_EQ(b.scan()["polling"], 1);
  ASSERT_TRUE(b.controller.device()->time);
  EXPECT_EQ(b.controller.device()->time->interval(), 5000);
  EXPECT_EQ(b.controller.device()->refresh.value(), 1);
}

TEST(Kx709MainPage, MenuAndButtonsFollowTheUserLock) {
  MainPageBench b;
  brelo::DeviceItem& item = b.item;
  b.start();
  auto texts = [&] {
    QStringList out;
    for (const MenuEntry& e : b.controller.menu()) out << e.text;
    return out;
  };
  EXPECT_EQ(texts(), (QStringList{"Product Manual", "Refresh Group IDs", "Refresh Device Names", "Settings"}));
  Device& d = *b.controller.device();
  EXPECT_FALSE(b.controller.addButtonShown()) << "nothing discovered";
  d.discoveredUnits = Json::array({unitRecord(1, "IPRX", "10.0.0.1", "rx")});
  EXPECT_TRUE(b.controller.addButtonShown());
  EXPECT_FALSE(b.controller.editingToggleShown());
  b.controller.selectTab(1);
  EXPECT_FALSE(b.controller.addButtonShown()) << "hidden on the Groups tab";
  EXPECT_TRUE(b.controller.editingToggleShown());
  b.controller.selectTab(0);

  lockFunctions(item, "ports", {"portAdd", "portGroupsEdit"});
  d.item.data = item.data;
  EXPECT_FALSE(b.controller.addButtonShown());
  b.controller.selectTab(1);
  EXPECT_FALSE(b.controller.editingToggleShown());
  lockFunctions(d.item, "deviceProperties", {"debugFeatures"});
  EXPECT_EQ(texts(), (QStringList{"Product Manual", "Refresh Group IDs", "Refresh Device Names"}));
}

TEST(Kx709MainPage, DeviceEditingToggleEmptiesTheSelection) {
  MainPageBench b;
  b.start();
  Device& d = *b.controller.device();
  d.selectedUnits = {UnitRef{QStringLiteral("rx"), 1}};
  EXPECT_EQ(b.controller.toggleDeviceEditing(), "Device Editing: Enabled");
  EXPECT_TRUE(d.deviceEditing);
  EXPECT_TRUE(d.selectedUnits.isEmpty());
  EXPECT_EQ(b.controller.toggleDeviceEditing(), "Device Editing: Disabled");
}

TEST(Kx709MainPage, DiscoveredUnitsJoinTheirListsWithTheirIds) {
  MainPageBench b;
  b.start();
  Device& d = *b.controller.device();
  d.discoveredUnits = Json::array({unitRecord(4, "IPTX", "10.0.0.4", "tx"), unitRecord(5, "IPRX", "10.0.0.5", "rx"),
                                   unitRecord(6, "Cam", "10.0.0.6", "tx")});
  b.controller.addDiscovered(1);
  ASSERT_EQ(d.units("rx").size(), 1u);
  EXPECT_EQ(d.units("rx")[0]["id"], 5);
  EXPECT_EQ(d.discoveredUnits.size(), 2u);
  d.discoveredUnits.push_back(unitRecord(7, "Bar", "10.0.0.7", "rx"));
  b.controller.addAllDiscovered();
  EXPECT_EQ(d.units("tx").size(), 2u);
  EXPECT_EQ(d.units("tx")[1]["name"], "Cam");
  EXPECT_EQ(d.units("rx").size(), 2u);
  EXPECT_TRUE(d.discoveredUnits.empty());
  EXPECT_FALSE(b.controller.addButtonShown());
}

TEST(Kx709MainPage, ReturningFromSettingsWithPollingOffOnlyRedraws) {
  MainPageBench b;
  b.start();
  Device& d = *b.controller.device();
  b.controller.beginSettings();
  EXPECT_TRUE(d.pauseTimer);
  const int before = d.refresh.value();
  run(b.controller.endSettings());
  EXPECT_FALSE(d.pauseTimer);
  EXPECT_EQ(d.refresh.value(), before + 1);
  EXPECT_EQ(d.time->interval(), 5000);
}

TEST(Kx709MainPage, ReturningFromSettingsWithPollingOnRestartsTheTimer) {
  MainPageBench b;
  b.controller.secondLength = 100ms;
  b.start();
  Device& d = *b.controller.device();
  b.controller.beginSettings();
  d.settings()["scanParams"]["polling"] = 1;
  d.settings()["scanParams"]["pollingInterval"] = 8;
  run(b.controller.endSettings());
  EXPECT_EQ(d.refresh.value(), 1);
  ASSERT_TRUE(d.time);
  EXPECT_EQ(d.time->interval(), 800);
}

TEST(Kx709MainPage, CloseWritesTheStateIntoTheRecordAndStoresIt) {
  MainPageBench b;
  b.item.ipaddr = QStringLiteral("127.0.70.150");
  b.routed->replyPort = 0;
  b.start();
  Device& d = *b.controller.device();
  ASSERT_TRUE(waitUntil([&] { return d.tcpReplyServerListening(); }, 3s));
  d.units("rx").push_back(unitRecord(1, "Bar", "127.0.70.1", "rx"));
  b.controller.dispose();
  EXPECT_TRUE(d.item.savemodelist.contains(QStringLiteral("\"Bar\"")));
  ASSERT_TRUE(waitUntil([&] { return !b.saved.empty(); }, 3s));
  EXPECT_TRUE(b.saved.back().savemodelist.contains(QStringLiteral("\"Bar\"")));
  EXPECT_FALSE(d.tcpReplyServerListening());
  EXPECT_FALSE(d.time);
}

TEST(Kx709MainPage, LifecycleChangesResumePollingAfterAFaultShutDown) {
  MainPageBench b;
  b.start();
  b.scan()["resumePolling"] = 1;
  b.scan()["polling"] = 0;
  run(b.controller.handleLifecycle(brelo::AppLifecycleState::resumed));
  EXPECT_EQ(b.scan()["polling"], 1);
  b.scan()["resumePolling"] = 0;
  b.scan()["polling"] = 0;
  run(b.controller.handleLifecycle(brelo::AppLifecycleState::inactive));
  EXPECT_EQ(b.scan()["polling"], 0);
}

}  // namespace main_page_controller_test
