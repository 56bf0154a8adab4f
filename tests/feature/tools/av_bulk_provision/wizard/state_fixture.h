#pragma once
// Jobs and registry rows for the controller's state, step and setup tests.
// Pools lie on loopback; nothing here talks to the network.
#include <optional>

#include <QList>
#include <QString>
#include <gtest/gtest.h>

#include "common/secret_store.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "feature/tools/av_bulk_provision/job/job_registry.h"
#include "feature/tools/av_bulk_provision/job/provision_job.h"
#include "support/test_support.h"

namespace brelo::avbp::test {

using brelo::test::resetProcessWide;
using brelo::test::run;
using brelo::test::TempAppDirs;
using brelo::test::waitUntil;

inline QString loIp(int third, int fourth) { return QStringLiteral("127.0.%1.%2").arg(third).arg(fourth); }

// Encoders from 127.0.40.1, decoders from 127.0.41.1, `poolSize` each.
inline IpPoolConfig loopbackPools(int poolSize = 20) {
  return IpPoolConfig{loIp(40, 1), loIp(40, poolSize), loIp(41, 1), loIp(41, poolSize)};
}

// A switch-automated job on a KX-266 (48 ports, control ready) whose plan
// starts with `roles` (the rest skip), critical ports [47, 48].
inline ProvisionJob switchJob(const QList<PortPlanRole>& roles = {}, bool dryRun = false) {
  ProvisionJob::Init init;
  init.id = QStringLiteral("1700000000042");
  init.endpointProductLine = EndpointProductLine::kx755;
  init.switchModel = SwitchModel::kx266;
  init.portCount = 48;
  init.portIsolationMode = PortIsolationMode::switchAutomated;
  init.criticalPorts = QList<int>{47, 48};
  QList<PortPlanEntry> plan = port_plan::defaultPortPlan(48);
  for (int i = 0; i < roles.size(); ++i) plan[i].role = roles[i];
  init.portPlan = plan;
  init.ipPools = loopbackPools();
  ProvisionJob job(init);
  job.usePortPlanTemplate = true;
  job.switchIp = QStringLiteral("127.0.0.1");
  job.dryRun = dryRun;
  return job;
}

// A manual-cabling job of `line`, with a plan of `roles` on ports 1.. when
// `usePlan` (the port-plan template), else ad hoc.
inline ProvisionJob manualJob(EndpointProductLine line = EndpointProductLine::kx861, bool usePlan = false,
                              const QList<PortPlanRole>& roles = {}) {
  ProvisionJob::Init init;
  init.id = QStringLiteral("1700000000043");
  init.endpointProductLine = line;
  init.portIsolationMode = PortIsolationMode::manualPhysical;
  init.ipPools = loopbackPools();
  QList<PortPlanEntry> plan;
  for (int i = 0; i < roles.size(); ++i) plan.append(PortPlanEntry{i + 1, roles[i], std::nullopt});
  init.portPlan = plan;
  ProvisionJob job(init);
  job.usePortPlanTemplate = usePlan;
  job.dryRun = false;
  return job;
}

inline DeviceRegistryEntry row(int port, DeviceRole role, ProvisioningStatus status,
                               std::optional<QString> assignedIp = std::nullopt) {
  DeviceRegistryEntry r;
  r.id = QStringLiteral("row-%1-%2").arg(port).arg(role == DeviceRole::encoder ? 'e' : 'd');
  r.port = port;
  r.role = role;
  r.status = status;
  r.assignedIp = std::move(assignedIp);
  return r;
}

// The job registry's preference in a temporary application root.
class StoredJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    run(DeviceData::initDatabase());
    SecretStore::resetCache();
    AppData::removeNow(key());
  }
  void TearDown() override {
    JobRegistry::setAfterWriteHookForTests({});
    AppData::removeNow(key());
    resetProcessWide();
  }
  static QString key() { return QString::fromLatin1(JobRegistry::kPreferenceKey); }
  // The stored job, decoded; none when nothing readable is stored.
  static std::optional<ProvisionJob> storedJob() {
    const std::optional<QString> text = AppData::getNow(key());
    if (!text) return std::nullopt;
    return JobRegistry::decodeStored(*text);
  }

  TempAppDirs m_dirs;
};

}  // namespace brelo::avbp::test
