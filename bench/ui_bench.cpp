// The home page with 1,000 stored devices: built and shown offscreen until
// its list holds them all, and one drag-reorder written through the store.
// The build again at 10,000 devices: ten times the list should cost at most
// about ten times as much.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include <QApplication>
#include <QTemporaryDir>
#include <QCoroTask>

#include "bench_events.h"
#include "common/app_paths.h"
#include "common/debug_log.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "data/product_data.h"
#include "feature/devices/driver_registry.h"
#include "feature/home_list/device_list_model.h"
#include "feature/home_list/ui/device_list_widget.h"
#include "feature/home_list/ui/my_home_page.h"

namespace {

using namespace brelo;

constexpr int kDevices = 1000;

void seedHomeStore(int count) {
  QCoro::waitFor(DeviceData::initDatabase());
  QCoro::waitFor(AppData::set("listorder_densified_v1", "true"));
  ProductData::loadNow();
  const QList<ProductItem> products = ProductData::allProducts();
  QList<DeviceItem> batch;
  for (int i = 0; i < count; ++i) {
    const ProductItem& product = products[i % products.size()];
    DeviceItem d;
    d.modelid = product.id;
    d.kxId = product.kxId;
    d.kxIdAlt = product.kxIdAlt;
    d.displayName = product.displayName;
    d.tag = QStringLiteral("Device %1").arg(i);
    d.ipaddr = QStringLiteral("10.1.%1.%2").arg(i / 250).arg(i % 250 + 1);
    d.listorder = i;
    batch.push_back(d);
  }
  QCoro::waitFor(DeviceData::insertDevices(batch));
}

// One seeded store per size, each in its own folder; the one in use is open.
void useHomeStore(int count) {
  static std::map<int, std::unique_ptr<QTemporaryDir>> stores;
  std::unique_ptr<QTemporaryDir>& dir = stores[count];
  const bool seeded = dir != nullptr;
  if (!seeded) dir = std::make_unique<QTemporaryDir>();
  DeviceData::resetForTests();
  AppPaths::overrideRoot(dir->path());
  if (seeded) {
    QCoro::waitFor(DeviceData::initDatabase());
    QCoro::waitFor(DeviceData::getAllDevice());
  } else {
    seedHomeStore(count);
  }
}

bool listShowsAll(MyHomePage& page, int count = kDevices) {
  return page.controller()->initialLoadDone && page.body() == MyHomePage::Body::list &&
         page.deviceList()->model()->rowCount() == count;
}

void homeBuild(benchmark::State& state, int count) {
  for (auto _ : state) {
    auto page = std::make_unique<MyHomePage>();
    page->resize(480, 800);
    page->show();
    page->start(RouteArgs{});
    bench::spinUntil([&] { return listShowsAll(*page, count); });
    // The first frame of the filled list.
    page->repaint();
    state.PauseTiming();
    page.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_HomeBuild1000(benchmark::State& state) { homeBuild(state, kDevices); }
BENCHMARK(BM_HomeBuild1000)->Unit(benchmark::kMillisecond);

void BM_HomeBuild10000(benchmark::State& state) {
  useHomeStore(10 * kDevices);
  homeBuild(state, 10 * kDevices);
  useHomeStore(kDevices);
}
BENCHMARK(BM_HomeBuild10000)->Unit(benchmark::kMillisecond);

void BM_HomeReorder1000(benchmark::State& state) {
  MyHomePage page;
  page.resize(480, 800);
  page.show();
  page.start(RouteArgs{});
  bench::spinUntil([&] { return listShowsAll(page); });
  DeviceListModel* model = page.deviceList()->model();
  for (auto _ : state) {
    // The first device to the end: shown at once, then stored.
    QCoro::waitFor(model->moveDevice(0, kDevices - 1));
    page.deviceList()->view()->viewport()->repaint();
  }
}
BENCHMARK(BM_HomeReorder1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  DebugLog::setEcho(false);
  installDriverRegistry();
  QApplication app(argc, argv);
  Assets::setRoot(QCoreApplication::applicationDirPath() + "/../bin");
  useHomeStore(kDevices);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DeviceData::resetForTests();
  AppPaths::overrideRoot(QString());
  return 0;
}
