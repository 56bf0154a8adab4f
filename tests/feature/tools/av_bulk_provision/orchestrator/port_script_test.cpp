// The port steps of a run, the pool allocator and the dry-run plan, derived
// from jobs alone (nothing is sent anywhere).
#include <gtest/gtest.h>

#include "feature/tools/av_bulk_provision/endpoint/provision_fixture.h"
#include "feature/tools/av_bulk_provision/orchestrator/dry_run_planner.h"
#include "feature/tools/av_bulk_provision/orchestrator/port_provision_script.h"
#include "support/test_support.h"

namespace brelo::avbp {
namespace port_script_test {

namespace {

using brelo::test::run;
using test::errorOf;

// A job on `line` with the given roles on ports 1.. (the rest of the plan
// skipped), live unless `dry`.
ProvisionJob jobWith(EndpointProductLine line, const QList<PortPlanRole>& roles, int portCount = 8,
                     PortIsolationMode mode = PortIsolationMode::manualPhysical, bool dry = false) {
  ProvisionJob::Init init;
  init.id = QStringLiteral("1700000000001");
  init.endpointProductLine = line;
  init.switchModel = SwitchModel::kx266;
  init.portCount = portCount;
  init.portIsolationMode = mode;
  init.criticalPorts = QList<int>{};
  init.portPlan = port_plan::defaultPortPlan(portCount);
  init.macSalt = 0;
  ProvisionJob job(init);
  for (int i = 0; i < roles.size(); ++i) job.portPlan[i].role = roles[i];
  job.dryRun = dry;
  job.switchIp = QStringLiteral("127.0.188.1");
  return job;
}

const PortPlanRole E = PortPlanRole::encoder;
const PortPlanRole D = PortPlanRole::decoder;
const PortPlanRole S = PortPlanRole::skip;

QList<int> portsOf(const QList<PortProvisionStep>& steps) {
  QList<int> out;
  for (const auto& s : steps) out << s.port;
  return out;
}

TEST(PortProvisionScript, StepOrderAddressesAndIndexesPerLine) {
  struct Case {
    EndpointProductLine line;
    QList<int> ports;
  };
  // Ports 1..4: decoder, encoder, skip, encoder.
  for (const Case& c : {Case{EndpointProductLine::kx755, {1, 2, 3, 4}}, Case{EndpointProductLine::kx861, {1, 2, 3, 4}},
                        Case{EndpointProductLine::kx552tr, {2, 4, 1, 3}}}) {
    SCOPED_TRACE(enumName(c.line).toStdString());
    ProvisionJob job = jobWith(c.line, {D, E, S, E}, 4, PortIsolationMode::switchAutomated);
    const QList<PortProvisionStep> steps = PortProvisionScript(job).buildPortSteps();
    EXPECT_EQ(portsOf(steps), c.ports);
  }
  ProvisionJob job = jobWith(EndpointProductLine::kx755, {D, E, S, E}, 4, PortIsolationMode::switchAutomated);
  const QList<PortProvisionStep> steps = PortProvisionScript(job).buildPortSteps();
  EXPECT_EQ(steps[0].plannedIp, job.ipPools.decoderStart);
  EXPECT_EQ(steps[1].plannedIp, job.ipPools.encoderStart);
  EXPECT_EQ(steps[1].encoderIndex, 1);
  EXPECT_EQ(steps[1].multicastGroup, 1);
  EXPECT_EQ(steps[3].encoderIndex, 2);
  EXPECT_EQ(steps[3].multicastGroup, 2);  // per-encoder isolation: the encoder's own channel
  EXPECT_FALSE(steps[0].multicastGroup);  // decoders get a channel only with switch routing
  EXPECT_TRUE(steps[2].inferRoleAtDetect);
  EXPECT_TRUE(steps[2].plannedIp.isEmpty());
  EXPECT_FALSE(steps[2].encoderIndex);
}

TEST(PortProvisionScript, SwitchRoutingGivesEncodersTheirVlanAndEveryoneChannelOne) {
  ProvisionJob job = jobWith(EndpointProductLine::kx755, {E, D, E, E, S}, 6, PortIsolationMode::switchAutomated);
  job.routingMode = RoutingMode::switchBasedRouting;
  const PortProvisionScript script(job);
  const QList<PortProvisionStep> steps = script.buildPortSteps();
  EXPECT_EQ(steps[3].finalVlan, 103);
  EXPECT_EQ(steps[3].multicastGroup, 1);
  EXPECT_TRUE(steps[3].needsSwitchVlanMove(job));
  EXPECT_EQ(steps[1].finalVlan, 1);
  EXPECT_EQ(steps[1].multicastGroup, 1);
  EXPECT_FALSE(steps[1].needsSwitchVlanMove(job));

  IpPoolAllocator allocator(job);
  const PortProvisionStep decoder = script.resolveInferredRole(steps[4], DeviceRole::decoder, allocator);
  EXPECT_FALSE(decoder.multicastGroup);
  EXPECT_FALSE(decoder.encoderIndex);
  EXPECT_FALSE(decoder.inferRoleAtDetect);
  EXPECT_EQ(decoder.plannedIp, job.ipPools.decoderStart);
  EXPECT_EQ(decoder.factoryIdentity, DefaultIdentities::forModel(EndpointModel::kx834, DeviceRole::decoder));
  const PortProvisionStep encoder = script.resolveInferredRole(steps[4], DeviceRole::encoder, allocator);
  EXPECT_EQ(encoder.encoderIndex, 1);  // no encoder in the registry yet
  EXPECT_EQ(encoder.finalVlan, 101);
  EXPECT_EQ(encoder.multicastGroup, 1);
  EXPECT_FALSE(script.buildAdHocStep(9, std::nullopt, DeviceRole::decoder).multicastGroup);
  EXPECT_EQ(script.buildAdHocStep(9, std::nullopt, DeviceRole::encoder).encoderIndex, 1);
}

TEST(PortProvisionScript, FinishedPortsKeepTheirAddressAndAllSkipPlansAreRoleless) {
  ProvisionJob job = jobWith(EndpointProductLine::kx755, {E, E}, 4);
  ProvisionJob::LedgerOutcome done;
  done.port = 1;
  done.status = PortLedgerStatus::provisioned;
  done.assignedIp = QStringLiteral(" 10.80.0.77 ");
  job.recordPortLedgerOutcome(done);
  QList<PortProvisionStep> steps = PortProvisionScript(job).buildPortSteps();
  EXPECT_EQ(steps[0].plannedIp, QStringLiteral("10.80.0.77"));
  EXPECT_EQ(steps[1].plannedIp, job.ipPools.encoderStart);
  job.dryRun = true;  // a dry run plans afresh
  EXPECT_EQ(PortProvisionScript(job).buildPortSteps()[0].plannedIp, job.ipPools.encoderStart);

  ProvisionJob skipped = jobWith(EndpointProductLine::kx755, {}, 5, PortIsolationMode::switchAutomated);
  skipped.criticalPorts = {5};
  steps = PortProvisionScript(skipped).buildPortSteps();
  EXPECT_EQ(portsOf(steps), (QList<int>{1, 2, 3, 4}));
  for (const auto& s : steps) EXPECT_TRUE(s.inferRoleAtDetect && s.plannedIp.isEmpty() && !s.encoderIndex);
}

TEST(IpPoolAllocator, PoolsWalkAcrossOctetsAndRunOut) {
  ProvisionJob job = jobWith(EndpointProductLine::kx755, {E, E, E});
  job.ipPools.encoderStart = QStringLiteral("10.0.0.250");
  job.ipPools.encoderEnd = QStringLiteral("10.0.1.5");
  IpPoolAllocator allocator(job);
  const QStringList pool = allocator.poolIps(DeviceRole::encoder);
  ASSERT_EQ(pool.size(), 12);
  EXPECT_EQ(pool[5], QStringLiteral("10.0.0.255"));
  EXPECT_EQ(pool[6], QStringLiteral("10.0.1.0"));
  EXPECT_EQ(pool.last(), QStringLiteral("10.0.1.5"));
  job.ipPools.encoderEnd = QStringLiteral("10.0.0.251");
  IpPoolAllocator small(job);
  EXPECT_EQ(small.nextIp(DeviceRole::encoder), QStringLiteral("10.0.0.250"));
  EXPECT_EQ(small.peekNextIp(DeviceRole::encoder), QStringLiteral("10.0.0.251"));
  EXPECT_EQ(small.nextIp(DeviceRole::encoder), QStringLiteral("10.0.0.251"));
  EXPECT_THROW(small.nextIp(DeviceRole::encoder), ProvisionStateError);
  EXPECT_THROW(PortProvisionScript(job).buildPortSteps(), ProvisionStateError);  // three encoders, two addresses
  // A stored pool wider than validation allows is walked no further than that.
  job.ipPools.encoderStart = QStringLiteral("10.0.0.1");
  job.ipPools.encoderEnd = QStringLiteral("10.255.255.254");
  EXPECT_EQ(IpPoolAllocator(job).poolIps(DeviceRole::encoder).size(), kMaxPoolSpan);
}

TEST(IpPoolAllocator, ClaimingSkipsHeldAndBusyAddressesAndProbesOnlyWhatItMust) {
  ProvisionJob job = jobWith(EndpointProductLine::kx755, {E, E, E});
  job.ipPools.encoderStart = QStringLiteral("10.0.0.1");
  job.ipPools.encoderEnd = QStringLiteral("10.0.0.6");
  DeviceRegistryEntry other;
  other.id = QStringLiteral("r2");
  other.port = 2;
  other.assignedIp = QStringLiteral("10.0.0.1");
  other.status = ProvisioningStatus::provisioned;
  job.registry.append(other);
  ProvisionJob::LedgerOutcome own;
  own.port = 3;
  own.status = PortLedgerStatus::failed;
  own.assignedIp = QStringLiteral("10.0.0.4");
  job.recordPortLedgerOutcome(own);
  job.reclaimablePoolIps = {QStringLiteral("10.0.0.3")};

  QStringList probed;
  auto busyBelow3 = [&probed](QString ip) -> QCoro::Task<bool> {
    probed << ip;
    co_return ip == QStringLiteral("10.0.0.2");
  };
  IpPoolAllocator allocator(job);
  allocator.setInUseProbe(busyBelow3);
  // Its own earlier address is reused without a probe.
  EXPECT_EQ(run(allocator.claimNextAvailableIp(DeviceRole::encoder, 3, QStringLiteral(" 10.0.0.4 "))),
            QStringLiteral("10.0.0.4"));
  EXPECT_TRUE(probed.isEmpty());
  // .1 is held by port 2, .2 answers, .3 is reclaimable (no probe) and leaves the list.
  EXPECT_EQ(run(allocator.claimNextAvailableIp(DeviceRole::encoder, 5, QString())), QStringLiteral("10.0.0.3"));
  EXPECT_EQ(probed, QStringList{"10.0.0.2"});
  EXPECT_TRUE(job.reclaimablePoolIps.isEmpty());
  // A preferred address outside the pool is not taken; what was claimed is never again.
  EXPECT_EQ(run(allocator.claimNextAvailableIp(DeviceRole::encoder, 6, QStringLiteral("10.9.9.9"))),
            QStringLiteral("10.0.0.5"));
  EXPECT_EQ(run(allocator.claimNextAvailableIp(DeviceRole::encoder, 7, QString())), QStringLiteral("10.0.0.6"));
  EXPECT_EQ(run(errorOf(allocator.claimNextAvailableIp(DeviceRole::encoder, 8, QString()))),
            IpPoolAllocator::kNoFreeAddress);
}

TEST(IpPoolAllocator, AnAddressSetAsideByNextIpIsClaimedByItsStepOnce) {
  ProvisionJob job = jobWith(EndpointProductLine::kx755, {E, E});
  job.ipPools.encoderStart = QStringLiteral("10.0.0.1");
  job.ipPools.encoderEnd = QStringLiteral("10.0.0.3");
  IpPoolAllocator allocator(job);
  allocator.setInUseProbe([](QString) -> QCoro::Task<bool> { co_return false; });
  const QString planned = allocator.nextIp(DeviceRole::encoder);
  EXPECT_EQ(planned, QStringLiteral("10.0.0.1"));
  // Not passed over as if someone else held it...
  EXPECT_EQ(run(allocator.claimNextAvailableIp(DeviceRole::encoder, 1, planned)), planned);
  // ...and once claimed, held like any other.
  EXPECT_EQ(run(allocator.claimNextAvailableIp(DeviceRole::encoder, 2, planned)), QStringLiteral("10.0.0.2"));
  EXPECT_EQ(allocator.nextIp(DeviceRole::encoder), QStringLiteral("10.0.0.3"));
}

TEST(IpPoolAllocator, UnitMacsAreStableDistinctAndNeverAFactoryMac) {
  for (int salt : {0, 11 ^ 0x6001, 22 ^ 0x6002, 4242}) {
    SCOPED_TRACE(salt);
    ProvisionJob job = jobWith(EndpointProductLine::kx861, {});
    job.macSalt = salt;
    const IpPoolAllocator allocator(job);
    QSet<QString> seen;
    for (int port = 1; port <= 52; ++port)
      for (DeviceRole role : {DeviceRole::encoder, DeviceRole::decoder}) {
        const QString mac = allocator.nextMac(port, role);
        EXPECT_EQ(mac, allocator.nextMac(port, role));
        EXPECT_NE(mac, QStringLiteral("00:0b:78:00:60:01"));
        EXPECT_NE(mac, QStringLiteral("00:0b:78:00:60:02"));
        EXPECT_TRUE(mac.startsWith(QStringLiteral("00:0b:78:00:")));
        seen.insert(mac);
      }
    EXPECT_EQ(seen.size(), 104);
  }
  ProvisionJob job = jobWith(EndpointProductLine::kx861, {});
  job.macSalt = 0;
  EXPECT_EQ(IpPoolAllocator(job).nextMac(1, DeviceRole::decoder), QStringLiteral("00:0b:78:00:00:0c"));
}

TEST(IpPoolAllocator, CapacityIssuesNameTheShortfall) {
  ProvisionJob job = jobWith(EndpointProductLine::kx755, {E, E, D});
  job.ipPools.encoderStart = QStringLiteral("10.0.0.1");
  job.ipPools.encoderEnd = QStringLiteral("10.0.0.2");
  DeviceRegistryEntry holder;
  holder.id = QStringLiteral("x");
  holder.port = 9;
  holder.assignedIp = QStringLiteral("10.0.0.1");
  holder.status = ProvisioningStatus::verified;
  job.registry.append(holder);
  EXPECT_EQ(IpPoolAllocator::planCapacityIssues(job),
            QStringList{QString::fromUtf8("encoder pool 10.0.0.1–10.0.0.2 has 1 free address but 2 unfinished encoders "
                                          "remain (1 short). Widen the pool, clear done units, or plan fewer encoders.")});
  job.ipPools.encoderEnd = QStringLiteral("10.0.0.3");
  EXPECT_TRUE(IpPoolAllocator::planCapacityIssues(job).isEmpty());
  job.ipPools.encoderEnd = QStringLiteral("10.0.0.x");  // the pool form reports that itself
  EXPECT_TRUE(IpPoolAllocator::planCapacityIssues(job).isEmpty());
}

QStringList operationsOf(const QList<PlannedAction>& plan) {
  QStringList out;
  for (const auto& a : plan) out << a.operation;
  return out;
}

TEST(DryRunPlanner, ManualCablingPlansNoSwitchAction) {
  ProvisionJob job = jobWith(EndpointProductLine::kx755, {E, D}, 2);
  job.switchModel.reset();
  job.usePortPlanTemplate = true;
  const QList<PlannedAction> plan = DryRunPlanner(job).buildFullPlan();
  EXPECT_EQ(operationsOf(plan), (QStringList{"manualPrep", "manualConnect", "detect", "setMac", "setStaticIp",
                                             "setMulticastGroup", "reboot", "manualConnect", "detect", "setMac",
                                             "setStaticIp", "reboot", "manualReconnect", "verify"}));
  EXPECT_EQ(plan[1].detail, QStringLiteral("Connect only port 1 (encoder); installer step 1 of 2"));
  EXPECT_EQ(plan[2].detail, QStringLiteral("Wait for 192.168.1.11 (unique MAC)"));
  EXPECT_EQ(plan[3].detail, QStringLiteral("Record factory MAC (no rewrite)"));
  EXPECT_EQ(plan[5].detail, QStringLiteral("Set multicast encoder channel 1"));
  EXPECT_EQ(plan.last().detail, QStringLiteral("Confirm decoder on port 2 (stays on VLAN 001)"));
  for (const auto& a : plan) EXPECT_NE(a.target, job.switchLabel());
}

TEST(DryRunPlanner, SwitchAutomatedPlanOnTheFabric) {
  ProvisionJob job = jobWith(EndpointProductLine::kx755, {E, D}, 3, PortIsolationMode::switchAutomated);
  job.criticalPorts = {3};
  job.routingMode = RoutingMode::switchBasedRouting;
  const QList<PlannedAction> plan = DryRunPlanner(job).buildFullPlan();
  EXPECT_EQ(operationsOf(plan),
            (QStringList{"connect", "validateCriticalPorts", "disablePorts", "enablePort", "detect", "setMac",
                         "setStaticIp", "setMulticastGroup", "reboot", "ensureVlan", "setPortVlan", "disablePort",
                         "enablePort", "detect", "setMac", "setStaticIp", "setMulticastGroup", "reboot", "setPortVlan",
                         "disablePort", "enablePorts", "setPortVlan", "verify", "setPortVlan", "verify", "saveToBoot"}));
  EXPECT_EQ(plan[2].detail, QStringLiteral("Disable ports 1, 2 in one command (uplinks 3 stay enabled)"));
  EXPECT_EQ(plan[10].detail, QStringLiteral("Move encoder port 1 to VLAN 101 (encoder 1)"));
  EXPECT_EQ(plan[11].detail,
            QStringLiteral("Watch factory IP until detect or Advance, then re-isolate port 1 (debug VLAN 3801)"));
  for (const auto& a : plan) {
    if (a.target != job.switchLabel()) continue;
    SCOPED_TRACE(a.operation.toStdString());
    EXPECT_EQ(a.readiness, a.operation == "disablePort" ? ApiReadiness::missing : ApiReadiness::availableInApp);
    EXPECT_EQ(a.appReference.has_value(), a.operation != "disablePort");
  }

  job.criticalPorts = {1, 2, 3};  // nothing to isolate or re-open
  EXPECT_FALSE(operationsOf(DryRunPlanner(job).buildFullPlan()).contains("disablePorts"));
  EXPECT_FALSE(operationsOf(DryRunPlanner(job).buildFullPlan()).contains("enablePorts"));

  ProvisionJob wide = jobWith(EndpointProductLine::kx755, {}, 53, PortIsolationMode::switchAutomated);
  EXPECT_THROW(
      {
        try {
          DryRunPlanner(wide).buildFullPlan();
        } catch (const std::invalid_argument& e) {
          EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(QString::fromUtf8("expected 1–52")));
          throw;
        }
      },
      std::invalid_argument);
  job.switchModel.reset();
  EXPECT_THROW(DryRunPlanner(job).buildFullPlan(), std::runtime_error);
}

}  // namespace
}  // namespace port_script_test
}  // namespace brelo::avbp
