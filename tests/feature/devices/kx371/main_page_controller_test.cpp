// The mixer main page without a window: view index, menu, switches, the
// first read and polling only while "Auto Refresh" is on.
#include <gtest/gtest.h>

#include "common/json.h"
#include "common/page_lifecycle.h"
#include "fakes/hmmx_mixer_fake.h"
#include "feature/devices/kx371/main_page_controller.h"
#include "kx371_fixture.h"
#include "support/test_support.h"

namespace brelo::kx371 {
namespace main_page_controller_test {

namespace {

using test::HmmxMixerFake;
using test::waitUntil;
using namespace kx371_test;

DeviceRouteArgs argsFor(const QString& address, const char* kxId, const QString& savemodelist = {}) {
  DeviceItem item;
  item.ipaddr = address;
  item.kxId = QString::fromLatin1(kxId);
  item.tag = QStringLiteral("Bar mixer");
  item.savemodelist = savemodelist;
  DeviceRouteArgs args;
  args.deviceItem = item;
  return args;
}

class Kx371MainPage : public ::testing::Test {
 protected:
  void SetUp() override {
    PageLifecycle::resetForTests();
    PageLifecycle::setRecordSaver([this](DeviceItem r, bool) -> QCoro::Task<bool> {
      saved = r;
      co_return true;
    });
  }
  void TearDown() override { PageLifecycle::resetForTests(); }
  DeviceItem saved;
  ShortWaits waits;
};

TEST_F(Kx371MainPage, AFreshDeviceOpensOnItsFirstGroupAndIndicesBeyondTheGroupsShowTheMatrix) {
  PageContext context;
  MainPageController page;
  page.start(argsFor(QStringLiteral("999.999.999.999"), "574"), &context);
  EXPECT_EQ(page.currentIndex(), 1);
  EXPECT_EQ(page.viewKey(), "group_0");
  Json groups = Json::object();
  for (int id = 1; id <= 3; ++id) groups[std::to_string(id)] = Json{{"id", id}, {"name", "G" + std::to_string(id)}};
  page.device()->settings()["groups"] = groups;
  page.setCurrentIndex(3);
  EXPECT_EQ(page.viewKey(), "group_3");
  page.setCurrentIndex(4);
  EXPECT_EQ(page.currentIndex(), 0);
  EXPECT_EQ(page.viewKey(), "routing_all");
  page.device()->settings()["groups"] = Json::object();
  page.setCurrentIndex(2);
  EXPECT_EQ(page.currentIndex(), 0);
  EXPECT_EQ(page.viewKey(), "routing_no_groups");
  page.dispose();
}

TEST_F(Kx371MainPage, TheUserLockRemovesMenuEntriesAndTheSwitchesToggle) {
  DeviceRouteArgs args = argsFor(QStringLiteral("999.999.999.999"), "371");
  args.deviceItem->data = jsonEncode(Json{
      {"installer", {{"userLock", true}, {"lockedFunctions", {{"deviceProperties", {{"refreshManual", {{"enabled", true}}}}}}}}}});
  PageContext context;
  MainPageController page;
  page.start(args, &context);
  QStringList labels;
  for (const MenuEntry& e : page.menu()) labels << e.label;
  EXPECT_EQ(labels, (QStringList{"Product Manual", "Input/Output Setup", "Input Volume", "Command Set",
                                 "Show Matrix Details", "Filter", "Group", "Auto Refresh"}));
  const Json settingsBefore = page.device()->settings()["settings"];
  page.toggleShowModifiers();
  EXPECT_EQ(page.device()->settings()["showInputMatrixModifiers"], true);
  page.toggleShowModifiers();
  EXPECT_EQ(page.device()->settings()["showInputMatrixModifiers"], false);
  EXPECT_EQ(page.device()->settings()["settings"], settingsBefore);
  page.toggleAutoRefresh();
  EXPECT_TRUE(page.device()->time);
  page.toggleAutoRefresh();
  EXPECT_FALSE(page.device()->time);
  page.dispose();
}

TEST_F(Kx371MainPage, TheFirstReadRunsOnceAndPollingFollowsAutoRefresh) {
  HmmxMixerFake fake({QStringLiteral("127.0.110.40")}, 8);
  fake.mixer().routing[2] = {{4, -3}};
  ASSERT_TRUE(fake.listenAll());
  PageContext context;
  {
    MainPageController page;
    page.refreshPeriod = std::chrono::milliseconds(150);
    std::optional<bool> first;
    QObject::connect(&page, &MainPageController::firstReadDone, [&](bool ok) { first = ok; });
    page.start(argsFor(fake.address(0), "574"), &context);
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }));
    EXPECT_EQ(page.device()->ports()["outputs"]["3"]["in"], Json{4});
    EXPECT_FALSE(page.device()->time);  // "Auto Refresh" is off
    EXPECT_EQ(fake.mixer().connections, 1);
    page.toggleAutoRefresh();
    fake.mixer().routing[2] = {{1, 0}};
    ASSERT_TRUE(waitUntil([&] { return page.device()->ports()["outputs"]["3"]["in"] == Json{1}; }));
    page.setCurrentIndex(0);
    page.dispose();
  }
  // The close wrote the settings back with the view shown and the switch.
  const Json stored = jsonDecode(saved.savemodelist);
  EXPECT_EQ(stored["settings"]["lastViewedPageIndex"], 0);
  EXPECT_EQ(stored["settings"]["autoRefresh"], true);
  // Opened again with "Auto Refresh" on, the page polls after its first read.
  const int before = fake.mixer().connections;
  MainPageController again;
  again.refreshPeriod = std::chrono::milliseconds(150);
  again.start(argsFor(fake.address(0), "574", saved.savemodelist), &context);
  EXPECT_EQ(again.currentIndex(), 0);
  EXPECT_TRUE(waitUntil([&] { return fake.mixer().connections >= before + 2; }));
  again.dispose();
}

}  // namespace
}  // namespace main_page_controller_test
}  // namespace brelo::kx371
