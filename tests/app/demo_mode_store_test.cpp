// Demo mode through the real window: whatever the demo pages save, the user's
// own device store is the same afterwards, byte for byte.
#include <map>
#include <string>
#include <variant>

#include <QTest>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "common/json.h"
#include "data/box_store.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/demo/ui/demo_home_page.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "feature/devices/remotes/hub/ui/main_page.h"
#include "feature/home_list/home_page_controller.h"
#include "feature/home_list/ui/my_home_page.h"
#include "routes/ui/device_route_shell.h"
#include "startup/startup_sequence.h"
#include "support/test_support.h"
#include "widgets/device_tile/product_list_tile.h"

namespace brelo::test {
namespace demo_mode_store_test {

namespace {

std::map<std::string, std::string> storeContents() {
  std::map<std::string, std::string> out;
  const std::shared_ptr<Box> box = DeviceData::devicesBox();
  if (!box) return out;
  for (const BoxKey& key : box->keys()) {
    const std::optional<Json> value = box->get(key);
    const std::string name =
        std::holds_alternative<qint64>(key) ? std::to_string(std::get<qint64>(key)) : std::get<QString>(key).toStdString();
    out[name] = value ? jsonEncodeUtf8(*value) : "";
  }
  return out;
}

DeviceItem userRecord(const QString& kxId, const QString& tag, const QString& address) {
  const ProductItem* product = nullptr;
  for (const ProductItem& p : ProductData::allProducts())
    if (p.kxId == kxId) product = &p;
  DeviceItem d;
  if (!product) return d;
  d.modelid = product->id;
  d.kxId = product->kxId;
  d.displayName = product->displayName;
  d.tag = tag;
  d.ipaddr = address;
  return d;
}

class DemoModeStore : public ::testing::Test {
 protected:
  void SetUp() override { resetProcessWide(); }
  void TearDown() override { resetProcessWide(); }

  // Taps the demo tile of model `kxId` and answers the page it opened.
  Page* openDemo(MainWindow& window, DemoHomePage* demo, const QString& kxId, const QString& route) {
    ProductListTile* tile = nullptr;
    for (ProductListTile* t : demo->tiles())
      if (t->device().kxId == kxId) tile = t;
    if (!tile || !waitUntil([&] { return tile->isVisible() && tile->width() > 0; })) return nullptr;
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() / 3, tile->height() / 2));
    if (!waitUntil([&] { return window.currentRouteName() == route; })) return nullptr;
    Page* page = window.navigator()->currentPage();
    if (auto* shell = qobject_cast<DeviceRouteShell*>(page)) return shell->child();
    return page;
  }
  bool back(MainWindow& window) {
    const int depth = window.navigator()->depth();
    window.pop(std::nullopt);
    return waitUntil([&] { return window.navigator()->depth() == depth - 1; });
  }

  TempAppDirs m_dirs;
};

TEST_F(DemoModeStore, SavesOfDemoPagesLeaveTheUserStoreAsItWas) {
  StartupOptions options;
  options.initMediaEngine = [] {};
  run(StartupSequence::run(options));
  ASSERT_TRUE(run(ProductData::getAllProduct()));
  // The user's first records take the ids the demo list's asset numbers from.
  DeviceItem tv = userRecord(QStringLiteral("-10"), QStringLiteral("Lobby TV"), QStringLiteral("127.0.0.81"));
  DeviceItem hub = userRecord(QStringLiteral("-13"), QStringLiteral("Lobby hub"), QString());
  ASSERT_EQ(tv.kxId, "-10");
  ASSERT_EQ(hub.kxId, "-13");
  ASSERT_TRUE(run(DeviceData::insertDevice(tv)));
  ASSERT_TRUE(run(DeviceData::insertDevice(hub)));
  ASSERT_TRUE(run(RemoteHubStore::claimRemote(hub, tv.id)));
  ASSERT_EQ(tv.id, 0);
  const auto before = storeContents();
  ASSERT_EQ(before.size(), 2u);

  MainWindow window;
  window.resize(900, 640);
  window.show();
  window.openHome();
  auto* home = qobject_cast<MyHomePage*>(window.navigator()->currentPage());
  ASSERT_TRUE(home);
  ASSERT_TRUE(waitUntil([&] { return home->controller()->initialLoadDone; }));
  auto demoOpen = home->controller()->onPressDemo();
  ASSERT_TRUE(waitUntil([&] { return qobject_cast<DemoHomePage*>(window.navigator()->currentPage()) != nullptr; }));
  auto* demo = qobject_cast<DemoHomePage*>(window.navigator()->currentPage());
  ASSERT_TRUE(waitUntil([&] { return !demo->tiles().isEmpty(); }));

  // What the device pages do on save, for every demo record.
  const QList<DeviceItem> records = DeviceData::allDemoDevices();
  ASSERT_GE(records.size(), 10);
  for (DeviceItem record : records) {
    record.portnamelist = QStringLiteral("renamed in the demo");
    EXPECT_TRUE(run(DeviceData::updateDevice(record.id, record))) << record.tag.toStdString();
    EXPECT_TRUE(run(DeviceData::updateDeviceFromMap(record.id, record.toMap())));
  }

  // The demo hub: its page refuses new members, and the store takes none
  // from it (a claim would take the user's TV out of the user's hub).
  auto* hubPage = qobject_cast<remotes::hub::MainPage*>(
      openDemo(window, demo, QStringLiteral("-13"), QStringLiteral("/MainPageRemoteHub")));
  ASSERT_TRUE(hubPage);
  remotes::hub::MainPageController* controller = hubPage->controller();
  QStringList said;
  bool asked = false;
  controller->hooks.message = [&](const QString& text) { said << text; };
  controller->hooks.batchAdd = [&]() -> QCoro::Task<std::optional<remotes::hub::BatchAddResult>> {
    asked = true;
    co_return remotes::hub::BatchAddResult{QStringLiteral("-10"), {QStringLiteral("127.0.0.82")}};
  };
  run(controller->addBatch());
  EXPECT_FALSE(asked);
  EXPECT_EQ(said, QStringList{"Demo mode is read only"});
  DeviceItem demoHub = controller->hub();
  EXPECT_TRUE(run(RemoteHubStore::createRemotesForHub(demoHub, {QStringLiteral("127.0.0.82")}, QStringLiteral("-10")))
                  .isEmpty());
  EXPECT_TRUE(run(RemoteHubStore::claimRemote(demoHub, tv.id)));
  ASSERT_TRUE(back(window));

  ASSERT_TRUE(back(window));
  ASSERT_TRUE(waitUntil([&] { return window.currentRouteName() == "/"; }));
  EXPECT_EQ(storeContents(), before);
  ASSERT_TRUE(run(DeviceData::getAllDevice()));
  QStringList tags;
  for (const DeviceItem& d : DeviceData::allDevices()) tags << d.tag;
  EXPECT_EQ(tags, (QStringList{"Lobby TV", "Lobby hub"}));
}

}  // namespace
}  // namespace demo_mode_store_test
}  // namespace brelo::test
