// Device store figures: loading a large store at two sizes (ten times the
// records should cost at most about ten times as much), and the cost of one
// update at two store sizes (a write must not rewrite the whole box).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QCoroTask>

#include "common/app_paths.h"
#include "common/debug_log.h"
#include "common/secret_store.h"
#include "data/app_data.h"
#include "data/device_data.h"

namespace {

using namespace brelo;

template <typename T>
T await(QCoro::Task<T>&& t) {
  return QCoro::waitFor(std::move(t));
}
void await(QCoro::Task<void>&& t) { QCoro::waitFor(std::move(t)); }

DeviceItem makeRecord(int i, int layoutBytes) {
  DeviceItem d;
  d.modelid = 1;
  d.kxId = "519";
  d.kxIdAlt = "";
  d.displayName = "HDMI-port AV network switch";
  d.tag = QStringLiteral("Device %1").arg(i);
  d.ipaddr = QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250 + 1);
  d.username = QStringLiteral("admin");
  d.password = QStringLiteral("secret-%1").arg(i);
  d.portnamelist = R"({"inputs":{"1":{"name":"In1","position":"1","out":["1"]}}})";
  QString layout;
  layout.reserve(layoutBytes);
  layout += R"({"version":"1.0.0","pages":[{"id":"p1","components":[)";
  while (layout.size() < layoutBytes - 64)
    layout += R"({"id":"c","type":"button","x":10.0,"y":20.0,"w":120.0,"h":48.0,"label":"Source"},)";
  layout += R"({"id":"end"}]}]})";
  d.layoutData = layout;
  d.listorder = i;
  return d;
}

// A store directory with `count` records, built once per size. Written a
// thousand records at a time: ten thousand of 100 KiB would otherwise be held
// in memory three times over while they are written.
struct Fixture {
  QTemporaryDir dir;
  Fixture(int count, int layoutBytes) {
    AppPaths::overrideRoot(dir.path());
    DeviceData::resetForTests();
    await(DeviceData::initDatabase());
    await(AppData::set("listorder_densified_v1", "true"));
    constexpr int kBatch = 1000;
    for (int from = 0; from < count; from += kBatch) {
      QList<DeviceItem> batch;
      for (int i = from; i < std::min(count, from + kBatch); ++i) batch.push_back(makeRecord(i, layoutBytes));
      await(DeviceData::insertDevices(batch));
    }
    DeviceData::resetForTests();
  }
};

// Every timed pass starts with the freed heap handed back to the system, as
// at start-up: otherwise a pass reuses the pages the previous one faulted in,
// and whichever benchmark runs second looks many times faster.
void startFromReturnedHeap() { malloc_trim(0); }

void storeLoad(benchmark::State& state, int count) {
  Fixture f(count, 100 * 1024);
  for (auto _ : state) {
    state.PauseTiming();
    DeviceData::resetForTests();
    startFromReturnedHeap();
    state.ResumeTiming();
    await(DeviceData::initDatabase());
    const bool ok = await(DeviceData::getAllDevice());
    if (!ok || DeviceData::allDevices().size() != count) state.SkipWithError("load failed");
  }
  DeviceData::resetForTests();
  AppPaths::overrideRoot(QString());
}

void BM_StoreLoad1000(benchmark::State& state) { storeLoad(state, 1000); }
BENCHMARK(BM_StoreLoad1000)->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor of a load: the same rows read with a bare SQLite SELECT, each
// stored value turned into one QString and kept, as the load keeps its records.
void storeLoadFloor(benchmark::State& state, int count) {
  Fixture f(count, 100 * 1024);
  const QByteArray file = (AppPaths::documentsDir() + "/devices.sqlite").toUtf8();
  QList<QString> values;
  for (auto _ : state) {
    state.PauseTiming();
    values = {};
    startFromReturnedHeap();
    state.ResumeTiming();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      state.SkipWithError("open failed");
      break;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT k, v FROM entries ORDER BY k", -1, &st, nullptr);
    values.reserve(count);
    while (sqlite3_step(st) == SQLITE_ROW)
      values.push_back(QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(st, 1)), sqlite3_column_bytes(st, 1)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (values.size() != count) state.SkipWithError("load failed");
  }
  values = {};
  DeviceData::resetForTests();
  AppPaths::overrideRoot(QString());
}

void BM_StoreLoad1000_Floor(benchmark::State& state) { storeLoadFloor(state, 1000); }
BENCHMARK(BM_StoreLoad1000_Floor)->Unit(benchmark::kMillisecond)->Iterations(10);

// Ten times the records: about 1 GiB stored, held as 2 GiB of text once loaded.
void BM_StoreLoad10000(benchmark::State& state) { storeLoad(state, 10000); }
BENCHMARK(BM_StoreLoad10000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StoreLoad10000_Floor(benchmark::State& state) { storeLoadFloor(state, 10000); }
BENCHMARK(BM_StoreLoad10000_Floor)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StoreUpdate(benchmark::State& state) {
  const int count = int(state.range(0));
  Fixture f(count, 2 * 1024);
  await(DeviceData::initDatabase());
  await(DeviceData::getAllDevice());
  DeviceItem item = DeviceData::allDevices()[count / 2];
  int n = 0;
  for (auto _ : state) {
    item.savemodelist = QStringLiteral("{\"rev\":%1}").arg(++n);
    if (!await(DeviceData::updateDevice(item.id, item, false))) state.SkipWithError("update failed");
  }
  DeviceData::resetForTests();
  AppPaths::overrideRoot(QString());
}
BENCHMARK(BM_StoreUpdate)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  brelo::DebugLog::setEcho(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
