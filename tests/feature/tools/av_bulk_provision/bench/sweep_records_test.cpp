// The bench sweep records: identities read from units, the dispositions that
// need the installer, and the counts a whole sweep reports.
#include <gtest/gtest.h>

#include "feature/tools/av_bulk_provision/bench/sweep_records.h"

namespace brelo::avbp {
namespace sweep_records_test {

namespace {

TEST(SweepIdentity, TheKx861FactoryMacDecidesTheRoleWhateverTheZoneOrCase) {
  const Va861DeviceIdentity id = Va861DeviceIdentity::fromNetworkReading(
      QStringLiteral("127.0.190.9"), QStringLiteral("00:0B:78:00:60:02"), EndpointProductLine::kx861, std::nullopt,
      QStringLiteral("255.255.255.0"), IpPoolSweepZone::encoderPool);
  EXPECT_EQ(id.role, DeviceRole::decoder);
  EXPECT_EQ(id.model, EndpointModel::kx590);
  EXPECT_TRUE(id.isFactoryMac);
  EXPECT_TRUE(id.isRecognizedUnit);
  EXPECT_EQ(id.lanSettings.mac, QStringLiteral("00:0b:78:00:60:02"));

  // Even a given role gives way to the factory MAC of the other role.
  const Va861DeviceIdentity given = Va861DeviceIdentity::fromNetworkReading(
      QStringLiteral("127.0.190.9"), QStringLiteral("0:b:78:0:60:1"), EndpointProductLine::kx861, DeviceRole::decoder,
      QStringLiteral("255.255.255.0"), IpPoolSweepZone::decoderPool);
  EXPECT_EQ(given.role, DeviceRole::encoder);
  EXPECT_TRUE(given.isFactoryMac);
  EXPECT_EQ(given.lanSettings.mac, QStringLiteral("00:0b:78:00:60:01"));
}

TEST(SweepIdentity, RecognitionFollowsTheLinesVendorPrefix) {
  struct Case {
    EndpointProductLine line;
    const char* mac;
    bool recognised;
  };
  const Case cases[] = {
      {EndpointProductLine::kx755, "00:0b:78:12:34:56", false},
      {EndpointProductLine::kx755, "46:58:4E:12:34:56", true},
      {EndpointProductLine::kx861, "46:58:4e:12:34:56", false},
      {EndpointProductLine::kx861, "00:0b:78:12:34:56", true},
      // The prefix must be a whole group: "00:0b:789..." is not the vendor's.
      {EndpointProductLine::kx861, "00:0b:789:12:34:56", false},
      {EndpointProductLine::kx552tr, "00:0b:78:aa:bb:cc", true},
  };
  for (const Case& c : cases) {
    const Va861DeviceIdentity id = Va861DeviceIdentity::fromNetworkReading(
        QStringLiteral("127.0.190.4"), QString::fromLatin1(c.mac), c.line, std::nullopt,
        QStringLiteral("255.255.0.0"), IpPoolSweepZone::decoderPool);
    EXPECT_EQ(id.isRecognizedUnit, c.recognised) << c.mac;
    EXPECT_FALSE(id.isFactoryMac) << c.mac;
    EXPECT_EQ(id.role, DeviceRole::decoder) << c.mac;
    EXPECT_EQ(id.model, EndpointProductLineExt::modelFor(c.line, DeviceRole::decoder)) << c.mac;
    EXPECT_EQ(id.lanSettings.netmask, QStringLiteral("255.255.0.0"));
  }
}

TEST(SweepIdentity, AnUnreadableHttpHostTakesTheZonesRoleAndTheBlankMac) {
  const Va861DeviceIdentity id =
      Va861DeviceIdentity::unrecognizedHttp(EndpointProductLine::kx755, QStringLiteral("127.0.190.3"),
                                            IpPoolSweepZone::factoryEncoder);
  EXPECT_EQ(id.lanSettings, (kx515::Va861LanSettings{"127.0.190.3", "255.255.255.0", "00:00:00:00:00:00"}));
  EXPECT_EQ(id.role, DeviceRole::encoder);
  EXPECT_EQ(id.model, EndpointModel::kx709);
  EXPECT_FALSE(id.isRecognizedUnit);
  EXPECT_FALSE(id.isFactoryMac);
}

TEST(SweepRecords, OnlyTheUnexpectedDispositionsNeedActionAndCountAsConflicts) {
  IpPoolSweepResult result;
  int n = 0;
  for (SweepHostDisposition d : {SweepHostDisposition::dead, SweepHostDisposition::factoryPresent,
                                 SweepHostDisposition::inRegistry, SweepHostDisposition::acknowledged,
                                 SweepHostDisposition::unregisteredVa861, SweepHostDisposition::registryMacElsewhere,
                                 SweepHostDisposition::registryMacMismatch, SweepHostDisposition::foreignHost,
                                 SweepHostDisposition::unreadable}) {
    IpPoolSweepEntry e;
    e.ip = QStringLiteral("127.0.190.%1").arg(++n);
    e.alive = d != SweepHostDisposition::dead;
    e.disposition = d;
    result.entries << e;
  }
  QStringList needing;
  for (const IpPoolSweepEntry& e : result.actionableEntries())
    needing << SweepHostDispositionExt::shortLabel(e.disposition);
  EXPECT_EQ(needing, (QStringList{"not in job", "MAC at wrong IP", "MAC mismatch", "unknown host", "no details"}));
  EXPECT_EQ(result.conflictCount(), 5);
  EXPECT_EQ(result.aliveCount(), 8);
  EXPECT_EQ(result.aliveEntries().size(), 8);
  EXPECT_FALSE(result.factoryEncoderAlive());
}

TEST(SweepRecords, RegistryConflictsAndFactoryZonesCountAliveEntriesOnly) {
  IpPoolSweepResult result;
  IpPoolSweepEntry failedRow;
  failedRow.ip = QStringLiteral("127.0.190.11");
  failedRow.alive = true;
  failedRow.registryRole = DeviceRole::encoder;
  failedRow.registryStatus = ProvisioningStatus::failed;
  failedRow.disposition = SweepHostDisposition::inRegistry;
  IpPoolSweepEntry deadFailed = failedRow;
  deadFailed.ip = QStringLiteral("127.0.190.12");
  deadFailed.alive = false;
  IpPoolSweepEntry mismatch = failedRow;
  mismatch.ip = QStringLiteral("127.0.190.13");
  mismatch.registryStatus = ProvisioningStatus::provisioned;
  mismatch.disposition = SweepHostDisposition::registryMacMismatch;
  IpPoolSweepEntry fine = mismatch;
  fine.ip = QStringLiteral("127.0.190.14");
  fine.disposition = SweepHostDisposition::inRegistry;
  IpPoolSweepEntry factoryDead;
  factoryDead.ip = QStringLiteral("127.0.190.1");
  factoryDead.zone = IpPoolSweepZone::factoryEncoder;
  IpPoolSweepEntry factoryUp;
  factoryUp.ip = QStringLiteral("127.0.190.2");
  factoryUp.zone = IpPoolSweepZone::factoryDecoder;
  factoryUp.alive = true;
  result.entries = {factoryDead, factoryUp, failedRow, deadFailed, mismatch, fine};

  QStringList ips;
  for (const IpPoolSweepEntry& e : result.registryConflictEntries()) ips << e.ip;
  EXPECT_EQ(ips, (QStringList{"127.0.190.11", "127.0.190.13"}));
  EXPECT_FALSE(result.factoryEncoderAlive());
  EXPECT_TRUE(result.factoryDecoderAlive());
  EXPECT_EQ(result.vi794UnitCount(), 0);
}

TEST(SweepRecords, LabelsOfZones) {
  QStringList labels;
  for (IpPoolSweepZone z : {IpPoolSweepZone::factoryEncoder, IpPoolSweepZone::factoryDecoder,
                            IpPoolSweepZone::encoderPool, IpPoolSweepZone::decoderPool})
    labels << IpPoolSweepZoneExt::label(z);
  EXPECT_EQ(labels, (QStringList{"Factory encoder", "Factory decoder", "Encoder pool", "Decoder pool"}));
  EXPECT_EQ(SweepHostDispositionExt::shortLabel(SweepHostDisposition::dead), QStringLiteral("offline"));
}

}  // namespace
}  // namespace sweep_records_test
}  // namespace brelo::avbp
