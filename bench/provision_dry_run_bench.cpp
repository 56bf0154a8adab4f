// A dry run of a 52-port switch-automated job (planner, the walk with its
// events, a persist after every port), beside the 52 job saves alone.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QCoroTask>

#include "common/app_paths.h"
#include "data/device_data.h"
#include "feature/tools/av_bulk_provision/job/job_registry.h"
#include "feature/tools/av_bulk_provision/orchestrator/provisioning_orchestrator.h"

namespace {

using namespace brelo;
using namespace brelo::avbp;

ProvisionJob dryRunJob() {
  ProvisionJob::Init init;
  init.id = QStringLiteral("1765000000052");
  init.endpointProductLine = EndpointProductLine::kx755;
  init.switchModel = SwitchModel::kx266;
  init.portCount = 52;
  init.portIsolationMode = PortIsolationMode::switchAutomated;
  init.criticalPorts = QList<int>{};
  init.portPlan = port_plan::defaultPortPlan(52);
  init.macSalt = 7;
  ProvisionJob job(init);
  job.switchIp = QStringLiteral("127.0.192.1");
  job.dryRun = true;
  for (int port = 1; port <= 52; ++port)
    job.portPlan[port - 1].role = port <= 26 ? PortPlanRole::encoder : PortPlanRole::decoder;
  return job;
}

struct DryRunStore {
  QTemporaryDir dir;
  DryRunStore() {
    AppPaths::overrideRoot(dir.path());
    DeviceData::resetForTests();
    QCoro::waitFor(DeviceData::initDatabase());
  }
  ~DryRunStore() {
    DeviceData::resetForTests();
    AppPaths::overrideRoot(QString());
  }
};

ProvisioningOrchestrator::Options immediate() {
  ProvisioningOrchestrator::Options o;
  o.delay = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
  return o;
}

void BM_DryRun52(benchmark::State& state) {
  DryRunStore store;
  const ProvisionJob base = dryRunJob();
  int events = 0;
  const OrchestratorEventSink sink = [&events](const OrchestratorEvent&) { ++events; };
  for (auto _ : state) {
    ProvisionJob job = base;
    ProvisioningOrchestrator orchestrator(job, immediate());
    QCoro::waitFor(orchestrator.runProvisioning(sink));
    benchmark::DoNotOptimize(job.registry);
  }
  state.counters["events"] = benchmark::Counter(events, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DryRun52)->Unit(benchmark::kMillisecond);

void BM_DryRun52_Floor(benchmark::State& state) {
  DryRunStore store;
  ProvisionJob job = dryRunJob();
  ProvisioningOrchestrator orchestrator(job, immediate());
  QCoro::waitFor(orchestrator.runProvisioning([](const OrchestratorEvent&) {}));
  for (auto _ : state)
    for (int i = 0; i < 52; ++i) QCoro::waitFor(JobRegistry::saveJob(job));
}
BENCHMARK(BM_DryRun52_Floor)->Unit(benchmark::kMillisecond);

}  // namespace
