// Importing a 50-command, 4-slice kit into the generated 2,000-component
// layout: the deep copy, the library folder and the four grids placed
// among the page's controls.
#include <benchmark/benchmark.h>

#include "common/json.h"
#include "feature/devices/kx7/layout_kits/layout_kit_importer.h"
#include "feature/devices/kx7/layout_kits/layout_kit_reader.h"
#include "layout_generator.h"

namespace {

using namespace brelo;
using namespace brelo::kx7;

Json benchKitJson() {
  Json kit = Json::object();
  kit["breloLayoutKit"] = 1;
  kit["id"] = "bench_kit";
  kit["title"] = "Bench kit";
  kit["folder"] = Json{{"name", "Bench"}};
  Json commands = Json::array();
  const char* kinds[] = {"tcp_hex", "telnet_line", "http_get", "udp_line", "http_post_json"};
  for (int i = 0; i < 50; ++i) {
    Json c = Json::object();
    c["id"] = "c" + std::to_string(i);
    c["name"] = "Command " + std::to_string(i);
    c["kind"] = kinds[i % 5];
    c["hex"] = "01 02 03";
    c["line"] = "SET " + std::to_string(i);
    c["path"] = "/api/" + std::to_string(i);
    c["body"] = "{\"n\":" + std::to_string(i) + "}";
    commands.push_back(std::move(c));
  }
  kit["commands"] = std::move(commands);
  // Four slices: buttons, dropdowns with label, a toggle and a grouped grid.
  Json slices = Json::array();
  const auto ids = [](int from, int to) {
    Json out = Json::array();
    for (int i = from; i < to; ++i) out.push_back("c" + std::to_string(i));
    return out;
  };
  slices.push_back({{"id", "buttons"}, {"commandIds", ids(0, 20)}, {"grid", {{"columns", 5}}}});
  slices.push_back({{"id", "dropdowns"},
                    {"cell", "dropdownWithLabel"},
                    {"commandIds", ids(20, 35)},
                    {"dropdownOptions", {"1", "2", "3"}},
                    {"grid", {{"columns", 5}, {"width", 160}}}});
  slices.push_back({{"id", "toggle"},
                    {"cell", "toggle"},
                    {"commandIds", {"c35", "c36"}},
                    {"stateLabels", {"On", "Off"}},
                    {"stateValues", {"1", "0"}}});
  slices.push_back({{"id", "more"}, {"commandIds", ids(37, 50)}, {"grid", {{"columns", 4}}}});
  kit["slices"] = std::move(slices);
  return kit;
}

void BM_KitImport(benchmark::State& state) {
  const Json layoutJson = bench::generateLayoutJson();
  const LayoutKitReadResult read = readLayoutKitJson(benchKitJson());
  if (!read.ok()) {
    state.SkipWithError(read.error.toStdString().c_str());
    return;
  }
  const LayoutKitPreflightOutcome pre = LayoutKitImporter::preflight(read.definition);
  for (auto _ : state) {
    state.PauseTiming();
    auto layout = LayoutModel::fromJson(layoutJson);
    const QString pageId = layout->pages->first()->id;
    state.ResumeTiming();
    LayoutKitImportOutcome out =
        LayoutKitImporter::importAtomically(*layout, QStringLiteral("127.0.0.1"), *pre.definition,
                                            LayoutKitImportMode::full, LayoutKitImportDestination::canvasAndLibrary,
                                            pageId);
    benchmark::DoNotOptimize(out);
    state.PauseTiming();
    layout.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_KitImport)->Unit(benchmark::kMillisecond);

}  // namespace
