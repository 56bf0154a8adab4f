// The road a new user takes, through the real window offscreen: the home
// page, the catalogue, demo mode with a demo device, and a stored device
// opened against a device on loopback.
#include <QAbstractItemView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/demo/home_page_demo_controller.h"
#include "widgets/device_tile/product_list_tile.h"
#include "feature/demo/ui/demo_home_page.h"
#include "feature/home_list/home_page_controller.h"
#include "feature/home_list/ui/device_list_widget.h"
#include "feature/home_list/ui/my_home_page.h"
#include "feature/product_list/ui/catalogue_widgets.h"
#include "feature/product_list/ui/category_page.h"
#include "feature/product_list/ui/product_list_page.h"
#include "fakes/http_fake.h"
#include "startup/startup_sequence.h"
#include "support/test_support.h"
#include "widgets/shell/message_bar.h"

namespace brelo::test {
namespace new_user_walk_test {

namespace {

constexpr const char* kInDevelopmentRoute = "/MainPageinDevelopment";

class NewUserWalk : public ::testing::Test {
 protected:
  void SetUp() override { resetProcessWide(); }
  void TearDown() override { resetProcessWide(); }

  // The page in front once the navigator shows `route`.
  bool waitForRoute(MainWindow& window, const QString& route) {
    return waitUntil([&] { return window.currentRouteName() == route; });
  }
  bool back(MainWindow& window) {
    const int depth = window.navigator()->depth();
    window.pop(std::nullopt);
    return waitUntil([&] { return window.navigator()->depth() == depth - 1; });
  }

