// Family pages from the home list, through the real window offscreen: a
// stored record opens its family's main page from its tile, with its own
// driver and title, and the home page comes back on leave.
#include <memory>

#include <QLabel>

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "fakes/kx655_fake.h"
#include "fakes/lg_tv_fake.h"
#include "fakes/roku_ecp_fake.h"
#include "fakes/samsung_tv_fake.h"
#include "fakes/kxy_controller_fake.h"
#include "fakes/poe_switch_fake.h"
#include "feature/devices/kx305/ui/main_page.h"
#include "feature/devices/kx325/device.h"
#include "feature/devices/kx325/ui/main_page.h"
#include "feature/devices/kx655/device.h"
#include "feature/devices/kx655/ui/main_page.h"
#include "feature/devices/kx709/device.h"
#include "feature/devices/kx709/ui/main_page.h"
#include "feature/devices/remotes/lg/lg_remote_controller.h"
#include "feature/devices/remotes/lg/ui/main_page.h"
#include "feature/devices/remotes/remote_pair_store.h"
#include "feature/devices/remotes/roku/ui/main_page.h"
#include "feature/devices/remotes/roku/ui/roku_graphic_pad.h"
#include "feature/devices/remotes/roku/ui/roku_pad_parts.h"
#include "feature/devices/remotes/samsung/samsung_remote_controller.h"
#include "feature/devices/remotes/samsung/ui/main_page.h"
#include "feature/devices/remotes/ui/remote_main_scaffold.h"
#include "feature/devices/remotes/ui/remote_pad.h"
#include "home_list_tap.h"
#include "startup/startup_sequence.h"
#include "support/test_support.h"

namespace brelo::test {
namespace {

class FamilyRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProcessWide();
    StartupOptions options;
    options.initMediaEngine = [] {};
    run(StartupSequence::run(options));
    ASSERT_TRUE(run(ProductData::getAllProduct()));
  }
  void TearDown() override {
    m_window.reset();
    resetProcessWide();
  }

  // A stored record of the catalogue's product `kxId`.
  DeviceItem store(const char* kxId, const QString& tag, const QString& address) {
    const ProductItem* product = nullptr;
    for (const ProductItem& p : ProductData::allProducts())
      if (p.kxId == QLatin1String(kxId)) product = &p;
    EXPECT_TRUE(product) << kxId;
    DeviceItem d;
    if (!product) return d;
    d.modelid = product->id;
    d.kxId = product->kxId;
    d.displayName = product->displayName;
    d.tag = tag;
    d.ipaddr = address;
    d.username = QStringLiteral("admin");
    d.password = QStringLiteral("admin");
    EXPECT_TRUE(run(DeviceData::insertDevice(d)));
    return d;
  }

  // After the start-up sequence, as the application opens it.
  void openWindow() {
    m_window = std::make_unique<MainWindow>();
    m_window->resize(900, 640);
    m_window->show();
    m_window->openHome();
  }
  MainWindow& window() { return *m_window; }

  void leave() {
    window().pop(std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return window().currentRouteName() == QLatin1String("/"); }));
  }

  // The record of `id` as the store holds it now.
  static DeviceItem reloaded(int id) {
    run(DeviceData::getAllDevice());
    for (const DeviceItem& d : DeviceData::allDevices())
      if (d.id == id) return d;
    return DeviceItem();
  }
  static void click(QWidget* key) {
    ASSERT_NE(key, nullptr);
    QTest::mouseClick(key, Qt::LeftButton, {}, key->rect().center());
  }

  TempAppDirs m_dirs;
  std::unique_ptr<MainWindow> m_window;
};

TEST_F(FamilyRoad, AStoredPoeRouterOpensFromItsTileAndLogsIntoItsSwitch) {
  PoeSwitchFake fake(PoeSwitchFake::loopbackAddresses(QStringLiteral("127.0.74.91"), 1));
  fake.unit(0).poeState = QList<int>(24, 1);
  ASSERT_TRUE(fake.listen());
  const DeviceItem d = store("254", QStringLiteral("Stage rack"), fake.address(0));
  openWindow();
  auto* page = qobject_cast<kx325::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageKX254")));
  ASSERT_TRUE(page);
  EXPECT_GE(fake.unit(0).logins, 1);
  EXPECT_EQ(page->controller()->title(), d.tag);
  ASSERT_TRUE(page->controller()->device());
  EXPECT_EQ(page->controller()->device()->item.ipaddr, fake.address(0));
  leave();
}

// A record of one switch (no switch list yet) reads it from its own address.
TEST_F(FamilyRoad, AStoredMultiSwitchMatrixOpensFromItsTileAndReadsItsSwitch) {
  Kx655Fake fake(DeviceFake::loopbackAddresses(QStringLiteral("127.0.66.91"), 1));
  fake.password = "admin";
  ASSERT_TRUE(fake.listen());
  const DeviceItem d = store("655", QStringLiteral("Hall matrix"), fake.address(0));
  openWindow();
  auto* page = qobject_cast<kx655::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageKX655")));
  ASSERT_TRUE(page);
  EXPECT_TRUE(waitUntil([&] { return fake.unit(0).logins >= 1; }));
  ASSERT_TRUE(page->controller()->device());
  EXPECT_EQ(page->controller()->device()->item.ipaddr, fake.address(0));
  leave();
}

