// The drivers' figures: one source per family in this folder, all in one
// executable with this main (an event loop for the loopback fakes, the debug
// log kept quiet).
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
