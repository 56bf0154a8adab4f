// The layout store's save path: an immediate save of a large generated
// layout (map built on the UI thread, text encoded on a worker) beside the
// bare synchronous toJson + encode, the UI thread's own share of a save, a
// burst of saves of one device that coalesces into a few writes, and the
// editor Save's check of the stored layout.
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QCoroTask>
#include <benchmark/benchmark.h>

#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/pages/layout_stored_base.h"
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
  // One run-time value per debounced save, applied onto the stored text.
  const QStringList runtimeIds =
      model->variables->isEmpty() ? QStringList() : QStringList{model->variables->front()->id};
  int64_t writes = 0;
  for (auto _ : state) {
    g_writes = 0;
    std::vector<QCoro::Task<bool>> calls;
    for (int i = 0; i < 1000; ++i) {
      if (i % 2 == 0)
        LayoutStorage::saveLayout(device, model, runtimeIds);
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

// The editor Save's check of the stored layout against the version its edits
// started from, on a 2,000-component layout: run before asking and again at
// the write's turn, on the UI thread.
struct CheckFixture {
  DeviceItem record;
  QString base;
  QString movedOn;  // another writer moved one component
  QString epochOnly;  // the same layout under a newer epoch
};

const CheckFixture& checkFixture() {
  static const CheckFixture f = [] {
    CheckFixture out;
    brelo::Json doc = brelo::bench::generateLayoutJson();
    doc["lastModifiedEpochMs"] = 1000;
    out.base = brelo::jsonEncode(doc);
    brelo::Json epoch = doc;
    epoch["lastModifiedEpochMs"] = 2000;
    out.epochOnly = brelo::jsonEncode(epoch);
    brelo::Json moved = epoch;
    moved["pages"][0]["components"][0]["x"] = 777.0;
    out.movedOn = brelo::jsonEncode(moved);
    out.record.id = 2;
    return out;
  }();
  return f;
}

void runCheck(benchmark::State& state, const QString& stored) {
  const CheckFixture& f = checkFixture();
  auto& all = brelo::DeviceData::allDevices();
  const auto other = [&](const DeviceItem& d) { return d.id == f.record.id; };
  all.removeIf(other);
  DeviceItem row = f.record;
  row.layoutData = stored;
  all.push_back(row);
  for (auto _ : state) {
    brelo::kx7::LayoutStoredBase base;
    base.take(f.base);
    const brelo::kx7::LayoutStoredBase::Check check = base.check(f.record, nullptr);
    benchmark::DoNotOptimize(check.movedOn);
  }
  all.removeIf(other);
  state.counters["layout_chars"] = double(stored.size());
}

void BM_LayoutSaveCheck(benchmark::State& state) { runCheck(state, checkFixture().movedOn); }
BENCHMARK(BM_LayoutSaveCheck)->Unit(benchmark::kMillisecond);

void BM_LayoutSaveCheckEpochOnly(benchmark::State& state) { runCheck(state, checkFixture().epochOnly); }
BENCHMARK(BM_LayoutSaveCheckEpochOnly)->Unit(benchmark::kMillisecond);

// The usual Save: the store still holds the base.
void BM_LayoutSaveCheckUnchanged(benchmark::State& state) { runCheck(state, checkFixture().base); }
BENCHMARK(BM_LayoutSaveCheckUnchanged)->Unit(benchmark::kMillisecond);

// The bare baseline: decoding the two texts the check compares.
void BM_LayoutSaveCheck_Floor(benchmark::State& state) {
  const CheckFixture& f = checkFixture();
  for (auto _ : state) {
    brelo::Json a = brelo::jsonDecode(f.base);
    brelo::Json b = brelo::jsonDecode(f.movedOn);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
}
BENCHMARK(BM_LayoutSaveCheck_Floor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
