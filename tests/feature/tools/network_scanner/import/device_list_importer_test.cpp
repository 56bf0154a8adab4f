#include "feature/tools/network_scanner/import/device_list_importer.h"

#include <gtest/gtest.h>

#include "data/device_data.h"
#include "data/device_list_order.h"
#include "support/test_support.h"

namespace brelo::network_scanner {
namespace device_list_importer_test {

namespace {

using brelo::test::run;
using brelo::test::TempAppDirs;

ProductItem product709() {
  ProductItem p;
  p.id = 5;
  p.kxId = QStringLiteral("709");
  p.modelName = QStringLiteral("KX-709");
  p.displayName = QStringLiteral("AV-over-IP transmitter/receiver");
  return p;
}

ScannedHostPtr importable(const QString& ip, const QString& tag) {
  ScannedHostInit init;
  init.state = ScannedHostState::alive;
  init.tag = tag;
  init.password = QStringLiteral("pw");
  auto h = std::make_shared<ScannedHost>(ip, init);
  h->managed = true;
  h->productId = 5;
  return h;
}

class DeviceListImporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
    DeviceItem stored;
    stored.tag = QStringLiteral("Rack");
    stored.ipaddr = QStringLiteral("127.0.0.50");
    stored.kxId = QStringLiteral("709");
    stored.modelid = 5;
    stored.listorder = 4;
    ASSERT_TRUE(run(DeviceData::insertDevice(stored)));
  }
  void TearDown() override { DeviceData::resetForTests(); }

  TempAppDirs dirs;
};

TEST_F(DeviceListImporterTest, ValidateTagAndIp) {
  const QList<DeviceItem> devices = DeviceData::allDevices();
  EXPECT_EQ(DeviceListImporter::validateTag(QStringLiteral("   "), devices), QStringLiteral("Tag is required"));
  EXPECT_EQ(DeviceListImporter::validateTag(QStringLiteral(" Rack "), devices), QStringLiteral("Tag \"Rack\" already exists"));
  EXPECT_FALSE(DeviceListImporter::validateTag(QStringLiteral("rack"), devices));
  EXPECT_EQ(DeviceListImporter::validateIp(QStringLiteral("127.0.0.50"), devices),
            QStringLiteral("IP 127.0.0.50 is already in your device list (Rack)"));
  EXPECT_FALSE(DeviceListImporter::validateIp(QStringLiteral("127.0.0.5"), devices));
}

TEST_F(DeviceListImporterTest, BuildDeviceItemTakesHostAndProduct) {
  auto h = importable(QStringLiteral("127.0.0.9"), QStringLiteral("  Left  "));
  const DeviceItem d = DeviceListImporter::buildDeviceItem(*h, 7, product709());
  EXPECT_EQ(d.id, -1);
  EXPECT_EQ(d.modelid, 5);
  EXPECT_EQ(d.kxId, QStringLiteral("709"));
  EXPECT_EQ(d.displayName, QStringLiteral("AV-over-IP transmitter/receiver"));
  EXPECT_EQ(d.tag, QStringLiteral("Left"));
  EXPECT_EQ(d.ipaddr, QStringLiteral("127.0.0.9"));
  EXPECT_EQ(d.username, QStringLiteral("admin"));
  EXPECT_EQ(d.password, QStringLiteral("pw"));
  EXPECT_EQ(d.listorder, 7);
  EXPECT_TRUE(d.data.isEmpty() && d.layoutData.isEmpty() && d.modenamelist.isEmpty());
}

TEST_F(DeviceListImporterTest, ImportsSkipsAndRefusesInDraftOrder) {
  auto notMarked = importable(QStringLiteral("127.0.0.20"), QStringLiteral("A"));
  notMarked->managed = false;
  auto stale = importable(QStringLiteral("127.0.0.21"), QStringLiteral("B"));
  stale->stale = true;
  auto noProduct = importable(QStringLiteral("127.0.0.22"), QStringLiteral("C"));
  noProduct->productId.reset();
  auto blankTag = importable(QStringLiteral("127.0.0.23"), QStringLiteral("  "));
  auto silent = importable(QStringLiteral("127.0.0.24"), QStringLiteral("D"));
  silent->state = ScannedHostState::unreachable;
  auto first = importable(QStringLiteral("127.0.0.30"), QStringLiteral("One"));
  auto sameIp = importable(QStringLiteral("127.0.0.30"), QStringLiteral("Two"));
  auto usedIp = importable(QStringLiteral("127.0.0.50"), QStringLiteral("Three"));
  auto bothTaken = importable(QStringLiteral("127.0.0.50"), QStringLiteral("Rack"));
  auto second = importable(QStringLiteral("127.0.0.31"), QStringLiteral("Four"));
  QList<DeviceImportDraft> drafts;
  for (const auto& h : {notMarked, stale, noProduct, blankTag, silent, first, sameIp, usedIp, bothTaken, second})
    drafts << DeviceImportDraft{h, product709()};
  const int next = DeviceListOrder::nextListOrder(DeviceData::allDevices());
  const DeviceImportResult r = run(DeviceListImporter::importDrafts(drafts));
  EXPECT_EQ(r.imported, 2);
  EXPECT_EQ(r.skipped, 5);
  EXPECT_EQ(r.failed, 3);
  EXPECT_EQ(r.errors, (QStringList{QStringLiteral("127.0.0.30: IP 127.0.0.30 is already in your device list (One)"),
                                   QStringLiteral("127.0.0.50: IP 127.0.0.50 is already in your device list (Rack)"),
                                   QStringLiteral("127.0.0.50: Tag \"Rack\" already exists")}));
  // Consecutive list orders after the stored record's.
  QMap<QString, int> orders;
  for (const DeviceItem& d : DeviceData::allDevices()) orders[d.tag] = d.listorder;
  EXPECT_EQ(orders.value(QStringLiteral("One")), next);
  EXPECT_EQ(orders.value(QStringLiteral("Four")), next + 1);
  EXPECT_EQ(DeviceData::allDevices().size(), 3);
}

TEST_F(DeviceListImporterTest, ARefusingStoreCountsAsFailedToSave) {
  DeviceData::resetForTests();  // no box open: the store keeps nothing
  const DeviceImportResult r =
      run(DeviceListImporter::importDrafts({DeviceImportDraft{importable(QStringLiteral("127.0.0.40"), QStringLiteral("X")), product709()}}));
  EXPECT_EQ(r.imported, 0);
  EXPECT_EQ(r.failed, 1);
  EXPECT_EQ(r.errors, QStringList{QStringLiteral("127.0.0.40: failed to save device")});
}

}  // namespace
}  // namespace device_list_importer_test
}  // namespace brelo::network_scanner
