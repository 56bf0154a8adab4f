#include "feature/tools/av_bulk_provision/job/features.h"

#include "feature/tools/av_bulk_provision/job/capabilities.h"
#include "feature/tools/av_bulk_provision/job/provision_job.h"

namespace brelo::avbp {

bool AvBulkProvisionFeatures::isSwitchPortControlReady(std::optional<SwitchModel> model) {
  return model && SwitchApiCapabilities::readiness(*model, QStringLiteral("disablePorts")) != ApiReadiness::missing;
}

void AvBulkProvisionFeatures::clampJob(ProvisionJob& job) {
  if (!EndpointProductLineExt::supportsProvisioning(job.endpointProductLine)) {
    job.endpointProductLine = EndpointProductLine::kx861;
    job.ipPools = IpPoolConfig::defaultFor(EndpointProductLine::kx861);
    clearStaleProvisioningState(job);
  }
  if (job.routingMode == RoutingMode::switchBasedRouting) job.routingMode = RoutingMode::perEncoderIsolation;
  if (job.switchModel && job.portIsolationMode == PortIsolationMode::switchAutomated &&
      !isSwitchPortControlReady(job.switchModel)) {
    job.portIsolationMode = PortIsolationMode::manualPhysical;
    job.criticalPorts.clear();
    job.portPlan.clear();
    job.usePortPlanTemplate = false;
    job.clearPortLedger();
    job.registry.clear();
  }
}

void AvBulkProvisionFeatures::clearStaleProvisioningState(ProvisionJob& job) {
  job.registry.clear();
  job.clearPortLedger();
  job.acknowledgedBenchHosts.clear();
  job.switchModel.reset();
  job.switchIp.clear();
  job.criticalPorts.clear();
  job.portPlan.clear();
  job.usePortPlanTemplate = false;
  job.portIsolationMode = PortIsolationMode::manualPhysical;
  job.routingMode = RoutingMode::perEncoderIsolation;
}

QString AvBulkProvisionFeatures::endpointWizardLabel(EndpointProductLine line) {
  const QString label = EndpointProductLineExt::label(line);
  if (EndpointProductLineExt::supportsProvisioning(line)) return label;
  return label + QString::fromUtf8(" — Coming soon");
}

bool PortIsolation::usesPortPlanTemplate(const ProvisionJob& job) {
  return job.portIsolationMode == PortIsolationMode::switchAutomated || job.usePortPlanTemplate;
}

bool PortIsolation::usesAdHocManualProvisioning(const ProvisionJob& job) {
  return job.portIsolationMode == PortIsolationMode::manualPhysical && !usesPortPlanTemplate(job);
}

QString PortIsolation::modeDescription(PortIsolationMode mode, const ProvisionJob& job) {
  if (mode == PortIsolationMode::switchAutomated) return QStringLiteral("Switch enables one endpoint port at a time.");
  const EndpointProductLine line = job.endpointProductLine;
  if (usesAdHocManualProvisioning(job) &&
      (EndpointProductLineExt::usesDistinctFactoryIpsPerRole(line) || line == EndpointProductLine::kx552tr)) {
    if (line == EndpointProductLine::kx552tr)
      return QString::fromUtf8("VI794 at shared factory IP — Start auto bench queues by channel id.");
    return QString::fromUtf8("Units at factory IP — Start auto bench on Run.");
  }
  return QStringLiteral("Connect only the unit being configured.");
}

bool Ip755Routing::usesSwitchVlanRouting(const ProvisionJob& job) {
  return job.endpointProductLine == EndpointProductLine::kx755 && job.routingMode == RoutingMode::switchBasedRouting;
}

bool Ip755Routing::assignsMulticastChannel(RoutingMode routingMode, EndpointModel model, DeviceRole role) {
  return (model == EndpointModel::kx709 || model == EndpointModel::kx834) &&
         (routingMode == RoutingMode::switchBasedRouting || role == DeviceRole::encoder);
}

int Ip755Routing::portVlanAfter(int encoderIndex, const ProvisionJob& job) {
  return usesSwitchVlanRouting(job) ? 100 + encoderIndex : 1;
}

bool BenchRecoveryGuide::showTroubleshooting(const ProvisionJob& job, bool benchAutoError) {
  const EndpointProductLine line = job.endpointProductLine;
  if (line != EndpointProductLine::kx861 && line != EndpointProductLine::kx755 &&
      line != EndpointProductLine::kx552tr)
    return false;
  if (benchAutoError) return true;
  for (const DeviceRegistryEntry& row : job.registry)
    if (row.status == ProvisioningStatus::failed) return true;
  return false;
}

QStringList BenchRecoveryGuide::bulletsFor(BenchFailureClass c) {
  switch (c) {
    case BenchFailureClass::provisionFailed:
      return {QString::fromUtf8("Check that unit’s cable and state."), QStringLiteral("Resume retries that role.")};
    case BenchFailureClass::confirmFailed:
      return {QString::fromUtf8("Scan the subnet — factory IP, new IP, or offline?"),
              QStringLiteral("Resume when that unit is clear.")};
    case BenchFailureClass::poolExhausted:
      return {QStringLiteral("Remove failed registry rows to free addresses."),
              QStringLiteral("Widen pools in Setup if needed.")};
    case BenchFailureClass::unknown:
      return {QStringLiteral("Check Error details and a subnet scan."), QStringLiteral("Resume to continue.")};
  }
  return {};
}

}  // namespace brelo::avbp
