// The layout store's save path: an immediate save of a large generated
// layout (map built on the UI thread, text encoded on a worker) beside the
// bare synchronous toJson + encode, the UI thread's own share of a save, and
// a burst of saves of one device that coalesces into a few writes.
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QCoroTask>
#include <benchmark/benchmark.h>

#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "layout_generator.h"

namespace {

using brelo::DeviceItem;
using brelo::LayoutStorage;
using brelo::kx7::LayoutModel;

std::shared_ptr<LayoutModel> benchModel() {
  static const std::shared_ptr<LayoutModel> model = LayoutModel::fromJson(brelo::bench::generateLayoutJson());
  return model;
}

int g_writes = 0;

DeviceItem& benchDevice() {
  auto& all = brelo::DeviceData::allDevices();
  if (all.isEmpty()) {
    DeviceItem d;
    d.id = 1;
    d.layoutData = QStringLiteral("{}");
    all.push_back(d);
    LayoutStorage::setRecordWriter([](int, DeviceItem&) -> QCoro::Task<bool> {
      ++g_writes;
      co_return true;
    });
  }
  return all.first();
}

void BM_LayoutSaveImmediate(benchmark::State& state) {
  auto model = benchModel();
  DeviceItem& device = benchDevice();
  for (auto _ : state) {
    bool ok = QCoro::waitFor(LayoutStorage::saveLayoutImmediate(device, model));
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_LayoutSaveImmediate)->Unit(benchmark::kMillisecond);

void BM_LayoutSaveImmediate_Floor(benchmark::State& state) {
  auto model = benchModel();
  for (auto _ : state) {
    QString text = brelo::jsonEncode(model->toJson());
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_LayoutSaveImmediate_Floor)->Unit(benchmark::kMillisecond);

// What a save costs the UI thread: building the map; the encoding runs elsewhere.
void BM_LayoutSaveUiThreadShare(benchmark::State& state) {
  auto model = benchModel();
  for (auto _ : state) {
    brelo::Json map = model->toJson();
    benchmark::DoNotOptimize(map);
  }
}
BENCHMARK(BM_LayoutSaveUiThreadShare)->Unit(benchmark::kMillisecond);

void BM_LayoutSaveBurst(benchmark::State& state) {
  auto model = benchModel();
  DeviceItem& device = benchDevice();
  LayoutStorage::setDebounceMs(1);
  int64_t writes = 0;
  for (auto _ : state) {
    g_writes = 0;
    std::vector<QCoro::Task<bool>> calls;
    for (int i = 0; i < 1000; ++i) {
      if (i % 2 == 0)
        LayoutStorage::saveLayout(device, model);
      else
        calls.push_back(LayoutStorage::saveLayoutImmediate(device, model));
    }
    for (auto& c : calls) QCoro::waitFor(std::move(c));
    QCoro::waitFor(LayoutStorage::flushAll());
    writes += g_writes;
  }
  state.counters["writes_per_burst"] = benchmark::Counter(double(writes) / double(state.iterations()));
}
BENCHMARK(BM_LayoutSaveBurst)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
