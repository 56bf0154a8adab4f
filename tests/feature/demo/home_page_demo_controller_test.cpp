#include <QSet>
#include <QSignalSpy>
#include <QUrl>
#include <gtest/gtest.h>

#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/page_lifecycle.h"
#include "data/device_data.h"
#include "feature/demo/home_page_demo_controller.h"
#include "feature/devices/in_development/main_page_controller.h"
#include "feature/devices/web_shortcut/web_link.h"
#include "feature/product_list/catalogue_fixture.h"
#include "support/fake_app_shell.h"

namespace brelo::test {
namespace home_page_demo_controller_test {

namespace {

class DemoUrlRecorder : public UrlOpener {
 public:
  bool openUrl(const QUrl& url) override {
    opened << url;
    return true;
  }
  QList<QUrl> opened;
};

QByteArray demoRecord(int id, const char* kx, const char* tag, int modelid, const char* data = "") {
  return QStringLiteral(R"({"id":%1,"tag":"%2","ipaddr":"999.999.999.999","modelid":%3,"kxId":"%4","data":"%5"})")
      .arg(id)
      .arg(QString::fromLatin1(tag))
      .arg(modelid)
      .arg(QString::fromLatin1(kx), QString::fromLatin1(data))
      .toUtf8();
}

QStringList demoKxIds(const QList<DeviceItem>& list) {
  QStringList out;
  for (const DeviceItem& d : list) out << d.kxId;
  return out;
}

class DemoControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DebugLog::clearRecent();
    WebLinkLauncher::setOpener(&opener);
    assets.categories({"C"});
    assets.products({
        {"1", "30", "KX-30", "C"},
        {"2", "8", "KX-8", "C"},
        {"3", "abc", "Abc", "C"},
        {"4", "-3", "Web Link", "C", "AddEditPageWebLink", "Web link", "MainPageWebShortcut"},
        {"5", "-2", "KX-7", "C", "AddEditPageLayout", "Panel", "MainPageKX-7"},
        {"6", "10000", "KX-10000", "C", "AddEditPage", "In development", "MainPageinDevelopment"},
    });
    // A trailing comma: the demo list is read leniently.
    assets.write("source/json/deviceList.json",
                 "[" + demoRecord(0, "30", "Thirty", 1) + "," + demoRecord(1, "abc", "Letters", 3) + "," +
                     demoRecord(2, "8", "Eight", 2) + ",\n]");
  }
  void TearDown() override { WebLinkLauncher::setOpener(nullptr); }
  CatalogueAssets assets;
  FakeAppShell shell;
  DemoUrlRecorder opener;
  HomePageDemoController controller;
};

TEST_F(DemoControllerTest, InitDemoReadsTheLenientListInModelIdOrder) {
  QSignalSpy main(&controller, &HomePageDemoController::mainUpdated);
  run(controller.initDemo());
  EXPECT_TRUE(DebugLog::contains("HomePageDemoController.initDemo()"));
  EXPECT_EQ(main.count(), 1);
  EXPECT_EQ(controller.allProducts.size(), 6);
  // abc counts as -1.
  EXPECT_EQ(demoKxIds(controller.deviceList), (QStringList{"abc", "8", "30"}));
  EXPECT_EQ(DeviceData::allDemoDevices().size(), 3);
  // The same trailing comma breaks the strict product list.
  assets.write("source/json/productList.json", "[" + catalogueEntryJson({"1", "8", "KX-8", "C"}) + ",]");
  EXPECT_THROW(run(controller.initDemo()), std::exception);
  EXPECT_EQ(controller.deviceList.size(), 3);  // what was shown stays
}

TEST_F(DemoControllerTest, AnUnreadableDemoListKeepsWhatWasShown) {
  run(controller.initDemo());
  assets.write("source/json/deviceList.json", R"([{"id":0,"tag":"no address","modelid":1}])");
  EXPECT_THROW(run(controller.initDemo()), std::exception);
  EXPECT_EQ(demoKxIds(controller.deviceList), (QStringList{"abc", "8", "30"}));
}

TEST_F(DemoControllerTest, OverlappingLoadsLeaveOneRecordPerEntry) {
  bool first = false, second = false;
  auto load = [this](bool& done) -> QCoro::Task<void> {
    auto loading = controller.initDemo();
    co_await std::move(loading);
    done = true;
  };
  auto a = load(first);
  auto b = load(second);
  ASSERT_TRUE(waitUntil([&] { return first && second; }));
  EXPECT_EQ(DeviceData::allDemoDevices().size(), 3);
  EXPECT_EQ(controller.deviceList.size(), 3);
}

TEST_F(DemoControllerTest, AWebLinkOpensThroughTheLauncherWithoutAPage) {
  assets.write("source/json/deviceList.json",
               "[" + demoRecord(0, "-3", "Link", 4, R"({\"webUrl\":\"example.com/demo\",\"openMode\":\"external\"})") +
                   "]");
  run(controller.initDemo());
  ASSERT_EQ(controller.deviceList.size(), 1);
  run(controller.onLogin(nullptr, controller.deviceList[0]));
  ASSERT_EQ(opener.opened.size(), 1);
  EXPECT_EQ(opener.opened[0], QUrl("http://example.com/demo"));
  EXPECT_TRUE(shell.pushes.isEmpty());
  EXPECT_TRUE(shell.bars.isEmpty());  // no "Connecting..." overlay
}

TEST_F(DemoControllerTest, OtherKindsOpenTheirPageWithoutADriverAndWithoutWaiting) {
  run(controller.initDemo());
  const DeviceItem eight = controller.deviceList[1];
  run(controller.onLogin(nullptr, eight));  // completes while the page is still open
  ASSERT_EQ(shell.pushes.size(), 1);
  EXPECT_EQ(shell.pushes[0].name, "/MainPageKX519");
  EXPECT_EQ(shell.pushes[0].args.deviceItem, std::optional<DeviceItem>(eight));
  EXPECT_EQ(shell.pushes[0].args.device, nullptr);
  EXPECT_EQ(shell.openRoutes.size(), 1);
  EXPECT_EQ(controller.deviceItem, eight);
  EXPECT_TRUE(shell.bars.isEmpty());
}

TEST_F(DemoControllerTest, ARecordWithoutItsProductOpensNothing) {
  run(controller.initDemo());
  DeviceItem stray = controller.deviceList[0];
  stray.kxId = "777";
  run(controller.onLogin(nullptr, stray));
  EXPECT_TRUE(shell.pushes.isEmpty());
}

TEST_F(DemoControllerTest, DetailsOpenTheManualOnlyForMakerModels) {
  assets.manual("8.pdf");
  assets.manual("-2.pdf");
  run(controller.initDemo());
  DeviceItem panel = controller.deviceList[0];
  panel.kxId = "-2";
  run(controller.onPressed(panel));
  EXPECT_TRUE(shell.pdfsOpened.isEmpty());
  // The tap is answered, not ignored.
  ASSERT_EQ(shell.bars.size(), 1);
  EXPECT_EQ(shell.bars[0].text, QString::fromLatin1(kNoManual));
  run(controller.onPressed(controller.deviceList[1]));  // KX-8
  ASSERT_EQ(shell.pdfsOpened.size(), 1);
  EXPECT_TRUE(shell.pdfsOpened[0].endsWith("/8.pdf|KX-8 Manual"));
  EXPECT_EQ(shell.bars.size(), 1);
  // A maker model whose manual is not shipped says so too.
  run(controller.onPressed(controller.deviceList[2]));  // KX-30
  EXPECT_EQ(shell.pdfsOpened.size(), 1);
  ASSERT_EQ(shell.bars.size(), 2);
  EXPECT_EQ(shell.bars[1].text, QString::fromLatin1(kNoManual));
}

TEST_F(DemoControllerTest, TheCatalogAndAboutOpenFromTheTitleBar) {
  run(controller.openCatalog());  // not shipped in this fixture
  EXPECT_TRUE(shell.pdfsOpened.isEmpty());
  assets.manual("catalog.pdf");
  run(controller.openCatalog());
  ASSERT_EQ(shell.pdfsOpened.size(), 1);
  EXPECT_TRUE(shell.pdfsOpened[0].endsWith("/catalog.pdf|Brelo Catalog"));
  run(controller.openAbout());
  EXPECT_EQ(shell.aboutShown, 1);
}

TEST_F(DemoControllerTest, ATapReadsTheDemoListAgain) {
  run(controller.initDemo());
  const DeviceItem eight = controller.deviceList[1];
  controller.deviceList.clear();
  QSignalSpy main(&controller, &HomePageDemoController::mainUpdated);
  run(controller.openAndReload(nullptr, eight));
  EXPECT_EQ(main.count(), 1);
  EXPECT_EQ(demoKxIds(controller.deviceList), (QStringList{"abc", "8", "30"}));
  EXPECT_EQ(shell.openRoutes.size(), 1);  // the device page is still open
}

TEST_F(DemoControllerTest, OpeningAndClosingADemoDeviceStoresNothing) {
  assets.write("source/json/deviceList.json", "[" + demoRecord(0, "10000", "Prototype", 6) + "]");
  QList<DeviceItem> saved;
  PageLifecycle::resetForTests();
  PageLifecycle::setRecordSaver([&saved](DeviceItem rec, bool) -> QCoro::Task<bool> {
    saved << rec;
    co_return true;
  });
  const QList<DeviceItem> storeBefore = DeviceData::allDevices();
  run(controller.initDemo());
  run(controller.openAndReload(nullptr, controller.deviceList[0]));
  ASSERT_EQ(shell.pushes.size(), 1);
  EXPECT_EQ(shell.pushes[0].name, "/MainPageinDevelopment");
  {
    // The page the route opens: it makes its own driver for the demo record.
    inDevelopment::MainPageController page;
    page.start(shell.pushes[0].args.deviceArgs());
    ASSERT_NE(page.device(), nullptr);
    EXPECT_EQ(page.device()->item.ipaddr, kDemoAddress);
    page.dispose();
  }
  shell.closeRoute();
  run(awaitPendingStandardDisposeWrite());
  EXPECT_TRUE(saved.isEmpty());
  EXPECT_EQ(DeviceData::allDevices(), storeBefore);
  PageLifecycle::setRecordSaver({});
  PageLifecycle::resetForTests();
}

TEST(ShippedDemoList, CoversTheMainPageKindsWithDemoRecords) {
  TempAppDirs dirs;
  ASSERT_TRUE(run(ProductData::getAllProduct()));
  const auto list = run(DeviceData::getAllDemoDevice(ProductData::allProducts()));
  EXPECT_GE(list.size(), 10);
  QSet<QString> kinds;
  QSet<int> ids;
  for (const DeviceItem& d : list) {
    SCOPED_TRACE(d.tag.toStdString());
    EXPECT_EQ(d.ipaddr, kDemoAddress);
    ids.insert(d.id);
    int products = 0;
    for (const ProductItem& p : ProductData::allProducts())
      if (p.kxId == d.kxId && p.id == d.modelid) ++products;
    EXPECT_EQ(products, 1);
    kinds.insert(d.kxId);
  }
  EXPECT_EQ(ids.size(), list.size());
  EXPECT_TRUE(kinds.contains("-3"));     // a web link
  EXPECT_TRUE(kinds.contains("10000"));  // the in-development kind
}

}  // namespace
}  // namespace home_page_demo_controller_test
}  // namespace brelo::test
