// Dante route-sheet import: parse, validate and build the routing grid from
// a 1048576-character JSON sheet of about 9,000 routes, beside the bare
// ordered_json parse of the same text. No network.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <QString>

#include "common/json.h"
#include "feature/devices/remotes/dante/dante_route_sheet.h"

namespace dante_bench {

using brelo::remotes::dante::DanteRouteEntry;
using brelo::remotes::dante::DanteRouteSheet;
using brelo::remotes::dante::kDanteSheetMaxChars;

// A sheet of routes filled with white space to exactly the size limit.
const QString& sheetText() {
  static const QString text = [] {
    DanteRouteSheet sheet;
    sheet.name = QStringLiteral("Bench rack");
    sheet.exportedAt = QStringLiteral("2025-03-01T14:05:09.120Z");
    for (int i = 0; i < 9000; ++i)
      sheet.routes.push_back(DanteRouteEntry{QStringLiteral("Stage-Box-%1").arg(i / 64), i % 64 + 1,
                                             QStringLiteral("Mic-Rack-%1").arg(i % 17),
                                             QStringLiteral("Out %1").arg(i % 32 + 1),
                                             QStringLiteral("In %1").arg(i % 64 + 1)});
    QString t = QString::fromStdString(sheet.toJson().dump());
    // Drop routes in steps until the text fits, then pad with blanks.
    while (t.size() > kDanteSheetMaxChars - 2) {
      sheet.routes.resize(sheet.routes.size() - std::max<qsizetype>(1, (t.size() - kDanteSheetMaxChars) / 100 + 1));
      t = QString::fromStdString(sheet.toJson().dump());
    }
    t.insert(t.size() - 1, QString(kDanteSheetMaxChars - t.size(), QLatin1Char(' ')));
    return t;
  }();
  return text;
}

void BM_DanteSheetImport(benchmark::State& state) {
  const QString& text = sheetText();
  for (auto _ : state) {
    const DanteRouteSheet sheet = DanteRouteSheet::parse(text);
    auto grid = sheet.toSubscriptionMap();
    benchmark::DoNotOptimize(grid);
  }
  state.counters["routes"] = static_cast<double>(DanteRouteSheet::parse(text).routes.size());
  state.counters["chars"] = static_cast<double>(text.size());
}
// A second of imports per repetition keeps five repetitions on a shared
// machine within a few percent of each other.
BENCHMARK(BM_DanteSheetImport)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_DanteSheetImport_Floor(benchmark::State& state) {
  const std::string utf8 = sheetText().toStdString();
  for (auto _ : state) {
    brelo::Json j = brelo::Json::parse(utf8);
    benchmark::DoNotOptimize(j);
  }
}
BENCHMARK(BM_DanteSheetImport_Floor)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace dante_bench
