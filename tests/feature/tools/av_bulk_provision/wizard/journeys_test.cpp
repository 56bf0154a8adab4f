// Device journeys: stages from the registry, the plan-driven list and its
// fall-backs, the labels, and the controller's cache of them.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "feature/tools/av_bulk_provision/wizard/device_journeys.h"
#include "state_fixture.h"
#include "wizard_clock.h"

namespace brelo::avbp {
namespace journeys_test {

namespace {

using test::row;
constexpr auto E = PortPlanRole::encoder;
constexpr auto D = PortPlanRole::decoder;
constexpr auto S = PortPlanRole::skip;

TEST(DeviceJourneys, RegistryStatusGivesTheStageAndVerifiedBecomesSavedAfterSaveToBoot) {
  struct Case {
    ProvisioningStatus status;
    bool savedToBoot;
    DeviceJourneyStage stage;
  };
  const Case cases[] = {
      {ProvisioningStatus::provisioning, false, DeviceJourneyStage::provisioning},
      {ProvisioningStatus::provisioned, false, DeviceJourneyStage::provisioned},
      {ProvisioningStatus::provisioned, true, DeviceJourneyStage::provisioned},
      {ProvisioningStatus::verified, false, DeviceJourneyStage::verified},
      {ProvisioningStatus::verified, true, DeviceJourneyStage::saved},
      {ProvisioningStatus::failed, true, DeviceJourneyStage::failed},
      {ProvisioningStatus::pending, false, DeviceJourneyStage::planned},
      {ProvisioningStatus::reset, false, DeviceJourneyStage::planned},
      {ProvisioningStatus::skipped, false, DeviceJourneyStage::planned},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(enumName(c.status).toStdString() + (c.savedToBoot ? " saved" : ""));
    // The same row once through the plan and once through the registry alone.
    ProvisionJob planned = test::switchJob({E});
    ProvisionJob adHoc = test::manualJob();
    for (ProvisionJob* job : {&planned, &adHoc}) {
      job->savedToBoot = c.savedToBoot;
      job->registry = {row(1, DeviceRole::encoder, c.status, test::loIp(40, 1))};
      const QList<DeviceJourneyView> j = buildDeviceJourneys(*job, std::nullopt, false);
      ASSERT_EQ(j.size(), 1);
      EXPECT_EQ(j[0].stage, c.stage);
    }
  }
}

TEST(DeviceJourneys, PlanJourneysTakeTheLastRegistryRowOfTheirPortAndTheStepForTheRest) {
  ProvisionJob job = test::switchJob({E, D, E});
  DeviceRegistryEntry first = row(1, DeviceRole::encoder, ProvisioningStatus::failed, test::loIp(40, 9));
  first.lastError = QStringLiteral("Device not detected");
  DeviceRegistryEntry second = row(1, DeviceRole::encoder, ProvisioningStatus::provisioned, test::loIp(40, 1));
  second.assignedMac = QStringLiteral("00:0b:78:00:00:0b");
  second.vlanAfter = 1;
  second.encoderIndex = 1;
  job.registry = {first, second};

  const QList<DeviceJourneyView> j = buildDeviceJourneys(job, std::nullopt, false);
  ASSERT_EQ(j.size(), 3);
  EXPECT_EQ(j[0].port, 1);
  EXPECT_EQ(j[0].stage, DeviceJourneyStage::provisioned);
  EXPECT_EQ(j[0].assignedIp, test::loIp(40, 1));
  EXPECT_EQ(j[0].assignedMac, QStringLiteral("00:0b:78:00:00:0b"));
  EXPECT_EQ(j[0].lastError, std::nullopt);
  // Ports without a row take what the run would do.
  EXPECT_EQ(j[1].port, 2);
  EXPECT_EQ(j[1].role, DeviceRole::decoder);
  EXPECT_EQ(j[1].stage, DeviceJourneyStage::planned);
  EXPECT_EQ(j[1].encoderIndex, std::nullopt);
  EXPECT_EQ(j[1].assignedIp, std::nullopt);
  EXPECT_EQ(j[2].port, 3);
  EXPECT_EQ(j[2].encoderIndex, 2);
  EXPECT_FALSE(j[2].plannedIp.value_or(QString()).isEmpty());
  // Every plan journey carries the planned address, rows or not.
  for (const DeviceJourneyView& v : j) EXPECT_TRUE(v.plannedIp.has_value());
}

TEST(DeviceJourneys, ThePortTheRunWorksOnIsWorkingOnlyWhileTheRunGoesOn) {
  const ProvisionJob job = test::switchJob({E, D});
  EXPECT_EQ(buildDeviceJourneys(job, 2, true)[1].stage, DeviceJourneyStage::provisioning);
  EXPECT_EQ(buildDeviceJourneys(job, 2, true)[0].stage, DeviceJourneyStage::planned);
  EXPECT_EQ(buildDeviceJourneys(job, 2, false)[1].stage, DeviceJourneyStage::planned);
  EXPECT_EQ(buildDeviceJourneys(job, std::nullopt, true)[1].stage, DeviceJourneyStage::planned);
}

TEST(DeviceJourneys, WithAnActivePlanOnlyItsPortsAreListedAndACriticalPortIsLeftOut) {
  ProvisionJob job = test::switchJob({E, S, D});
  // Port 3 was made critical after its role was set: the run never touches it.
  job.criticalPorts = {3, 47, 48};
  job.registry = {row(2, DeviceRole::encoder, ProvisioningStatus::provisioned, test::loIp(40, 2)),
                  row(1, DeviceRole::encoder, ProvisioningStatus::verified, test::loIp(40, 1))};
  const QList<DeviceJourneyView> j = buildDeviceJourneys(job, std::nullopt, false);
  ASSERT_EQ(j.size(), 1);
  EXPECT_EQ(j[0].port, 1);
  EXPECT_EQ(j[0].stage, DeviceJourneyStage::verified);
}

TEST(DeviceJourneys, RegistryJourneysListEncodersFirstEachByPortWithoutPlannedAddresses) {
  ProvisionJob job = test::manualJob();
  job.registry = {row(3, DeviceRole::decoder, ProvisioningStatus::provisioned, test::loIp(41, 1)),
                  row(4, DeviceRole::encoder, ProvisioningStatus::provisioned, test::loIp(40, 2)),
                  row(1, DeviceRole::decoder, ProvisioningStatus::failed),
                  row(2, DeviceRole::encoder, ProvisioningStatus::verified, test::loIp(40, 1))};
  job.registry[1].vlanAfter = 104;
  job.registry[1].encoderIndex = 2;
  const QList<DeviceJourneyView> j = buildDeviceJourneys(job, 4, true);
  ASSERT_EQ(j.size(), 4);
  const QList<std::pair<DeviceRole, int>> order{
      {DeviceRole::encoder, 2}, {DeviceRole::encoder, 4}, {DeviceRole::decoder, 1}, {DeviceRole::decoder, 3}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(j[i].role, order[i].first) << i;
    EXPECT_EQ(j[i].port, order[i].second) << i;
    EXPECT_EQ(j[i].plannedIp, std::nullopt) << i;
  }
  EXPECT_EQ(j[1].vlan, 104);
  EXPECT_EQ(j[1].encoderIndex, 2);
  EXPECT_TRUE(buildDeviceJourneys(test::manualJob(), std::nullopt, false).isEmpty());
}

TEST(DeviceJourneys, APlanItsPoolCannotServeFallsBackToTheRegistry) {
  ProvisionJob job = test::switchJob({E, E, E});
  job.dryRun = true;  // every step takes a fresh pool address
  job.ipPools.encoderEnd = job.ipPools.encoderStart;
  job.registry = {row(9, DeviceRole::encoder, ProvisioningStatus::provisioned, test::loIp(40, 1))};
  const QList<DeviceJourneyView> j = buildDeviceJourneys(job, std::nullopt, false);
  ASSERT_EQ(j.size(), 1);
  EXPECT_EQ(j[0].port, 9);
  EXPECT_EQ(j[0].plannedIp, std::nullopt);
}

TEST(DeviceJourneys, PoolsThatDoNotValidateNeverBreakTheJourneyList) {
  struct Case {
    const char* name;
    QString start;
    QString end;
    bool planned;  // the plan journeys still build
  };
  const Case cases[] = {
      {"impossible octet", test::loIp(40, 1), "127.0.40.300", false},
      {"not an address", "encoders", test::loIp(40, 9), false},
      {"reversed", test::loIp(40, 9), test::loIp(40, 1), false},
      {"wider than the engine walks", "127.0.0.1", "127.0.255.255", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    test::WizardClock clock;
    AvBulkProvisionController c(clock.apply());
    c.job = test::switchJob({E, D});
    c.job.registry = {row(2, DeviceRole::decoder, ProvisioningStatus::failed)};
    // The setup edit takes the pools as typed; the journeys follow at once.
    c.setIpPools(IpPoolConfig{k.start, k.end, test::loIp(41, 1), test::loIp(41, 9)});
    const QList<DeviceJourneyView>& j = c.deviceJourneys();
    if (k.planned) {
      ASSERT_EQ(j.size(), 2);
      EXPECT_EQ(j[0].plannedIp, QStringLiteral("127.0.0.1"));
      EXPECT_EQ(j[1].stage, DeviceJourneyStage::failed);
    } else {
      ASSERT_EQ(j.size(), 1);
      EXPECT_EQ(j[0].port, 2);
      EXPECT_EQ(j[0].plannedIp, std::nullopt);
    }
  }
}

TEST(DeviceJourneys, CountsHoldEveryStage) {
  ProvisionJob job = test::manualJob();
  job.registry = {row(1, DeviceRole::encoder, ProvisioningStatus::failed),
                  row(2, DeviceRole::encoder, ProvisioningStatus::failed),
                  row(3, DeviceRole::decoder, ProvisioningStatus::provisioned)};
  const DeviceJourneyStageCounts counts = countByStage(buildDeviceJourneys(job, std::nullopt, false));
  ASSERT_EQ(counts.size(), 6u);
  EXPECT_EQ(counts.at(DeviceJourneyStage::failed), 2);
  EXPECT_EQ(counts.at(DeviceJourneyStage::provisioned), 1);
  EXPECT_EQ(counts.at(DeviceJourneyStage::saved), 0);
  EXPECT_EQ(countByStage({}).size(), 6u);
}

TEST(DeviceJourneys, StageLabelsInPipelineOrder) {
  QStringList labels;
  for (DeviceJourneyStage s : DeviceJourneyStageExt::all()) labels << DeviceJourneyStageExt::label(s);
  EXPECT_EQ(labels, (QStringList{"Planned", "Working", "Provisioned", "Verified", "Saved", "Failed"}));
}

TEST(DeviceJourneyLabels, RoleTitleAndVlanLabel) {
  DeviceJourneyView encoder;
  encoder.port = 5;
  encoder.encoderIndex = 2;
  EXPECT_EQ(encoder.roleTitle(false), QStringLiteral("Encoder #2"));
  EXPECT_EQ(encoder.roleTitle(true), QStringLiteral("Encoder #5"));
  DeviceJourneyView decoder;
  decoder.role = DeviceRole::decoder;
  decoder.port = 7;
  EXPECT_EQ(decoder.roleTitle(false), QStringLiteral("Decoder #7"));

  const std::pair<int, const char*> vlans[] = {{7, "007"}, {0, "000"}, {42, "042"}, {103, "103"}, {1200, "1200"}};
  for (const auto& [vlan, label] : vlans) {
    DeviceJourneyView v;
    v.vlan = vlan;
    EXPECT_EQ(v.vlanLabel(), QString::fromLatin1(label)) << vlan;
  }
}

TEST(DeviceJourneyLabels, NetworkSubtitleShowsVlanOnlyForEncodersUnderSwitchVlanRouting) {
  ProvisionJob vlanRouted = test::manualJob(EndpointProductLine::kx755);
  vlanRouted.routingMode = RoutingMode::switchBasedRouting;
  const ProvisionJob plain = test::manualJob(EndpointProductLine::kx755);
  const ProvisionJob otherLine = [] {
    ProvisionJob j = test::manualJob(EndpointProductLine::kx861);
    j.routingMode = RoutingMode::switchBasedRouting;
    return j;
  }();

  DeviceJourneyView v;
  v.vlan = 103;
  v.plannedIp = test::loIp(40, 3);
  EXPECT_EQ(v.networkSubtitle(vlanRouted), QString::fromUtf8("127.0.40.3 → VLAN 103"));
  EXPECT_EQ(v.networkSubtitle(plain), QStringLiteral("127.0.40.3"));
  v.assignedIp = test::loIp(40, 9);
  v.assignedMac = QStringLiteral("00:0b:78:00:00:1f");
  EXPECT_EQ(v.networkSubtitle(vlanRouted), QString::fromUtf8("127.0.40.9 → VLAN 103"));
  EXPECT_EQ(v.networkSubtitle(plain), QString::fromUtf8("127.0.40.9 · 00:0b:78:00:00:1f"));
  EXPECT_EQ(v.networkSubtitle(otherLine), QString::fromUtf8("127.0.40.9 · 00:0b:78:00:00:1f"));

  v.role = DeviceRole::decoder;
  EXPECT_EQ(v.networkSubtitle(vlanRouted), QString::fromUtf8("127.0.40.9 · 00:0b:78:00:00:1f"));
  DeviceJourneyView bare;
  bare.role = DeviceRole::decoder;
  EXPECT_EQ(bare.networkSubtitle(plain), QString::fromUtf8("—"));
}

TEST(WizardJourneyCache, ReadsRebuildOnlyAfterAnInvalidationAndEveryNotificationInvalidates) {
  test::WizardClock clock;
  AvBulkProvisionController c(clock.apply());
  c.job = test::manualJob();
  EXPECT_TRUE(c.deviceJourneys().isEmpty());

  // A change without a notification is not seen: the cache stands.
  c.job.registry = {row(1, DeviceRole::encoder, ProvisioningStatus::failed)};
  EXPECT_TRUE(c.deviceJourneys().isEmpty());
  EXPECT_EQ(c.journeyStageCounts().at(DeviceJourneyStage::failed), 0);

  QSignalSpy spy(&c, &AvBulkProvisionController::changed);
  c._notifyNow();
  ASSERT_EQ(spy.count(), 1);
  EXPECT_TRUE(c._journeyCacheValid);  // rebuilt by the delivery itself
  ASSERT_EQ(c.deviceJourneys().size(), 1);
  EXPECT_EQ(c.journeyStageCounts().at(DeviceJourneyStage::failed), 1);

  // A throttled call inside the window invalidates at once; the next read
  // rebuilds even before the delivery.
  c.job.registry.append(row(2, DeviceRole::decoder, ProvisioningStatus::provisioned));
  c._notifyThrottled();
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(c.deviceJourneys().size(), 2);

  // The controller's run state reaches the plan journeys.
  c.job = test::switchJob({E});
  c.running = true;
  c.currentPort = 1;
  c._invalidateJourneyCache();
  ASSERT_EQ(c.deviceJourneys().size(), 1);
  EXPECT_EQ(c.deviceJourneys()[0].stage, DeviceJourneyStage::provisioning);
}

}  // namespace
}  // namespace journeys_test
}  // namespace brelo::avbp
