#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/page_lifecycle.h"
#include "data/device_data.h"
#include "feature/devices/in_development/ui/main_page.h"
#include "feature/devices/web_shortcut/ui/main_page.h"
#include "feature/devices/web_shortcut/web_link.h"
#include "routes/ui/app_pages.h"
#include "routes/ui/device_route_shell.h"
#include "routes/ui/placeholder_page.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"
#include "widgets/shell/message_bar.h"
#include "widgets/shell/navigator_support.h"

namespace brelo::test {
namespace device_pages_test {

namespace {

class OpenRecorder : public UrlOpener {
 public:
  bool openUrl(const QUrl& url) override {
    opened << url.toString();
    return answer;
  }
  QStringList opened;
  bool answer = true;
};

class DevicePagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    PageLifecycle::resetForTests();
    run(DeviceData::initDatabase());
    WebLinkLauncher::setOpener(&opener);
    nav.setRoutes(routesWithPlainHome());
    nav.resize(600, 400);
    nav.show();
    home = startPush(nav, "/");
    DebugLog::clearRecent();
  }
  void TearDown() override {
    WebLinkLauncher::setOpener(nullptr);
    resetProcessWide();
  }

  static DeviceItem record(const char* kxId, const char* tag, const char* ip, const QString& data = {}) {
    DeviceItem d;
    d.kxId = kxId;
    d.tag = tag;
    d.ipaddr = ip;
    d.data = data;
    return d;
  }
  DeviceItem stored(DeviceItem d) {
    QList<DeviceItem> batch{d};
    return run(DeviceData::insertDevices(batch)).front();
  }
  template <typename P>
  P* open(const QString& route, const DeviceItem& item) {
    RouteArgs args;
    args.deviceItem = item;
    device = startPush(nav, route, args);
    auto* shell = qobject_cast<DeviceRouteShell*>(nav.currentPage());
    return shell ? qobject_cast<P*>(shell->child()) : nullptr;
  }
  void leave() {
    QAbstractButton* back = backButtonOf(nav);
    ASSERT_TRUE(back);
    back->click();
    ASSERT_TRUE(waitUntil([&] { return device->done; }));
  }
  QString topTitle() {
    auto* title = nav.currentPage()->parentWidget()->findChild<QLabel*>("navigatorTitle");
    return title ? title->text() : QString();
  }

