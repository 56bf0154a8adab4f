// The bench subnet map: the stage of each cell from the registry, the last
// sweep and the live bench automation, with its hint and pulse.
#include <gtest/gtest.h>

#include "bench_job_fixture.h"
#include "feature/tools/av_bulk_provision/bench/bench_subnet_map.h"
#include "feature/tools/av_bulk_provision/bench/sweep_ui_labels.h"

namespace brelo::avbp {
namespace bench_subnet_map_test {

namespace {

using test::benchIp;
using test::benchJob;
using test::registryRow;
using S = BenchStage;
using D = SweepHostDisposition;

class BenchMapTest : public ::testing::Test {
 protected:
  void SetUp() override { m_job.emplace(benchJob(EndpointProductLine::kx861)); }
  void TearDown() override { DefaultIdentities::resetForTests(); }

  static IpPoolSweepEntry entry(const QString& ip, bool alive, D disposition = D::dead) {
    IpPoolSweepEntry e;
    e.ip = ip;
    e.alive = alive;
    e.disposition = disposition;
    return e;
  }
  BenchMapCell cellAt(const BenchSubnetMapModel& model, const QString& ip) const {
    for (const BenchMapCell& c : model.allCells())
      if (c.ip == ip) return c;
    ADD_FAILURE() << "no cell " << ip.toStdString();
    return {};
  }
  BenchSubnetMapModel build(const BenchLiveContext& live, const std::optional<IpPoolSweepResult>& sweep = std::nullopt) {
    return BenchLiveMapBuilder::build(*m_job, live, sweep);
  }
  static IpPoolSweepResult sweepOf(QList<IpPoolSweepEntry> entries) {
    IpPoolSweepResult r;
    r.sweptAt = QDateTime(QDate(2026, 12, 17), QTime(6, 0));
    r.entries = std::move(entries);
    return r;
  }

