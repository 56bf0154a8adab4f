// The PoE switch router from the home list, through the real window
// offscreen: a stored KX-254 beside a loopback switch logs in from its tile,
// opens the router's page with the record's own title, and logs out on leave.
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "fakes/poe_switch_fake.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx325/ui/main_page.h"
#include "home_list_tap.h"
#include "startup/startup_sequence.h"
#include "support/test_support.h"

namespace brelo::test {
namespace {

class PoeRouterRoad : public ::testing::Test {
 protected:
  void SetUp() override { resetProcessWide(); }
  void TearDown() override { resetProcessWide(); }
  TempAppDirs m_dirs;
};

TEST_F(PoeRouterRoad, AStoredRouterOpensFromItsTileAndLogsIntoItsSwitch) {
  PoeSwitchFake fake(PoeSwitchFake::loopbackAddresses(QStringLiteral("127.0.74.91"), 1));
  fake.unit(0).poeState = QList<int>(24, 1);
  ASSERT_TRUE(fake.listen());
  StartupOptions options;
  options.initMediaEngine = [] {};
  run(StartupSequence::run(options));
  ASSERT_TRUE(run(ProductData::getAllProduct()));
  const ProductItem* product = nullptr;
  for (const ProductItem& p : ProductData::allProducts())
    if (p.kxId == QLatin1String("254")) product = &p;
  ASSERT_TRUE(product);
  DeviceItem d;
  d.modelid = product->id;
  d.kxId = product->kxId;
  d.displayName = product->displayName;
  d.tag = QStringLiteral("Stage rack");
  d.ipaddr = fake.address(0);
  d.username = QStringLiteral("admin");
  d.password = QStringLiteral("admin");
  ASSERT_TRUE(run(DeviceData::insertDevice(d)));

  MainWindow window;
  window.resize(900, 640);
  window.show();
  window.openHome();
  auto* page = qobject_cast<kx325::MainPage*>(tapHomeTile(window, d.tag, QStringLiteral("/MainPageKX254")));
  ASSERT_TRUE(page);
  EXPECT_GE(fake.unit(0).logins, 1);
  EXPECT_EQ(page->controller()->title(), d.tag);
  ASSERT_TRUE(page->controller()->device());
  EXPECT_EQ(page->controller()->device()->item.ipaddr, fake.address(0));
  window.pop(std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return window.currentRouteName() == QLatin1String("/"); }));
}

}  // namespace
}  // namespace brelo::test
