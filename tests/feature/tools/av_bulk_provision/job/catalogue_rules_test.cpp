// The catalogue, the capability tables and the feature rules.
#include <gtest/gtest.h>

#include "feature/tools/av_bulk_provision/job/av_models.h"
#include "feature/tools/av_bulk_provision/job/capabilities.h"
#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/av_bulk_provision/job/provision_job.h"

namespace brelo::avbp {
namespace catalogue_rules_test {

namespace {

DeviceRegistryEntry registryRow(const QString& id, EndpointModel model = EndpointModel::kx709,
                                DeviceRole role = DeviceRole::encoder, int port = 0) {
  DeviceRegistryEntry e;
  e.id = id;
  e.endpointModel = model;
  e.role = role;
  e.port = port;
  return e;
}

ProvisionJob::LedgerOutcome outcome(int port, PortLedgerStatus status, std::optional<QString> assignedIp = std::nullopt,
                                    std::optional<int> vlanAfter = std::nullopt) {
  ProvisionJob::LedgerOutcome o;
  o.port = port;
  o.status = status;
  o.assignedIp = assignedIp;
  o.vlanAfter = vlanAfter;
  return o;
}

AcknowledgedBenchHost benchHost(const QString& ip) {
  AcknowledgedBenchHost h;
  h.ip = ip;
  h.acknowledgedAt = QDateTime::currentDateTime();
  return h;
}

ProvisionJob jobFor(EndpointProductLine line) {
  ProvisionJob::Init init;
  init.id = QStringLiteral("1");
  init.endpointProductLine = line;
  return ProvisionJob(init);
}

TEST(AvModels, EnumNamesAreExact) {
  EXPECT_EQ(enumName(EndpointProductLine::kx552tr), QStringLiteral("kx552tr"));
  EXPECT_EQ(enumFromName<RoutingMode>(QStringLiteral("switchBasedRouting")), RoutingMode::switchBasedRouting);
  EXPECT_EQ(enumFromName<DeviceRole>(QStringLiteral("Encoder")), std::nullopt);
  EXPECT_EQ(enumFromName<DeviceRole>(QStringLiteral("encoder ")), std::nullopt);
  EXPECT_EQ(enumFromName<DeviceRole>(QString()), std::nullopt);
}

TEST(AvModels, CatalogueLabelsAndSorts) {
  EXPECT_EQ(SwitchModelExt::dropdownLabel(SwitchModel::kx519), QStringLiteral("KX-TRV24 (519)"));
  EXPECT_EQ(EndpointModelExt::dropdownLabel(EndpointModel::kx515), QStringLiteral("KX-VA861E (515)"));
  EXPECT_EQ(SwitchModelExt::fabricPortCount(SwitchModel::kx266), 52);
  EXPECT_EQ(SwitchModelExt::portCount(SwitchModel::kx266), 48);
  EXPECT_EQ(switchModelsSortedByKxId(), (QList<SwitchModel>{SwitchModel::kx254, SwitchModel::kx266, SwitchModel::kx325,
                                                             SwitchModel::kx519, SwitchModel::kx627, SwitchModel::kx765}));
  EXPECT_EQ(endpointProductLinesSorted(),
            (QList<EndpointProductLine>{EndpointProductLine::kx755, EndpointProductLine::kx861,
                                        EndpointProductLine::kx552tr, EndpointProductLine::kx344,
                                        EndpointProductLine::kx826, EndpointProductLine::kx901}));
  EXPECT_EQ(EndpointProductLineExt::modelFor(EndpointProductLine::kx552tr, DeviceRole::decoder), EndpointModel::kx552);
  EXPECT_EQ(EndpointProductLineExt::description(EndpointProductLine::kx826),
            QString::fromUtf8("KX-IP826 — coming soon."));
  EXPECT_TRUE(EndpointProductLineExt::requiresEncodersFirstProvisioning(EndpointProductLine::kx552tr));
  EXPECT_FALSE(EndpointProductLineExt::supportsProvisioning(EndpointProductLine::kx901));
  EXPECT_EQ(defaultCriticalPortsForPortCount(8), (QList<int>{8}));
  EXPECT_EQ(defaultCriticalPortsForPortCount(24), (QList<int>{23, 24}));
  EXPECT_EQ(defaultCriticalPortsForPortCount(47), (QList<int>{23, 24}));
  EXPECT_EQ(defaultCriticalPortsForPortCount(52), (QList<int>{47, 48}));
}

TEST(AvModels, FactoryIdentitiesFollowTheRoleAndTheTestSeam) {
  EXPECT_EQ(DefaultIdentities::forModel(EndpointModel::kx590, DeviceRole::encoder).ip, QStringLiteral("192.168.168.55"));
  EXPECT_EQ(DefaultIdentities::forModel(EndpointModel::kx590, DeviceRole::encoder).mac, QStringLiteral("00:0b:78:00:60:01"));
  const DefaultIdentity tbd = DefaultIdentities::forModel(EndpointModel::kx748, DeviceRole::decoder);
  EXPECT_EQ(tbd.ip, QStringLiteral("TBD"));
  EXPECT_EQ(tbd.mac, QStringLiteral("TBD"));
  EXPECT_TRUE(DefaultIdentities::forModel(EndpointModel::kx834, DeviceRole::decoder).uniqueFactoryMac);

  DefaultIdentities::setFactoryIpForTests(EndpointModel::kx515, DeviceRole::decoder, QStringLiteral("127.0.176.56"));
  EXPECT_EQ(DefaultIdentities::forModel(EndpointModel::kx590, DeviceRole::decoder).ip, QStringLiteral("127.0.176.56"));
  EXPECT_EQ(DefaultIdentities::forModel(EndpointModel::kx590, DeviceRole::encoder).ip, QStringLiteral("192.168.168.55"));
  DefaultIdentities::resetForTests();
  EXPECT_EQ(DefaultIdentities::forModel(EndpointModel::kx590, DeviceRole::decoder).ip, QStringLiteral("192.168.168.56"));
}

TEST(AvModels, BenchSubnets) {
  EXPECT_FALSE(EndpointBench::isBenchSubnetIp(QStringLiteral("192.168.10.5")));
  EXPECT_TRUE(EndpointBench::isBenchSubnetIp(QStringLiteral("192.168.1.50")));
  EXPECT_FALSE(EndpointBench::poolsOnBenchSubnet(jobFor(EndpointProductLine::kx344)));
  ProvisionJob va = jobFor(EndpointProductLine::kx861);
  EXPECT_TRUE(EndpointBench::poolsOnBenchSubnet(va));
  va.ipPools = va.ipPools.copyWith(std::nullopt, std::nullopt, QStringLiteral("192.168.169.1"));
  EXPECT_FALSE(EndpointBench::poolsOnBenchSubnet(va));
}

TEST(Capabilities, LookupsAndFallbacks) {
  EXPECT_EQ(SwitchApiCapabilities::readiness(SwitchModel::kx325, QStringLiteral("setPortPoe")), ApiReadiness::missing);
  EXPECT_EQ(SwitchApiCapabilities::appReference(SwitchModel::kx325, QStringLiteral("setPortPoe")), std::nullopt);
  EXPECT_EQ(SwitchApiCapabilities::readiness(SwitchModel::kx266, QStringLiteral("disablePorts")),
            ApiReadiness::availableInApp);
  EXPECT_EQ(SwitchApiCapabilities::readiness(SwitchModel::kx519, QStringLiteral("disablePorts")), ApiReadiness::missing);
  EXPECT_EQ(SwitchApiCapabilities::readiness(SwitchModel::kx254, QStringLiteral("saveToBoot")), ApiReadiness::partial);
  EXPECT_EQ(SwitchApiCapabilities::appReference(SwitchModel::kx266, QStringLiteral("getPortSnapshot")),
            QStringLiteral("GET switch.cgi?cmd=get&target=ports|poe|vlan"));
  EXPECT_EQ(SwitchApiCapabilities::appReference(SwitchModel::kx765, QStringLiteral("connect")),
            QStringLiteral("Same kx519/device (48-port init)"));
  EXPECT_EQ(EndpointApiCapabilities::appReference(EndpointModel::kx590, QStringLiteral("setMulticastGroup")),
            QStringLiteral("N/A"));
  EXPECT_EQ(EndpointApiCapabilities::appReference(EndpointModel::kx590, QStringLiteral("verify")),
            QStringLiteral("Same as KX-515"));
  EXPECT_EQ(EndpointApiCapabilities::readiness(EndpointModel::kx552, QStringLiteral("reboot")), ApiReadiness::partial);
  EXPECT_EQ(EndpointApiCapabilities::appReference(EndpointModel::kx834, QStringLiteral("detect")),
            QStringLiteral("Same as KX-709 (kxIdAlt 834)"));
  for (EndpointModel m : {EndpointModel::kx457, EndpointModel::kx216, EndpointModel::kx967, EndpointModel::kx653,
                          EndpointModel::kx748, EndpointModel::kx219})
    for (const char* op : {"detect", "setStaticIp", "setMac", "setMulticastGroup", "reboot", "factoryReset", "verify"})
      EXPECT_EQ(EndpointApiCapabilities::readiness(m, QString::fromLatin1(op)), ApiReadiness::missing) << op;
  EXPECT_EQ(EndpointApiCapabilities::appReference(EndpointModel::kx219, QStringLiteral("detect")),
            QString::fromUtf8("TBD — KX-IP901D (kx219)"));
  int ready = 0;
  for (SwitchModel m : enumValues<SwitchModel>()) ready += AvBulkProvisionFeatures::isSwitchPortControlReady(m);
  EXPECT_EQ(ready, 2);
  EXPECT_FALSE(AvBulkProvisionFeatures::isSwitchPortControlReady(std::nullopt));
}

TEST(Features, ClampOfAnUnsupportedLineResetsTheJob) {
  ProvisionJob job = jobFor(EndpointProductLine::kx901);
  job.switchModel = SwitchModel::kx266;
  job.switchIp = QStringLiteral("10.0.0.2");
  job.portPlan = port_plan::defaultPortPlan(48);
  job.registry.append(registryRow(QStringLiteral("r1")));
  job.acknowledgedBenchHosts.append(benchHost(QStringLiteral("192.168.1.5")));
  job.recordPortLedgerProbe(1, true);
  job.recordPortLedgerOutcome(outcome(3, PortLedgerStatus::failed));
  AvBulkProvisionFeatures::clampJob(job);
  EXPECT_EQ(job.endpointProductLine, EndpointProductLine::kx861);
  EXPECT_EQ(job.portIsolationMode, PortIsolationMode::manualPhysical);
  EXPECT_EQ(job.switchModel, std::nullopt);
  EXPECT_EQ(job.switchIp, QString());
  EXPECT_TRUE(job.portPlan.isEmpty() && job.registry.isEmpty() && job.portLedger.isEmpty() &&
              job.acknowledgedBenchHosts.isEmpty() && job.criticalPorts.isEmpty());
  EXPECT_EQ(job.ipPools, IpPoolConfig::defaultFor(EndpointProductLine::kx861));
}

TEST(Features, ClampOfASwitchWithoutPortControl) {
  for (const auto& [model, expectManual] :
       {std::pair{SwitchModel::kx325, true}, std::pair{SwitchModel::kx266, false}}) {
    ProvisionJob job = jobFor(EndpointProductLine::kx861);
    job.switchModel = model;
    job.portIsolationMode = PortIsolationMode::switchAutomated;
    job.criticalPorts = {23, 24};
    job.portPlan = port_plan::defaultPortPlan(24);
    job.routingMode = RoutingMode::switchBasedRouting;
    job.registry.append(registryRow(QStringLiteral("r1")));
    job.recordPortLedgerOutcome(outcome(3, PortLedgerStatus::failed));
    AvBulkProvisionFeatures::clampJob(job);
    EXPECT_EQ(job.routingMode, RoutingMode::perEncoderIsolation);
    EXPECT_EQ(job.portIsolationMode == PortIsolationMode::manualPhysical, expectManual);
    EXPECT_EQ(job.portPlan.isEmpty(), expectManual);
    EXPECT_EQ(job.criticalPorts.isEmpty(), expectManual);
    EXPECT_EQ(job.registry.isEmpty(), expectManual);
    EXPECT_EQ(job.portLedger.isEmpty(), expectManual);
  }
  ProvisionJob noSwitch = jobFor(EndpointProductLine::kx861);
  noSwitch.portIsolationMode = PortIsolationMode::switchAutomated;
  AvBulkProvisionFeatures::clampJob(noSwitch);
  EXPECT_EQ(noSwitch.portIsolationMode, PortIsolationMode::switchAutomated);
}

TEST(Features, ModeTextsRoutingAndTroubleshooting) {
  ProvisionJob ip = jobFor(EndpointProductLine::kx755);
  EXPECT_EQ(PortIsolation::modeDescription(PortIsolationMode::manualPhysical, ip),
            QString::fromUtf8("Units at factory IP — Start auto bench on Run."));
  ip.usePortPlanTemplate = true;
  EXPECT_EQ(PortIsolation::modeDescription(PortIsolationMode::manualPhysical, ip),
            QStringLiteral("Connect only the unit being configured."));
  EXPECT_EQ(PortIsolation::modeDescription(PortIsolationMode::manualPhysical, jobFor(EndpointProductLine::kx552tr)),
            QString::fromUtf8("VI794 at shared factory IP — Start auto bench queues by channel id."));
  EXPECT_EQ(PortIsolation::modeDescription(PortIsolationMode::switchAutomated, ip),
            QStringLiteral("Switch enables one endpoint port at a time."));

  EXPECT_TRUE(Ip755Routing::assignsMulticastChannel(RoutingMode::perEncoderIsolation, EndpointModel::kx709,
                                                    DeviceRole::encoder));
  EXPECT_FALSE(Ip755Routing::assignsMulticastChannel(RoutingMode::perEncoderIsolation, EndpointModel::kx834,
                                                     DeviceRole::decoder));
  EXPECT_FALSE(Ip755Routing::assignsMulticastChannel(RoutingMode::switchBasedRouting, EndpointModel::kx515,
                                                     DeviceRole::encoder));
  ip.routingMode = RoutingMode::switchBasedRouting;
  EXPECT_EQ(Ip755Routing::portVlanAfter(3, ip), 103);
  AvBulkProvisionFeatures::clampJob(ip);
  EXPECT_EQ(Ip755Routing::portVlanAfter(3, ip), 1);

  ProvisionJob failed = jobFor(EndpointProductLine::kx344);
  DeviceRegistryEntry row = registryRow(QStringLiteral("r"));
  row.status = ProvisioningStatus::failed;
  failed.registry.append(row);
  EXPECT_FALSE(BenchRecoveryGuide::showTroubleshooting(failed, true));
  failed.endpointProductLine = EndpointProductLine::kx861;
  EXPECT_TRUE(BenchRecoveryGuide::showTroubleshooting(failed, false));
  EXPECT_FALSE(BenchRecoveryGuide::showTroubleshooting(jobFor(EndpointProductLine::kx861), false));
  EXPECT_EQ(BenchRecoveryGuide::bulletsFor(BenchFailureClass::poolExhausted).first(),
            QStringLiteral("Remove failed registry rows to free addresses."));
  EXPECT_EQ(AvBulkProvisionFeatures::endpointWizardLabel(EndpointProductLine::kx344),
            QString::fromUtf8("KX-IP344 (E + D) — Coming soon"));
}

}  // namespace
}  // namespace catalogue_rules_test
}  // namespace brelo::avbp
