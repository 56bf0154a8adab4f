// A full design review of the generated 2,000-component layout for one
// screen target, over the layout's JSON map as the layout tools hand it in.
#include <benchmark/benchmark.h>

#include "common/json.h"
#include "feature/devices/kx7/design/design_targets.h"
#include "feature/devices/kx7/design/layout_design_analyzer.h"
#include "layout_generator.h"

namespace {

void BM_AnalyzeLayout2000(benchmark::State& state) {
  const brelo::Json layout = brelo::bench::generateLayoutJson();
  brelo::kx7::DesignReviewOptions options;
  options.target = brelo::kx7::designTargets().first();
  for (auto _ : state) {
    auto observations = brelo::kx7::LayoutDesignAnalyzer::analyze(layout, std::nullopt, options);
    benchmark::DoNotOptimize(observations);
  }
}
BENCHMARK(BM_AnalyzeLayout2000)->Unit(benchmark::kMillisecond);

}  // namespace
