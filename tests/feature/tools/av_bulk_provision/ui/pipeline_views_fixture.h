#pragma once
// Jobs, registry rows and journey lists for the pipeline, registry and
// summary view tests, built by hand so the views are tested on their own.
// Pools lie on loopback; nothing here is sent anywhere.
#include <QList>
#include <QString>
#include <optional>

#include "feature/tools/av_bulk_provision/job/provision_job.h"
#include "feature/tools/av_bulk_provision/wizard/device_journeys.h"

namespace brelo::avbp::test {

inline QString loopIp(int n) { return QStringLiteral("127.0.80.%1").arg(n); }

// A switch-automated job of `ports` ports; the plan gives encoder, decoder,
// encoder, ... and leaves the rest skipped.
inline ProvisionJob planJob(int activePorts = 4, EndpointProductLine line = EndpointProductLine::kx861) {
  ProvisionJob::Init init;
  init.id = QStringLiteral("1700000000207");
  init.endpointProductLine = line;
  init.switchModel = SwitchModel::kx519;
  init.portCount = 8;
  init.criticalPorts = QList<int>{8};
  init.portIsolationMode = PortIsolationMode::switchAutomated;
  init.ipPools = IpPoolConfig{loopIp(10), loopIp(60), loopIp(110), loopIp(160)};
  QList<PortPlanEntry> plan;
  for (int p = 1; p <= 8; ++p)
    plan.append({p, p <= activePorts ? (p % 2 ? PortPlanRole::encoder : PortPlanRole::decoder) : PortPlanRole::skip,
                 std::nullopt});
  init.portPlan = plan;
  init.macSalt = 7;
  ProvisionJob job(init);
  job.portIsolationMode = PortIsolationMode::switchAutomated;
  job.switchIp = QStringLiteral("127.0.80.1");
  return job;
}

// A manual-cabling job without a plan: ad hoc bench provisioning.
inline ProvisionJob adHocJob(EndpointProductLine line = EndpointProductLine::kx861) {
  ProvisionJob::Init init;
  init.id = QStringLiteral("1700000000208");
  init.endpointProductLine = line;
  init.portIsolationMode = PortIsolationMode::manualPhysical;
  init.ipPools = IpPoolConfig{loopIp(10), loopIp(60), loopIp(110), loopIp(160)};
  init.portPlan = QList<PortPlanEntry>{};
  init.macSalt = 7;
  ProvisionJob job(init);
  job.portIsolationMode = PortIsolationMode::manualPhysical;
  job.usePortPlanTemplate = false;
  return job;
}

inline DeviceRegistryEntry entry(const QString& id, int port, DeviceRole role, ProvisioningStatus status,
                                 std::optional<QString> assignedIp = std::nullopt,
                                 std::optional<QString> lastError = std::nullopt) {
  DeviceRegistryEntry e;
  e.id = id;
  e.port = port;
  e.role = role;
  e.status = status;
  e.assignedIp = std::move(assignedIp);
  e.lastError = std::move(lastError);
  return e;
}

inline DeviceJourneyView journey(int port, DeviceRole role, DeviceJourneyStage stage,
                                 std::optional<QString> assignedIp = std::nullopt,
                                 std::optional<QString> plannedIp = std::nullopt) {
  DeviceJourneyView j;
  j.port = port;
  j.role = role;
  j.stage = stage;
  j.vlan = 1;
  j.assignedIp = std::move(assignedIp);
  j.plannedIp = std::move(plannedIp);
  return j;
}

inline DeviceJourneyStageCounts countsOf(const QList<DeviceJourneyView>& journeys) {
  DeviceJourneyStageCounts c;
  for (int s = 0; s <= int(DeviceJourneyStage::failed); ++s) c[DeviceJourneyStage(s)] = 0;
  for (const DeviceJourneyView& j : journeys) ++c[j.stage];
  return c;
}

}  // namespace brelo::avbp::test
