// Reading a layout's stored text into a LayoutModel and writing it back,
// beside nlohmann's plain parse and dump of the same text.
#include <benchmark/benchmark.h>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_serializer.h"
#include "layout_generator.h"

namespace {

const std::string& benchLayoutText() {
  static const std::string text = brelo::bench::generateLayoutText();
  return text;
}

void BM_LayoutReadWrite(benchmark::State& state) {
  const std::string& text = benchLayoutText();
  for (auto _ : state) {
    const auto model = brelo::kx7::LayoutSerializer::deserialize(brelo::jsonParseStrict(text));
    std::string out = brelo::jsonEncodeUtf8(model->toJson());
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LayoutReadWrite)->Unit(benchmark::kMillisecond);

void BM_LayoutReadWrite_Floor(benchmark::State& state) {
  const std::string& text = benchLayoutText();
  for (auto _ : state) {
    const brelo::Json parsed = brelo::Json::parse(text);
    std::string out = parsed.dump();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LayoutReadWrite_Floor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
