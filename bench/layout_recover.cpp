// Recovering a damaged layout: the lenient read plus the integrity analysis
// of the generated layout with a tenth of its references broken, beside the
// strict read of the same text.
#include <benchmark/benchmark.h>

#include <QSet>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_integrity_analyzer.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_issue.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_lenient_deserializer.h"
#include "feature/devices/kx7/persistence/layout_serializer.h"
#include "layout_generator.h"

namespace {

const std::string& brokenLayoutText() {
  static const std::string text = [] {
    brelo::bench::LayoutGeneratorOptions options;
    options.brokenReferencePercent = 10;
    return brelo::bench::generateLayoutText(options);
  }();
  return text;
}

void BM_LayoutRecover(benchmark::State& state) {
  const std::string& text = brokenLayoutText();
  qsizetype issueCount = 0;
  for (auto _ : state) {
    brelo::kx7::LayoutIssueList issues;
    const auto model = brelo::kx7::layoutModelFromJsonLenient(brelo::jsonParseStrict(text), issues);
    QSet<QString> knownCommandIds;
    for (const auto& command : *model->commands) knownCommandIds.insert(command->id);
    issues += brelo::kx7::LayoutIntegrityAnalyzer::analyze(
        *model, knownCommandIds, brelo::kx7::LayoutIntegrityAnalyzer::macroIdsFromLayout(*model));
    issueCount = issues.size();
    benchmark::DoNotOptimize(issues);
  }
  state.counters["issues"] = static_cast<double>(issueCount);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LayoutRecover)->Unit(benchmark::kMillisecond);

void BM_LayoutRecover_Floor(benchmark::State& state) {
  const std::string& text = brokenLayoutText();
  for (auto _ : state) {
    const auto model = brelo::kx7::LayoutSerializer::deserialize(brelo::jsonParseStrict(text));
    benchmark::DoNotOptimize(model.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LayoutRecover_Floor)->Unit(benchmark::kMillisecond);

}  // namespace
