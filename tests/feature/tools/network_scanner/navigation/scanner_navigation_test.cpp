#include "feature/tools/network_scanner/navigation/scanner_navigation.h"

#include <gtest/gtest.h>

#include "data/device_data.h"
#include "support/fake_app_shell.h"
#include "support/test_support.h"

namespace brelo::network_scanner {
namespace scanner_navigation_test {

namespace {

using brelo::test::run;

class ScannerNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
  }
  void TearDown() override { DeviceData::resetForTests(); }
  brelo::test::TempAppDirs dirs;
};

ProductItem product(const char* addActivity) {
  ProductItem p;
  p.id = 5;
  p.kxId = QStringLiteral("709");
  p.modelName = QStringLiteral("KX-709");
  p.displayName = QStringLiteral("AV-over-IP transmitter/receiver");
  p.addActivity = QString::fromLatin1(addActivity);
  return p;
}

TEST_F(ScannerNavigationTest, AddEditorGetsAnUnsavedRecordWithTheTrimmedTag) {
  ScannedHostInit init;
  init.tag = QStringLiteral("  Rack 1 ");
  init.password = QStringLiteral("pw");
  ScannedHost host(QStringLiteral("192.168.1.11"), init);
  brelo::test::FakeAppShell shell;
  shell.autoClose = true;
  ScannerNavigation::openAddDeviceEditor(host, product("AddEditPage"));
  ASSERT_EQ(shell.pushes.size(), 1);
  EXPECT_EQ(normalizedRouteName(shell.pushes[0].name), QStringLiteral("/AddEditPage"));
  const RouteArgs& a = shell.pushes[0].args;
  ASSERT_TRUE(a.item);
  EXPECT_EQ(a.item->id, -1);
  EXPECT_EQ(a.item->tag, QStringLiteral("Rack 1"));
  EXPECT_EQ(a.item->ipaddr, QStringLiteral("192.168.1.11"));
  EXPECT_EQ(a.item->password, QStringLiteral("pw"));
  EXPECT_EQ(a.item->listorder, 0);
  EXPECT_EQ(a.mode, QStringLiteral("add"));
  EXPECT_EQ(a.hasPass, true);
  EXPECT_EQ(a.product->kxId, QStringLiteral("709"));
  EXPECT_TRUE(DeviceData::allDevices().isEmpty());
  EXPECT_FALSE(host.isInDeviceList());
}

TEST_F(ScannerNavigationTest, NopassRoutesAndListOrderAfterStoredDevices) {
  DeviceItem stored;
  stored.tag = QStringLiteral("A");
  stored.ipaddr = QStringLiteral("127.0.0.2");
  stored.modelid = 5;
  ASSERT_TRUE(run(DeviceData::insertDevice(stored)));
  const int next = DeviceData::allDevices().first().listorder + 1;
  const RouteArgs a = ScannerNavigation::addDeviceEditorArgs(ScannedHost(QStringLiteral("127.0.0.3")), product("AddEditPageNopass"));
  EXPECT_EQ(a.hasPass, false);
  EXPECT_EQ(a.item->listorder, next);
}

TEST_F(ScannerNavigationTest, ProvisioningGetsTheSwitchAddress) {
  brelo::test::FakeAppShell shell;
  shell.autoClose = true;
  ScannerNavigation::openAvBulkProvision(QStringLiteral("127.0.0.9"));
  ASSERT_EQ(shell.pushes.size(), 1);
  EXPECT_EQ(shell.pushes[0].name, QStringLiteral("/tools/av-bulk-provision"));
  EXPECT_EQ(shell.pushes[0].args.extra, (QVariantMap{{QStringLiteral("switchIp"), QStringLiteral("127.0.0.9")}}));
}

}  // namespace
}  // namespace scanner_navigation_test
}  // namespace brelo::network_scanner
