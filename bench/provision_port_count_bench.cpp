// What provision_run costs for a job whose port count no switch has: the
// tool's dry run (the job read, then the plan) of a 52-port job beside the
// same job asking for a huge port count. And the dry run of a job whose port
// ledger is as long as an MCP body allows (about 35,000 entries in 1 MiB). "peak_rss_mb" is the
// growth of the process's peak resident memory over the run: run one case per
// process (--benchmark_filter) to read it.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include "common/json.h"
#include "feature/tools/av_bulk_provision/tool_ops/provision_tool_operations.h"
#include "support/test_support.h"

namespace {

using namespace brelo;
using namespace brelo::avbp;

double peakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The smallest job: no switch, the product line's manual cabling, every port
// of the default plan skipped. A switch-automated job costs far more per port
// (an isolation list, a step and an address per port).
Json portCountJob(qint64 portCount) { return Json{{"id", "1765000000053"}, {"portCount", portCount}}; }

void BM_ProvisionRunPortCount(benchmark::State& state) {
  ProvisionToolOperations ops;
  const Json job = portCountJob(state.range(0));
  const double before = peakRssMb();
  qint64 refused = 0;
  for (auto _ : state) {
    try {
      // The test runner: it hands a refusal back as the exception it is.
      const Json out = brelo::test::run(ops.run(true, job));
      benchmark::DoNotOptimize(out);
    } catch (const ProvisionToolError&) {
      ++refused;
    }
  }
  state.counters["refused"] = benchmark::Counter(double(refused), benchmark::Counter::kAvgIterations);
  state.counters["peak_rss_mb"] = peakRssMb() - before;
}
// 52 is the most ports a supported switch has; the others are counts no
// switch has, up to the largest a JSON integer reader gives.
BENCHMARK(BM_ProvisionRunPortCount)->Arg(52)->Arg(10'000'000)->Arg(2'147'483'647)->Unit(benchmark::kMicrosecond);

// One ledger entry per port number, as a stored job or an MCP client may
// give them.
Json ledgerJob(qint64 entries) {
  Json job = portCountJob(52);
  Json ledger = Json::array();
  for (qint64 port = 1; port <= entries; ++port) ledger.push_back(Json{{"port", port}, {"status", "seen"}});
  job["portLedger"] = std::move(ledger);
  return job;
}

void BM_ProvisionRunLedger(benchmark::State& state) {
  ProvisionToolOperations ops;
  const Json job = ledgerJob(state.range(0));
  state.counters["json_bytes"] = double(job.dump().size());
  for (auto _ : state) benchmark::DoNotOptimize(brelo::test::run(ops.run(true, job)));
}
BENCHMARK(BM_ProvisionRunLedger)->Arg(52)->Arg(35000)->Unit(benchmark::kMillisecond);

}  // namespace
