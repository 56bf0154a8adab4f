// The main page without a window against loopback controllers on
// 127.0.35.8x:23: start and first read, the menu switches, the confirmations,
// the filter's dialog pause, the period after a resume, the close.
#include <gtest/gtest.h>

#include <QTimer>

#include "common/address_markers.h"
#include "common/json.h"
#include "fakes/kxy_controller_fake.h"
#include "feature/devices/kx305/main_page_controller.h"
#include "feature/devices/kx305/refresh_system.h"
#include "kx305_fixture.h"
#include "support/test_support.h"

using namespace brelo;
using namespace brelo::kx305;
using brelo::test::KxyControllerFake;
using brelo::test::run;
using brelo::test::waitUntil;
using namespace std::chrono_literals;

namespace main_page_test {

namespace kx305_main_page_test {

TEST(Kx305MainPageSwitches, OnlyExactlyTrueCountsAsOn) {
  struct Row { const char* stored; bool on; bool after; };
  for (const Row& r : {Row{R"({})", false, true}, Row{R"({"settings": {}})", false, true},
                       Row{R"({"settings": {"showPreviews": "true"}})", false, true},
                       Row{R"({"settings": {"showPreviews": 1}})", false, true},
                       Row{R"({"settings": {"showPreviews": false}})", false, true},
                       Row{R"({"settings": {"showPreviews": true}})", true, false},
                       Row{R"({"settings": "x"})", false, true}}) {
    Json s = Json::parse(r.stored);
    EXPECT_EQ(settingsSwitchOn(s, "showPreviews"), r.on) << r.stored;
    toggleSettingsSwitch(s, "showPreviews");
    EXPECT_EQ(s["settings"]["showPreviews"], r.after) << r.stored;
  }
}

TEST(Kx305MainPageSwitches, MenuOrderAndMarks) {
  Device d;
  d.settings() = Json::parse(R"({"settings": {"audioRouting": true, "showPreviews": "yes"}})");
  const QList<MenuEntry> menu = menuEntries(d);
  QStringList labels;
  for (const MenuEntry& e : menu) labels << e.label;
  EXPECT_EQ(labels, (QStringList{"Product Manual", "Show Previews", "Sync Controller", "Unit Names", "Sync Names",
                                 "Filter", "Audio Routing"}));
  EXPECT_EQ(menu[1].checked, std::optional<bool>(false));
  EXPECT_EQ(menu[6].checked, std::optional<bool>(true));
  EXPECT_FALSE(menu[0].checked.has_value());
}

class Kx305MainPage : public ::testing::Test {
 protected:
  void SetUp() override {
    KX305RefreshSystem::instance().reset();
    PageLifecycle::resetForTests();
  }
  void TearDown() override {
    controller.dispose();
    KX305RefreshSystem::instance().reset();
    PageLifecycle::resetForTests();
  }
  void startFake(const QString& address) {
    fake = std::make_unique<KxyControllerFake>(QStringList{address});
    fake->setReply("KXY GET STATUS", kx305_fixture::kStatus);
    fake->setReply("KXY GET WALL STATUS", kx305_fixture::kWallStatus);
    fake->setReply("KXY SEARCH", "Scan Device Result\r\n");
    ASSERT_TRUE(fake->listenAll());
  }
  // Opens the page the way the route does: a logged-in driver and its record.
  void open(const QString& address) {
    DeviceItem item;
    item.ipaddr = address;
    item.tag = QStringLiteral("Rack");
    auto device = std::make_shared<Device>();
    if (address != QLatin1String(net::kDemoAddress)) {
      ASSERT_EQ(run(device->login(item)), ConnResult::success);
    }
    device->recordSaver = [this](DeviceItem r) -> QCoro::Task<bool> {
      saved.push_back(r);
      co_return true;
    };
    QObject::connect(&controller, &MainPageController::firstReadDone, [this](bool ok) { firstRead = ok; });
    controller.start(DeviceRouteArgs{item, device}, &context);
    ASSERT_TRUE(waitUntil([&] { return firstRead.has_value(); }));
  }
  int timerInterval() const { return controller.device()->time ? controller.device()->time->interval() : -1; }