  TempAppDirs m_dirs;
};

TEST_F(NewUserWalk, HomeCatalogueDemoAndAStoredDevice) {
  // A stored device whose product opens the in-development page, at a
  // loopback address where a device answers its root page.
  HttpFake device(QHostAddress(QStringLiteral("127.0.0.71")), 80);
  device.onText("GET", "/", 200, "ok");
  ASSERT_TRUE(device.listen());
  StartupOptions options;
  options.initMediaEngine = [] {};
  run(StartupSequence::run(options));
  ASSERT_TRUE(run(ProductData::getAllProduct()));
  const QList<ProductItem> matches = ProductData::productsWithId(ProductData::allProducts(), 32);
  ASSERT_EQ(matches.size(), 1);
  ASSERT_EQ(matches[0].mainActivity, "MainPageinDevelopment");
  DeviceItem stored;
  stored.modelid = matches[0].id;
  stored.kxId = matches[0].kxId;
  stored.displayName = matches[0].displayName;
  stored.tag = QStringLiteral("Rack 3 prototype");
  stored.ipaddr = device.host();
  ASSERT_TRUE(run(DeviceData::insertDevice(stored)));

  MainWindow window;
  window.resize(900, 640);
  window.show();
  window.openHome();
  auto* home = qobject_cast<MyHomePage*>(window.navigator()->currentPage());
  ASSERT_TRUE(home);
  ASSERT_TRUE(waitUntil([&] { return home->controller()->initialLoadDone; }));
  ASSERT_EQ(home->body(), MyHomePage::Body::list);
  ASSERT_EQ(home->controller()->visibleDevices.size(), 1);

  // The catalogue: categories, then the models of the first one.
  auto adding = home->controller()->onPressAdd();
  ASSERT_TRUE(waitForRoute(window, "/CategoryPage"));
  auto* categories = qobject_cast<CategoryPage*>(window.navigator()->currentPage());
  ASSERT_TRUE(categories);
  ASSERT_TRUE(waitUntil([&] { return !categories->grid()->cells().isEmpty() && categories->grid()->cells()[0]->width() > 0; }));
  QTest::mouseClick(categories->grid()->cells()[0], Qt::LeftButton);
  ASSERT_TRUE(waitForRoute(window, "/ProductListPage"));
  auto* models = qobject_cast<ProductListPage*>(window.navigator()->currentPage());
  ASSERT_TRUE(models);
  EXPECT_FALSE(models->grid()->cells().isEmpty());
  ASSERT_TRUE(back(window));
  ASSERT_TRUE(back(window));
  ASSERT_TRUE(waitForRoute(window, "/"));

  // Demo mode: the demo list, and a demo device opened without a login.
  auto demo = home->controller()->onPressDemo();
  ASSERT_TRUE(waitUntil([&] { return qobject_cast<DemoHomePage*>(window.navigator()->currentPage()) != nullptr; }));
  auto* demoPage = qobject_cast<DemoHomePage*>(window.navigator()->currentPage());
  ASSERT_TRUE(waitUntil([&] { return !demoPage->tiles().isEmpty(); }));
  ProductListTile* demoTile = nullptr;
  for (ProductListTile* t : demoPage->tiles())
    if (t->device().kxId == QLatin1String("10000")) demoTile = t;
  ASSERT_TRUE(demoTile);
  ASSERT_TRUE(waitUntil([&] { return demoTile->width() > 0; }));
  QTest::mouseClick(demoTile, Qt::LeftButton, {}, QPoint(demoTile->width() / 3, demoTile->height() / 2));
  ASSERT_TRUE(waitForRoute(window, kInDevelopmentRoute));
  EXPECT_EQ(device.requestCount(), 0) << "a demo device is opened without a login";
  ASSERT_TRUE(back(window));
  ASSERT_TRUE(back(window));
  ASSERT_TRUE(waitForRoute(window, "/"));

  // The stored device: a tap on its tile logs in and opens its page.
  home = qobject_cast<MyHomePage*>(window.navigator()->currentPage());
  ASSERT_TRUE(home);
  QAbstractItemView* list = home->deviceList()->view();
  ASSERT_TRUE(waitUntil([&] { return list->isVisible() && list->model()->rowCount() == 1; }));
  const QRect tile = list->visualRect(list->model()->index(0, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(tile.width() / 3, tile.center().y()));
  ASSERT_TRUE(waitForRoute(window, kInDevelopmentRoute));
  EXPECT_GE(device.requestCount(), 1);
  ASSERT_TRUE(back(window));
  ASSERT_TRUE(waitForRoute(window, "/"));
  // The open flow ends once the closed page has been saved and the list reloaded.
  EXPECT_TRUE(waitUntil([&] { return !home->controller()->isOpening; }));
}

TEST_F(NewUserWalk, DeviceThatAnswersNothingEndsWithAMessageNamingItsAddressKeptUntilDismissed) {
  // Nothing listens on this loopback address.
  const QString address = QStringLiteral("127.0.0.72");
  StartupOptions options;
  options.initMediaEngine = [] {};
  run(StartupSequence::run(options));
  ASSERT_TRUE(run(ProductData::getAllProduct()));
  const QList<ProductItem> matches = ProductData::productsWithId(ProductData::allProducts(), 32);
  ASSERT_EQ(matches.size(), 1);
  DeviceItem stored;
  stored.modelid = matches[0].id;
  stored.kxId = matches[0].kxId;
  stored.displayName = matches[0].displayName;
  stored.tag = QStringLiteral("Rack 3 prototype");
  stored.ipaddr = address;
  ASSERT_TRUE(run(DeviceData::insertDevice(stored)));

  MainWindow window;
  window.resize(900, 640);
  window.show();
  window.openHome();
  auto* home = qobject_cast<MyHomePage*>(window.navigator()->currentPage());
  ASSERT_TRUE(home);
  ASSERT_TRUE(waitUntil([&] { return home->controller()->initialLoadDone; }));
  QAbstractItemView* list = home->deviceList()->view();
  ASSERT_TRUE(waitUntil([&] { return list->isVisible() && list->model()->rowCount() == 1; }));
  const QRect tile = list->visualRect(list->model()->index(0, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(tile.width() / 3, tile.center().y()));

  GlobalMessageBar* bar = window.globalBar();
  ASSERT_TRUE(waitUntil([&] { return !home->controller()->isOpening && bar->showing() && !bar->overlayShown(); }));
  EXPECT_EQ(window.currentRouteName(), "/");
  EXPECT_TRUE(bar->text().contains(address)) << bar->text().toStdString();
  EXPECT_EQ(bar->remainingMs(), -1) << "kept until dismissed";
  ASSERT_EQ(home->controller()->devices.size(), 1);
  EXPECT_FALSE(home->controller()->onlineStatus(home->controller()->devices[0]));
  ASSERT_TRUE(bar->actionButton()->isVisible());
  QTest::mouseClick(bar->actionButton(), Qt::LeftButton);
  EXPECT_FALSE(bar->showing());
}

}  // namespace
}  // namespace new_user_walk_test
}  // namespace brelo::test