  TempAppDirs m_dirs;
  FakeAppShell shell;
  OpenRecorder opener;
  Navigator nav;
  std::shared_ptr<PushOutcome> home;
  std::shared_ptr<PushOutcome> device;
};

TEST_F(DevicePagesTest, InDevelopmentPageSavesItsMapsWhenLeft) {
  const DeviceItem rec = stored(record("10000", "Prototype", "127.0.0.1"));
  auto* page = open<inDevelopment::MainPage>("/MainPageinDevelopment", rec);
  ASSERT_TRUE(page);
  EXPECT_EQ(topTitle(), "Prototype");
  EXPECT_TRUE(page->findChild<QLabel*>() != nullptr);
  bool notice = false;
  for (QLabel* l : page->findChildren<QLabel*>()) notice |= l->text() == "This feature is in development.";
  EXPECT_TRUE(notice);
  EXPECT_EQ(page->backButton()->text(), "Back to Home");
  ASSERT_TRUE(page->controller()->device());
  EXPECT_TRUE(page->controller()->device()->time) << "the refresh timer runs while shown";
  leave();
  run(awaitPendingStandardDisposeWrite());
  run(DeviceData::getAllDevice());
  const DeviceItem after = DeviceData::allDevices().front();
  Json ports = jsonDecode(after.portnamelist);
  EXPECT_EQ(ports["outputs"]["1"]["name"], "Output1");
  EXPECT_EQ(ports["inputs"]["1"]["name"], "Input1");
  EXPECT_EQ(ports["outputs"]["1"]["routingVol"].size(), 8u);
  EXPECT_EQ(after.modenamelist, R"({"1":{"name":"Preset1","data":{}}})");
  EXPECT_EQ(after.savemodelist, "{}");
}

TEST_F(DevicePagesTest, ADemoInDevelopmentPageSavesNothing) {
  const DeviceItem rec = record("10000", "Demo prototype", "999.999.999.999");
  auto* page = open<inDevelopment::MainPage>("MainPageinDevelopment", rec);
  ASSERT_TRUE(page);
  EXPECT_EQ(topTitle(), "Demo prototype");
  leave();
  EXPECT_TRUE(DebugLog::contains("dispose (demo)"));
  EXPECT_FALSE(hasPendingStandardDisposeWrite());
  run(DeviceData::getAllDevice());
  EXPECT_TRUE(DeviceData::allDevices().isEmpty());
}

TEST_F(DevicePagesTest, AnInDevelopmentPageWithoutARecordAddsNoDevice) {
  {
    inDevelopment::MainPage neverShown;  // built, never started
  }
  device = startPush(nav, "/MainPageinDevelopment");  // no route arguments
  leave();
  EXPECT_FALSE(hasPendingStandardDisposeWrite());
  run(DeviceData::getAllDevice());
  EXPECT_TRUE(DeviceData::allDevices().isEmpty());
}

TEST_F(DevicePagesTest, BackToHomeReturnsToTheHomeList) {
  auto roku = startPush(nav, "MainPageRemoteRoku");
  auto* page = open<inDevelopment::MainPage>("/MainPageinDevelopment", record("10000", "P", "999.999.999.999"));
  ASSERT_TRUE(page);
  page->backButton()->click();
  EXPECT_TRUE(waitUntil([&] { return device->done && roku->done; }));
  EXPECT_EQ(nav.currentRouteName(), "/");
  EXPECT_FALSE(home->done);
}

TEST_F(DevicePagesTest, WebLinkPageOpensOnceByItselfAndOnEveryPress) {
  const DeviceItem rec = record("-3", "Wiki", "000.000.000.000", R"({"webUrl":"wiki.test/start","openMode":"external"})");
  auto* page = open<web_shortcut::MainPage>("/MainPageWebShortcut", rec);
  ASSERT_TRUE(page);
  EXPECT_EQ(topTitle(), "Wiki");
  EXPECT_EQ(page->addressShown(), "http://wiki.test/start");
  EXPECT_TRUE(page->openButton()->isEnabled());
  ASSERT_TRUE(waitUntil([&] { return opener.opened.size() == 1; }));
  EXPECT_EQ(opener.opened[0], "http://wiki.test/start");
  waitUntil([] { return false; }, std::chrono::milliseconds(30));
  EXPECT_EQ(opener.opened.size(), 1) << "the automatic open runs once";
  page->openButton()->click();
  EXPECT_TRUE(waitUntil([&] { return opener.opened.size() == 2; }));
  page->backButton()->click();
  EXPECT_TRUE(waitUntil([&] { return device->done; }));
  EXPECT_EQ(nav.currentRouteName(), "/");
}

TEST_F(DevicePagesTest, WebLinkPageWithoutAnAddressOpensNothing) {
  auto* page = open<web_shortcut::MainPage>("/MainPageWebShortcut", record("-3", "Empty", "000.000.000.000", "not json"));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->addressShown(), "No URL configured");
  EXPECT_FALSE(page->openButton()->isEnabled());
  waitUntil([] { return false; }, std::chrono::milliseconds(30));
  EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(DevicePagesTest, AnAddressThatCannotOpenIsSaidOnThePageBar) {
  opener.answer = false;
  auto* page = open<web_shortcut::MainPage>("/MainPageWebShortcut",
                                            record("-3", "Wiki", "000.000.000.000", R"({"webUrl":"https://wiki.test"})"));
  ASSERT_TRUE(page);
  EXPECT_TRUE(waitUntil([&] { return page->messageBar()->showing(); }));
  EXPECT_EQ(page->messageBar()->text(), "Could not open https://wiki.test");
}

}  // namespace
}  // namespace device_pages_test
}  // namespace brelo::test