  std::unique_ptr<KxyControllerFake> fake;
  PageContext context;
  MainPageController controller;
  std::optional<bool> firstRead;
  std::vector<DeviceItem> saved;
};

TEST_F(Kx305MainPage, FirstReadWithoutSearchAndFifteenSecondPolls) {
  startFake("127.0.35.81");
  open("127.0.35.81");
  EXPECT_EQ(firstRead, std::optional<bool>(true));
  EXPECT_EQ(fake->commands(), (QStringList{"KXY GET STATUS", "KXY GET WALL STATUS"}));
  EXPECT_EQ(controller.device()->ports()["outputs"].size(), 3u);
  EXPECT_EQ(controller.device()->refresh.value(), 1);
  EXPECT_EQ(timerInterval(), 15000);
}

TEST_F(Kx305MainPage, DemoShowsDemoDataAndSendsNothing) {
  open(QString::fromLatin1(net::kDemoAddress));
  EXPECT_EQ(controller.device()->refresh.value(), 1);
  EXPECT_FALSE(controller.device()->ports()["outputs"].empty());
  EXPECT_EQ(controller.device()->session(), nullptr);
}

TEST_F(Kx305MainPage, ShowPreviewsTwiceIsOffAndStoredBothTimes) {
  startFake("127.0.35.82");
  open("127.0.35.82");
  const int before = controller.device()->refresh.value();
  run(controller.toggleSwitch(KebabMenu::showPreviews));
  EXPECT_TRUE(settingsSwitchOn(controller.device()->settings(), "showPreviews"));
  run(controller.toggleSwitch(KebabMenu::showPreviews));
  EXPECT_FALSE(settingsSwitchOn(controller.device()->settings(), "showPreviews"));
  EXPECT_EQ(controller.device()->refresh.value(), before + 2);
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(jsonDecode(saved[0].savemodelist)["settings"]["showPreviews"], true);
  EXPECT_EQ(jsonDecode(saved[1].savemodelist)["settings"]["showPreviews"], false);
  run(controller.toggleSwitch(KebabMenu::audioRoutingToggle));
  EXPECT_TRUE(settingsSwitchOn(controller.device()->settings(), "audioRouting"));
}

TEST_F(Kx305MainPage, ConfirmationsSendOnlyAfterContinue) {
  startFake("127.0.35.83");
  open("127.0.35.83");
  const QStringList afterStart = fake->commands();
  for (std::optional<bool> answer : {std::optional<bool>(), std::optional<bool>(false)}) {
    EXPECT_FALSE(run(controller.syncController(answer)));
    EXPECT_FALSE(run(controller.syncNames(answer)));
  }
  EXPECT_EQ(fake->commands(), afterStart);
  EXPECT_TRUE(run(controller.syncController(true)));
  EXPECT_EQ(fake->commands().mid(afterStart.size()),
            (QStringList{"KXY GET STATUS", "KXY SEARCH", "KXY GET WALL STATUS"}));
}

TEST_F(Kx305MainPage, SyncNamesReadsEachUnit) {
  startFake("127.0.35.84");
  fake->setReply("KXY GET STATUS",
                 "In   Type   IP              Status  EDID\r\n1    HDMI   192.168.1.11    On\r\n"
                 "===\r\nOut  FromIn IP              State   Res    Mode\r\n1    1      192.168.1.31    On      1080p  Video\r\n");
  open("127.0.35.84");
  const int before = fake->commands().size();
  EXPECT_TRUE(run(controller.syncNames(true)));
  EXPECT_EQ(fake->commands().mid(before), (QStringList{"KXY GET ENC 001 STATUS", "KXY GET DEC 001 STATUS"}));
}

TEST_F(Kx305MainPage, FilterDialogHoldsAPauseThenRedrawsAndStores) {
  startFake("127.0.35.85");
  open("127.0.35.85");
  const int before = controller.device()->refresh.value();
  bool pausedWhileOpen = false;
  run(controller.runFilterDialog([&]() -> QCoro::Task<void> {
    pausedWhileOpen = controller.device()->pauseTimer;
    // A poll while the dialog is open sends nothing.
    EXPECT_FALSE(co_await controller.device()->readAll(false));
  }));
  EXPECT_TRUE(pausedWhileOpen);
  EXPECT_FALSE(controller.device()->pauseTimer);
  EXPECT_EQ(KX305RefreshSystem::instance().dialogPauses(*controller.device()), 0);
  EXPECT_EQ(controller.device()->refresh.value(), before + 1);
  EXPECT_EQ(saved.size(), 1u);
  EXPECT_EQ(fake->commands(), (QStringList{"KXY GET STATUS", "KXY GET WALL STATUS"}));
}

TEST_F(Kx305MainPage, UnitNamesPageRedrawsOnReturn) {
  open(QString::fromLatin1(net::kDemoAddress));
  const int before = controller.device()->refresh.value();
  bool opened = false;
  run(controller.runUnitNamesPage([&]() -> QCoro::Task<void> {
    opened = true;
    co_return;
  }));
  EXPECT_TRUE(opened);
  EXPECT_EQ(controller.device()->refresh.value(), before + 1);
}

TEST_F(Kx305MainPage, ResumeRestoresTheFifteenSecondPeriod) {
  startFake("127.0.35.86");
  open("127.0.35.86");
  run(controller.handleLifecycle(AppLifecycleState::inactive));
  EXPECT_EQ(timerInterval(), 15000);
  controller.device()->releaseSession();  // the line went while in the background
  run(controller.handleLifecycle(AppLifecycleState::resumed));
  // Logged in again on a new connection, then polled at the page's period
  // rather than the standard handler's default.
  EXPECT_EQ(fake->connectionCount(), 2);
  EXPECT_TRUE(controller.device()->session()->isConnected());
  EXPECT_EQ(timerInterval(), 15000);
}

TEST_F(Kx305MainPage, CloseReleasesTheSession) {
  startFake("127.0.35.87");
  open("127.0.35.87");
  ASSERT_TRUE(controller.device()->session()->isConnected());
  controller.dispose();
  EXPECT_EQ(timerInterval(), -1);
  EXPECT_FALSE(controller.device()->session()->isConnected());
  // Nothing reconnects: a command written after the close is not sent.
  controller.device()->writeCommand("KXY GET STATUS");
  EXPECT_EQ(fake->connectionCount(), 1);
  EXPECT_EQ(fake->commands(), (QStringList{"KXY GET STATUS", "KXY GET WALL STATUS"}));
}

// The page's link state: lost when the controller stops answering, back by
// itself once it answers again.
TEST_F(Kx305MainPage, LinkStateFollowsTheControllerAndComesBack) {
  struct ShortLiveness {
    SessionOptions saved = Device::sessionOptions();
    ShortLiveness() {
      Device::sessionOptions().deadPeerTimeout = 300ms;
      Device::sessionOptions().reconnectDelay = 50ms;
    }
    ~ShortLiveness() { Device::sessionOptions() = saved; }
  } shortLiveness;
  startFake("127.0.35.88");
  open("127.0.35.88");
  ASSERT_TRUE(waitUntil([&] { return controller.linkUp(); }));
  std::vector<bool> told;
  // Ends before `told` does: the fixture's controller outlives this body.
  QObject listening;
  QObject::connect(&controller, &MainPageController::linkChanged, &listening, [&](bool up) { told.push_back(up); });
  fake->faults().stalled = true;
  // The new connection greets at once, so the lost state may be short: the
  // signal tells it.
  ASSERT_TRUE(waitUntil([&] { return !told.empty(); }));
  EXPECT_FALSE(told.front());
  fake->faults().stalled = false;
  ASSERT_TRUE(waitUntil([&] { return controller.linkUp() && told.back(); }));
  EXPECT_GE(fake->connectionCount(), 2);
}

}  // namespace kx305_main_page_test

}  // namespace main_page_test
