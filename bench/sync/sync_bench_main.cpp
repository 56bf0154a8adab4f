// The one main of the sync benchmarks: they need a Qt event loop and a quiet log.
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
