#include <gtest/gtest.h>

#include "common/app_lifecycle.h"
#include "common/json.h"
#include "fakes/poe_switch_fake.h"
#include "feature/devices/kx325/constants.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx325/main_page_controller.h"
#include "support/test_support.h"

using namespace std::chrono_literals;
using brelo::Json;
using brelo::kx325::Device;
using brelo::kx325::MainPageController;
using brelo::kx325::RebootOutcome;
using brelo::test::PoeSwitchFake;
using brelo::test::run;

namespace main_page_controller_test {

namespace {

brelo::DeviceItem record(const QString& address, const QString& lastViewed = {}) {
  brelo::DeviceItem r;
  r.id = 4;
  r.kxId = QStringLiteral("325");
  r.tag = QStringLiteral("Lobby");
  r.ipaddr = address;
  r.username = QStringLiteral("admin");
  r.password = QStringLiteral("admin");
  if (!lastViewed.isNull()) {
    Json s = Device::defaultSettings();
    s["settings"]["lastViewed"] = lastViewed.toStdString();
    s["settings"]["switchCount"] = 1;
    s["1"] = Json::object({{"settings", Json::object({{"switchId", "1"}, {"switchIp", address.toStdString()}})}});
    r.modenamelist = brelo::jsonEncode(s);
  }
  return r;
}

struct Opened {
  explicit Opened(const brelo::DeviceItem& r) : device(std::make_shared<Device>()) {
    device->recordSaver = [this](brelo::DeviceItem item) -> QCoro::Task<bool> {
      stored << item;
      co_return true;
    };
    controller.refreshPeriod = 1h;
    controller.start(brelo::DeviceRouteArgs{r, device}, &context);
  }
  ~Opened() { controller.dispose(); }
  std::shared_ptr<Device> device;
  brelo::PageContext context;
  MainPageController controller;
  QList<brelo::DeviceItem> stored;
};

}  // namespace

TEST(Kx325MainPage, OpensOnTheTabItsLastViewedNames) {
  const QList<std::pair<QString, int>> cases{{"routing", 1}, {"status", 2}, {"poe", 0}, {"operation", 0}, {"", 0}};
  for (const auto& [name, tab] : cases) {
    Opened o(record(QStringLiteral("999.999.999.999"), name));
    EXPECT_EQ(o.controller.tab(), tab) << name.toStdString();
  }
  Opened fresh(record(QStringLiteral("999.999.999.999")));
  EXPECT_EQ(fresh.controller.tab(), 0);
  EXPECT_FALSE(fresh.controller.showsTabBar());
}

TEST(Kx325MainPage, ChoosingATabClearsTheSelectionsAndThePoeTabRereadsItsSummary) {
  Opened o(record(QStringLiteral("999.999.999.999")));
  o.device->selectedOutputs = {1, 2};
  o.device->selectedInputs = {0};
  o.device->refresh.setValue(5);
  o.controller.selectTab(1);
  EXPECT_EQ(o.device->refresh.value(), 6);
  EXPECT_TRUE(o.device->selectedOutputs.isEmpty());
  EXPECT_EQ(o.device->routerBlock()["lastViewed"], "routing");
  o.device->selectedOutputs = {3};
  o.controller.selectTab(0);
  EXPECT_EQ(o.device->refresh.value(), 0);
  EXPECT_TRUE(o.device->selectedOutputs.isEmpty());
  EXPECT_EQ(o.controller.tab(), 0);
  EXPECT_EQ(o.device->routerBlock()["lastViewed"], "poe");
}

TEST(Kx325MainPage, TheWizardPausesThePoll) {
  Opened o(record(QStringLiteral("999.999.999.999")));
  o.controller.wizardOpened();
  EXPECT_TRUE(o.device->pauseTimer);
  o.controller.wizardClosed();
  EXPECT_FALSE(o.device->pauseTimer);
}

TEST(Kx325MainPage, RebootCancelledSendsNothingAndAFailureIsReported) {
  PoeSwitchFake fake(PoeSwitchFake::loopbackAddresses(QStringLiteral("127.0.74.31"), 1));
  ASSERT_TRUE(fake.listen());
  Opened o(record(fake.address(0)));
  EXPECT_EQ(run(o.controller.reboot(std::nullopt)), RebootOutcome::cancelled);
  EXPECT_EQ(run(o.controller.reboot(false)), RebootOutcome::cancelled);
  EXPECT_TRUE(fake.writes.isEmpty());
  fake.unit(0).rebootStatus = 500;
  const RebootOutcome failed = run(o.controller.reboot(true));
  EXPECT_EQ(failed, RebootOutcome::failed);
  EXPECT_EQ(o.controller.rebootMessage(failed), "Reboot failed");
  fake.unit(0).rebootStatus = 200;
  const RebootOutcome ok = run(o.controller.reboot(true));
  EXPECT_EQ(ok, RebootOutcome::rebooting);
  EXPECT_EQ(o.controller.rebootMessage(ok), "Rebooting Lobby");
}

TEST(Kx325MainPage, GoingInactiveStoresTheRecordAndSavesEverySwitchWithItsOwnLogin) {
  PoeSwitchFake fake(PoeSwitchFake::loopbackAddresses(QStringLiteral("127.0.74.33"), 2));
  fake.unit(1).user = QStringLiteral("two");
  fake.unit(1).password = QStringLiteral("pw2");
  ASSERT_TRUE(fake.listen());
  Opened o(record(fake.address(0)));
  Json& s = o.device->settings();
  s["settings"]["switchCount"] = 2;
  s["2"] = Json::object({{"settings", Json::object({{"switchId", "2"}, {"switchIp", fake.address(1)}, {"username", "two"},
                                                    {"password", "pw2"}})}});
  o.device->ports()["3"]["name"] = "Camera";
  run(o.controller.handleLifecycle(brelo::AppLifecycleState::inactive));
  const auto saves = fake.writesTo(QStringLiteral("/en/save_config.cgi"));
  ASSERT_EQ(saves.size(), 2);
  EXPECT_EQ(saves[0].unit, 0);
  EXPECT_EQ(saves[1].unit, 1);
  EXPECT_EQ(saves[1].cookieUser, "two");
  ASSERT_EQ(o.stored.size(), 1);
  EXPECT_EQ(brelo::jsonDecode(o.stored[0].portnamelist)["3"]["name"], "Camera");
  // The stored settings never hold a switch password in the clear.
  EXPECT_FALSE(o.stored[0].modenamelist.contains(QStringLiteral("pw2")));
  EXPECT_EQ(o.device->time, nullptr);

  const int loginsBefore = fake.unit(1).logins;
  run(o.controller.handleLifecycle(brelo::AppLifecycleState::resumed));
  EXPECT_EQ(fake.unit(1).logins, loginsBefore + 1);
  EXPECT_NE(o.device->time, nullptr);
}

TEST(Kx325MainPage, ClosingStoresTheRecordButNeverTheDemo) {
  {
    PoeSwitchFake fake(PoeSwitchFake::loopbackAddresses(QStringLiteral("127.0.74.36"), 1));
    ASSERT_TRUE(fake.listen());
    Opened o(record(fake.address(0)));
    o.device->ports()["1"]["name"] = "Desk";
    o.controller.dispose();
    ASSERT_TRUE(brelo::test::waitUntil([&] { return !o.stored.isEmpty(); }));
    EXPECT_EQ(brelo::jsonDecode(o.stored[0].portnamelist)["1"]["name"], "Desk");
  }
  Opened demo(record(QStringLiteral("999.999.999.999")));
  demo.controller.dispose();
  QCoreApplication::processEvents();
  EXPECT_TRUE(demo.stored.isEmpty());
}

}  // namespace main_page_controller_test