// A stored controller opens from its tile, logs in over its Telnet session
// and reads the controller's status; leaving lets the session go.
TEST_F(FamilyRoad, AStoredWallControllerOpensFromItsTileAndReadsItsStatus) {
  KxyControllerFake fake({QStringLiteral("127.0.35.91")});
  ASSERT_TRUE(fake.listenAll());
  const DeviceItem d = store("305", QStringLiteral("Wall controller"), QStringLiteral("127.0.35.91"));
  openWindow();
  auto* page = qobject_cast<kx305::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageKX305")));
  ASSERT_TRUE(page);
  EXPECT_TRUE(waitUntil([&] { return fake.commands().contains(QStringLiteral("KXY GET STATUS")); }));
  leave();
}

// Opening sends nothing to the units: discovery waits for the user or the
// polling setting, which a new record has off.
TEST_F(FamilyRoad, AStoredEndpointInstallationOpensOnItsDevicesTab) {
  const DeviceItem d = store("709", QStringLiteral("Lobby endpoints"), QStringLiteral("127.0.70.90"));
  openWindow();
  auto* page = qobject_cast<kx709::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageKX709")));
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->controller()->device());
  EXPECT_EQ(page->controller()->device()->item.tag, d.tag);
  EXPECT_EQ(page->controller()->tab(), 0);
  leave();
}

// The TV remotes: each record opens its brand's page in the remote frame,
// which connects to the TV, and a key on the pad reaches the TV.
TEST_F(FamilyRoad, AStoredRokuOpensFromItsTileAndItsPadReachesThePlayer) {
  RokuEcpFake fake(QStringLiteral("127.0.45.40"));
  ASSERT_TRUE(fake.listen());
  const DeviceItem d = store("-10", QStringLiteral("Den Roku"), fake.host());
  openWindow();
  auto* page = qobject_cast<remotes::roku::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageRemoteRoku")));
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->scaffold());
  EXPECT_EQ(page->scaffold()->titleLabel()->text(), d.tag);
  ASSERT_TRUE(waitUntil([&] { return page->controller()->connectionState() == RemoteConnectionState::ready; }));
  auto* pad = qobject_cast<RokuGraphicPad*>(page->pad());
  ASSERT_TRUE(pad);
  click(pad->key(QStringLiteral("Up")));
  ASSERT_TRUE(waitUntil([&] { return fake.keys == QStringList{"Up"}; }));
  leave();
}

TEST_F(FamilyRoad, AStoredSamsungTvOpensFromItsTilePairsAndKeepsItsToken) {
  SamsungTvFake fake;
  ASSERT_TRUE(fake.listen(QHostAddress(QStringLiteral("127.0.45.41"))));
  const DeviceItem d = store("-11", QStringLiteral("Lounge TV"), fake.host());
  openWindow();
  auto* page = qobject_cast<remotes::samsung::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageRemoteSamsung")));
  ASSERT_TRUE(page);
  ASSERT_TRUE(waitUntil([&] { return page->controller()->connectionState() == RemoteConnectionState::ready; }));
  EXPECT_EQ(page->scaffold()->titleLabel()->text(), d.tag);
  ASSERT_TRUE(page->scaffold()->pad());
  click(page->scaffold()->pad()->key(QStringLiteral("Home")));
  ASSERT_TRUE(waitUntil([&] { return fake.keyCodes() == QStringList{"KEY_HOME"}; }));
  EXPECT_TRUE(waitUntil([&] { return RemotePairStore::readPairToken(reloaded(d.id)) == fake.issuedToken; }));
  leave();
}

TEST_F(FamilyRoad, AStoredLgTvOpensFromItsTileRegistersAndSendsArrowsOverThePointerSocket) {
  LgTvFake fake;
  ASSERT_TRUE(fake.listen(QHostAddress(QStringLiteral("127.0.45.42"))));
  const DeviceItem d = store("-12", QStringLiteral("Den TV"), fake.host());
  openWindow();
  auto* page = qobject_cast<remotes::lg::MainPage*>(tapHomeTile(window(), d.tag, QStringLiteral("/MainPageRemoteLg")));
  ASSERT_TRUE(page);
  ASSERT_TRUE(waitUntil([&] { return page->controller()->connectionState() == RemoteConnectionState::ready; }));
  EXPECT_EQ(page->scaffold()->titleLabel()->text(), d.tag);
  EXPECT_EQ(fake.prompts, 1);
  ASSERT_TRUE(waitUntil([&] { return page->controller()->client()->pointerOpen(); }));
  ASSERT_TRUE(page->scaffold()->pad());
  click(page->scaffold()->pad()->key(QStringLiteral("Up")));
  ASSERT_TRUE(waitUntil([&] { return fake.buttons() == QStringList{"UP"}; }));
  EXPECT_TRUE(waitUntil([&] { return RemotePairStore::readClientKey(reloaded(d.id)) == fake.issuedKey; }));
  leave();
}

}  // namespace
}  // namespace brelo::test
