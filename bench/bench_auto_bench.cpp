// 1,000 idle cycles of auto bench's factory-address loop on a live KX-861
// bench where no unit answers: every wait at zero, the status line and the
// throttled notification of each cycle included; against the same 1,000
// reads of the factory addresses alone.
#include <benchmark/benchmark.h>

#include <QCoroTask>

#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

namespace {

using namespace brelo::avbp;

constexpr int kCycles = 1000;

// A read of both factory addresses that finds nothing.
QCoro::Task<BenchFactoryProbe> emptyProbe(const ProvisionJob&) { co_return BenchFactoryProbe{}; }

ProvisionJob benchJob() {
  ProvisionJob::Init init;
  init.id = QStringLiteral("1700000000200");
  init.endpointProductLine = EndpointProductLine::kx861;
  init.portIsolationMode = PortIsolationMode::manualPhysical;
  ProvisionJob job(init);
  job.usePortPlanTemplate = false;
  job.dryRun = false;
  return job;
}

void BM_BenchAutoIdleCycles(benchmark::State& state) {
  int probes = 0;
  AvBulkProvisionController* controller = nullptr;
  AvBulkProvisionControllerOptions o;
  o.delay = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
  o.benchFactoryProbe = [&probes, &controller](const ProvisionJob& job) -> QCoro::Task<BenchFactoryProbe> {
    // The last cycle's read ends the loop.
    if (++probes == kCycles) controller->stopBenchAuto();
    return emptyProbe(job);
  };
  AvBulkProvisionController c(o);
  controller = &c;
  c.job = benchJob();
  for (auto _ : state) {
    probes = 0;
    c.startBenchAuto();  // every wait is zero: the loop has ended when this returns
    if (probes != kCycles || c.benchAutoRunning) state.SkipWithError("the loop did not run its cycles");
    benchmark::DoNotOptimize(c.benchAutoStatusLine);
  }
  state.SetItemsProcessed(state.iterations() * kCycles);
}
BENCHMARK(BM_BenchAutoIdleCycles)->Unit(benchmark::kMicrosecond);

QCoro::Task<void> probeLoop(const ProvisionJob& job, int& probes) {
  for (int i = 0; i < kCycles; ++i) {
    const BenchFactoryProbe found = co_await emptyProbe(job);
    benchmark::DoNotOptimize(found);
    ++probes;
  }
}

void BM_BenchAutoIdleCycles_Floor(benchmark::State& state) {
  const ProvisionJob job = benchJob();
  int probes = 0;
  for (auto _ : state) {
    probes = 0;
    QCoro::Task<void> loop = probeLoop(job, probes);
    if (probes != kCycles) state.SkipWithError("the reads did not all run");
  }
  state.SetItemsProcessed(state.iterations() * kCycles);
}
BENCHMARK(BM_BenchAutoIdleCycles_Floor)->Unit(benchmark::kMicrosecond);

}  // namespace
