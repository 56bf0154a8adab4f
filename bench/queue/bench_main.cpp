// The one main() of bench_queue: every benchmark source in this folder only
// registers its benchmarks.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "common/debug_log.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  brelo::DebugLog::setEcho(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