  std::optional<ProvisionJob> m_job;
};

TEST_F(BenchMapTest, WithNothingKnownEveryCellIsEmptyInItsBand) {
  const BenchSubnetMapModel model = build(BenchLiveContext{});
  EXPECT_EQ(model.factoryEncoderCells.size(), 1);
  EXPECT_EQ(model.factoryDecoderCells.size(), 1);
  EXPECT_EQ(model.encoderPoolCells.size(), 10);
  EXPECT_EQ(model.decoderPoolCells.size(), 10);
  EXPECT_FALSE(model.live);
  EXPECT_FALSE(model.sweptAt);
  const QList<BenchMapCell> all = model.allCells();
  ASSERT_EQ(all.size(), 22);
  EXPECT_EQ(all[0].ip, benchIp(55));  // the bands in order, targets in order within each
  EXPECT_EQ(all[1].ip, benchIp(56));
  EXPECT_EQ(all[2].ip, benchIp(1));
  EXPECT_EQ(all[12].ip, benchIp(11));
  for (const BenchMapCell& c : all) {
    EXPECT_EQ(c.stage, S::empty) << c.ip.toStdString();
    EXPECT_FALSE(c.pulse);
  }
  EXPECT_EQ(all[0].hint, QStringLiteral("No unit at factory"));
  EXPECT_EQ(all[2].hint, QStringLiteral("Free"));
  EXPECT_EQ(all[2].lastOctet, 1);
  EXPECT_EQ(model.factoryEncoderCells[0].lastOctet, 55);
}

TEST_F(BenchMapTest, AddressesTheRunningSweepHasNotReportedAreStaleExceptFactoryCellsWhilePolling) {
  BenchLiveContext live;
  live.phase = BenchAutoPhase::polling;
  live.sweepRunning = true;
  const BenchSubnetMapModel model = build(live, sweepOf({entry(benchIp(2), false)}));
  EXPECT_EQ(cellAt(model, benchIp(1)).stage, S::sweepStale);
  EXPECT_EQ(cellAt(model, benchIp(1)).hint, QStringLiteral("Run subnet sweep for reachability"));
  EXPECT_EQ(cellAt(model, benchIp(2)).stage, S::empty);  // reported dead
  EXPECT_EQ(cellAt(model, benchIp(55)).stage, S::empty);
  ASSERT_TRUE(model.live);
  EXPECT_EQ(model.live->phase, BenchAutoPhase::polling);
  EXPECT_EQ(model.sweptAt, QDateTime(QDate(2026, 12, 17), QTime(6, 0)));

  live.phase = BenchAutoPhase::detected;
  EXPECT_EQ(cellAt(build(live, sweepOf({})), benchIp(55)).stage, S::sweepStale);
}

TEST_F(BenchMapTest, RegistryRowsComeBeforeTheSweepAndAFailedRowBeforeEverything) {
  DeviceRegistryEntry failed = registryRow("f", DeviceRole::encoder, benchIp(55), std::nullopt, ProvisioningStatus::failed);
  failed.lastError = QStringLiteral("No answer at new IP");
  m_job->registry = {
      registryRow("v", DeviceRole::encoder, benchIp(3), std::nullopt, ProvisioningStatus::verified),
      registryRow("p", DeviceRole::decoder, benchIp(12), std::nullopt, ProvisioningStatus::provisioned),
      registryRow("x", DeviceRole::decoder, benchIp(13), std::nullopt, ProvisioningStatus::failed),
      failed,
  };
  BenchLiveContext live;
  live.phase = BenchAutoPhase::provisioning;
  live.lanesInFlight = {DeviceRole::encoder};
  live.encoderLaneFactoryIp = benchIp(55);
  const BenchSubnetMapModel model = build(live, sweepOf({entry(benchIp(3), false), entry(benchIp(12), false)}));
  const BenchMapCell verified = cellAt(model, benchIp(3));
  EXPECT_EQ(verified.stage, S::verified);  // dead on the last sweep, still verified
  EXPECT_EQ(verified.hint, QStringLiteral("encoder · verified"));
  EXPECT_EQ(verified.registryRole, DeviceRole::encoder);
  EXPECT_EQ(cellAt(model, benchIp(12)).hint, QStringLiteral("decoder · provisioned"));
  EXPECT_EQ(cellAt(model, benchIp(13)).hint, QStringLiteral("Provisioning failed"));
  const BenchMapCell lane = cellAt(model, benchIp(55));
  EXPECT_EQ(lane.stage, S::failed);
  EXPECT_EQ(lane.hint, QStringLiteral("No answer at new IP"));
  EXPECT_FALSE(lane.pulse);
}

TEST_F(BenchMapTest, TheLiveBenchAutomationMarksTheAddressesItWorksOn) {
  BenchLiveContext live;
  live.phase = BenchAutoPhase::provisioning;
  live.lanesInFlight = {DeviceRole::encoder};
  live.encoderLaneFactoryIp = benchIp(55);
  live.decoderConfirmIp = benchIp(14);
  BenchSubnetMapModel model = build(live);
  EXPECT_EQ(cellAt(model, benchIp(55)).stage, S::factoryProvisioning);
  EXPECT_EQ(cellAt(model, benchIp(55)).hint, QStringLiteral("Applying network settings…"));
  EXPECT_TRUE(cellAt(model, benchIp(55)).pulse);
  EXPECT_EQ(cellAt(model, benchIp(14)).stage, S::changing);
  EXPECT_EQ(cellAt(model, benchIp(14)).hint, QStringLiteral("Waiting for device at assigned IP (~25s)"));
  EXPECT_TRUE(cellAt(model, benchIp(14)).pulse);

  live.errorPaused = true;
  live.phase = BenchAutoPhase::error;
  EXPECT_EQ(cellAt(build(live), benchIp(14)).stage, S::errorPaused);
  EXPECT_EQ(cellAt(build(live), benchIp(14)).hint, QStringLiteral("Paused — remove, retry, or resume bench auto"));

  BenchLiveContext adHoc;
  adHoc.phase = BenchAutoPhase::detected;
  adHoc.adHocRole = DeviceRole::decoder;
  model = build(adHoc);
  // Set, the ad hoc role makes its factory address a work target, which rule 3 takes.
  EXPECT_EQ(cellAt(model, benchIp(56)).stage, S::factoryProvisioning);

  BenchLiveContext detected;
  detected.phase = BenchAutoPhase::partialDetect;
  detected.decoderLaneFactoryIp = benchIp(56);
  EXPECT_EQ(cellAt(build(detected), benchIp(56)).stage, S::factoryDetected);
  EXPECT_EQ(cellAt(build(detected), benchIp(56)).hint, QStringLiteral("Detected — ready to provision"));
  EXPECT_EQ(cellAt(build(detected), benchIp(55)).stage, S::empty);

  BenchLiveContext cooling;
  cooling.phase = BenchAutoPhase::waitingForSwap;
  cooling.encoderCooling = true;
  EXPECT_EQ(cellAt(build(cooling), benchIp(55)).stage, S::changing);
  EXPECT_EQ(cellAt(build(cooling), benchIp(55)).hint, QStringLiteral("Waiting at new IP / settling"));
  EXPECT_EQ(cellAt(build(cooling), benchIp(2)).stage, S::empty);  // pool cells take the decoder lane's cooling
}

TEST_F(BenchMapTest, SweepFindingsShowAsConflictsUnlessTheAddressIsBeingConfirmed) {
  IpPoolSweepEntry unknown = entry(benchIp(2), true, D::foreignHost);
  IpPoolSweepEntry unit = entry(benchIp(4), true, D::unregisteredVa861);
  unit.identity = Va861DeviceIdentity({benchIp(9), "255.255.255.0", "00:0b:78:00:60:02"}, DeviceRole::decoder,
                                      EndpointModel::kx590, true, true);
  IpPoolSweepEntry bare = entry(benchIp(5), true, D::unregisteredVa861);
  IpPoolSweepEntry factory = entry(benchIp(55), true, D::factoryPresent);
  IpPoolSweepEntry ack = entry(benchIp(6), true, D::acknowledged);
  IpPoolSweepEntry elsewhere = entry(benchIp(7), true, D::registryMacElsewhere);
  IpPoolSweepEntry mismatch = entry(benchIp(8), true, D::registryMacMismatch);
  IpPoolSweepEntry held = entry(benchIp(9), true, D::inRegistry);
  held.registryRole = DeviceRole::encoder;
  held.registryStatus = ProvisioningStatus::provisioning;
  IpPoolSweepEntry heldPending = entry(benchIp(10), true, D::inRegistry);
  heldPending.registryRole = DeviceRole::encoder;
  heldPending.registryStatus = ProvisioningStatus::pending;
  const IpPoolSweepResult sweep = sweepOf({factory, unknown, unit, bare, ack, elsewhere, mismatch, held, heldPending});

  BenchLiveContext polling;
  polling.phase = BenchAutoPhase::polling;
  polling.encoderConfirmIp = benchIp(2);
  BenchSubnetMapModel model = build(polling, sweep);
  // Being confirmed: the disposition rule is skipped, reachability makes it a conflict.
  EXPECT_EQ(cellAt(model, benchIp(2)).stage, S::conflict);
  EXPECT_EQ(cellAt(model, benchIp(2)).hint, QStringLiteral("unknown host"));
  EXPECT_FALSE(cellAt(model, benchIp(2)).pulse);
  EXPECT_EQ(cellAt(model, benchIp(4)).stage, S::identified);
  EXPECT_EQ(cellAt(model, benchIp(4)).hint,
            QStringLiteral("Decoder · MAC 00:0b:78:00:60:02 · reports 127.0.190.9 · factory MAC"));
  EXPECT_EQ(cellAt(model, benchIp(5)).hint, QStringLiteral("Recognized device — not in registry"));
  EXPECT_EQ(cellAt(model, benchIp(55)).stage, S::factoryOnline);
  EXPECT_EQ(cellAt(model, benchIp(55)).hint, QStringLiteral("Factory detect IP — unit present"));
  EXPECT_EQ(cellAt(model, benchIp(6)).stage, S::acknowledged);
  EXPECT_EQ(cellAt(model, benchIp(6)).hint, QStringLiteral("Acknowledged bench host"));
  EXPECT_EQ(cellAt(model, benchIp(7)).stage, S::changing);
  EXPECT_TRUE(cellAt(model, benchIp(7)).pulse);
  EXPECT_EQ(cellAt(model, benchIp(8)).stage, S::failed);
  EXPECT_EQ(cellAt(model, benchIp(9)).stage, S::changing);  // the status the sweep recorded
  EXPECT_EQ(cellAt(model, benchIp(10)).stage, S::provisioned);
  EXPECT_FALSE(cellAt(model, benchIp(10)).hint);  // no registry row today

  // Once the lane confirms there while provisioning, the cell waits and pulses.
  BenchLiveContext provisioning = polling;
  provisioning.phase = BenchAutoPhase::provisioning;
  const BenchMapCell confirming = cellAt(build(provisioning, sweep), benchIp(2));
  EXPECT_EQ(confirming.stage, S::changing);
  EXPECT_TRUE(confirming.pulse);

  // Not being confirmed: the disposition decides.
  EXPECT_EQ(cellAt(build(BenchLiveContext{}, sweep), benchIp(2)).stage, S::conflict);
  EXPECT_EQ(cellAt(build(BenchLiveContext{}, sweepOf({entry(benchIp(3), true, D::inRegistry)})), benchIp(3)).hint,
            QStringLiteral("in job"));
}

TEST_F(BenchMapTest, SuccessCountsTakePoolCellsThatAreProvisionedOrVerified) {
  m_job->registry = {
      registryRow("a", DeviceRole::encoder, benchIp(1), std::nullopt, ProvisioningStatus::provisioned),
      registryRow("b", DeviceRole::encoder, benchIp(2), std::nullopt, ProvisioningStatus::verified),
      registryRow("c", DeviceRole::encoder, benchIp(3), std::nullopt, ProvisioningStatus::failed),
      registryRow("d", DeviceRole::encoder, benchIp(55), std::nullopt, ProvisioningStatus::provisioned),
      registryRow("e", DeviceRole::decoder, benchIp(11), std::nullopt, ProvisioningStatus::verified),
  };
  const BenchSubnetMapModel model = build(BenchLiveContext{});
  EXPECT_EQ(cellAt(model, benchIp(55)).stage, S::provisioned);
  EXPECT_EQ(model.encoderSuccessCount(), 2);
  EXPECT_EQ(model.decoderSuccessCount(), 1);
}

TEST(SweepUiLabels, IdentityLineNamesTheRoleMacAndOnlyTheFactsThatDiffer) {
  const Va861DeviceIdentity plain({QStringLiteral("127.0.190.4"), "255.255.255.0", "00:0b:78:00:00:04"},
                                  DeviceRole::encoder, EndpointModel::kx515, false, true);
  EXPECT_EQ(SweepUiLabels::identityLine(plain, QStringLiteral("127.0.190.4")), QStringLiteral("Encoder · MAC 00:0b:78:00:00:04"));
}

}  // namespace
}  // namespace bench_subnet_map_test
}  // namespace brelo::avbp
