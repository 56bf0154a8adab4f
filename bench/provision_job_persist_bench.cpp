// Persisting a provisioning job: toJson, sealing the switch password, the
// preference write and loadJob of a 52-port job with a full registry and
// 2,000 log lines, beside a bare ordered_json dump and parse of its text.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QCoroTask>

#include "common/app_paths.h"
#include "common/json.h"
#include "data/device_data.h"
#include "feature/tools/av_bulk_provision/job/job_registry.h"

namespace {

using namespace brelo;
using namespace brelo::avbp;

ProvisionJob bigJob() {
  ProvisionJob::Init init;
  init.id = QStringLiteral("1765000000000");
  init.endpointProductLine = EndpointProductLine::kx755;
  init.switchModel = SwitchModel::kx266;
  init.portCount = 52;
  init.portIsolationMode = PortIsolationMode::switchAutomated;
  init.criticalPorts = QList<int>{51, 52};
  init.portPlan = port_plan::defaultPortPlan(52);
  ProvisionJob job(init);
  job.switchIp = QStringLiteral("10.20.30.2");
  job.switchPassword = QStringLiteral("fabric-admin-pass");
  for (int port = 1; port <= 52; ++port) {
    const bool encoder = port <= 26;
    job.portPlan[port - 1].role = encoder ? PortPlanRole::encoder : PortPlanRole::decoder;
    DeviceRegistryEntry row;
    row.id = QStringLiteral("row-%1").arg(port);
    row.endpointModel = encoder ? EndpointModel::kx709 : EndpointModel::kx834;
    row.role = encoder ? DeviceRole::encoder : DeviceRole::decoder;
    row.port = port;
    row.defaultIp = encoder ? QStringLiteral("192.168.1.11") : QStringLiteral("192.168.1.12");
    row.defaultMac = QStringLiteral("aa:bb:cc:00:%1:%2").arg(port / 16, 2, 16, QLatin1Char('0')).arg(port % 16, 2, 16, QLatin1Char('0'));
    row.assignedIp = QStringLiteral("192.168.1.%1").arg(12 + port);
    row.assignedMac = row.defaultMac;
    if (encoder) row.encoderIndex = port;
    row.multicastGroup = encoder ? std::optional<int>(port) : std::nullopt;
    row.status = ProvisioningStatus::verified;
    row.updatedAt = QDateTime::currentDateTime();
    job.registry.append(row);
    job.recordPortFactorySighting(port, *row.defaultIp, row.defaultMac, row.role, row.role);
    ProvisionJob::LedgerOutcome outcome;
    outcome.port = port;
    outcome.status = PortLedgerStatus::verified;
    outcome.assignedIp = row.assignedIp;
    outcome.vlanAfter = 1;
    job.recordPortLedgerOutcome(outcome);
    job.switchMutationLog.add(QStringLiteral("setPortVlan"), port, 3800 + port);
    job.switchMutationLog.add(QStringLiteral("enablePort"), port);
  }
  for (int i = 0; i < 2000; ++i)
    job.appendLog(QStringLiteral("Port %1: set_static_ip ok, set_dhcp off ok, reboot sent, polling 192.168.1.%2").arg(i % 52).arg(i % 250));
  return job;
}

struct Store {
  QTemporaryDir dir;
  Store() {
    AppPaths::overrideRoot(dir.path());
    DeviceData::resetForTests();
    QCoro::waitFor(DeviceData::initDatabase());
  }
  ~Store() {
    DeviceData::resetForTests();
    AppPaths::overrideRoot(QString());
  }
};

void BM_ProvisionJobPersist(benchmark::State& state) {
  Store store;
  const ProvisionJob job = bigJob();
  for (auto _ : state) {
    QCoro::waitFor(JobRegistry::saveJob(job));
    std::optional<ProvisionJob> back = QCoro::waitFor(JobRegistry::loadJob());
    benchmark::DoNotOptimize(back);
  }
  state.counters["bytes"] = static_cast<double>(JobRegistry::encodeForStorage(job).size());
}
BENCHMARK(BM_ProvisionJobPersist)->Unit(benchmark::kMillisecond);

void BM_ProvisionJobPersist_Floor(benchmark::State& state) {
  const std::string text = jsonEncodeUtf8(bigJob().toJson(SwitchPasswordField::included));
  for (auto _ : state) {
    const Json parsed = Json::parse(text);
    std::string again = parsed.dump();
    benchmark::DoNotOptimize(again);
  }
}
BENCHMARK(BM_ProvisionJobPersist_Floor)->Unit(benchmark::kMillisecond);

}  // namespace
