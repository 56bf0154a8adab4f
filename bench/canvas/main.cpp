// One QApplication for every canvas benchmark (offscreen).
#include <QApplication>

#include <benchmark/benchmark.h>

#include "common/debug_log.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  brelo::DebugLog::setEcho(false);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
