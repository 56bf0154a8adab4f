// The KX-7 device page on the generated 2,000-component layout (20 pages of
// 100): opened from its stored record to the first page shown on the canvas,
// against the bare read of the same text into a layout; edit mode entered and
// left; one explicit save of the whole layout through the page. The open
// again on 5,000 components (20 pages of 250): two and a half times the
// layout should cost at most about two and a half times as much.
#include <benchmark/benchmark.h>

#include <map>

#include <QCoreApplication>
#include <QToolButton>
#include <QCoroTask>

#include "bench_events.h"
#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx7/editor/ui/layout_canvas.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/pages/main_page_controller.h"
#include "feature/devices/kx7/persistence/layout_storage.h"
#include "feature/devices/kx7/ui/layout_page.h"
#include "feature/devices/kx7/ui/main_page.h"
#include "layout_generator.h"

namespace {

using namespace brelo;

constexpr int kComponents = 2000;

const QString& layoutText(int components = kComponents) {
  static std::map<int, QString> texts;
  QString& text = texts[components];
  if (text.isEmpty()) {
    bench::LayoutGeneratorOptions o;
    o.components = components;
    Json doc = bench::generateLayoutJson(o);
    bench::keepGeneratedLayoutOnLoopback(doc);
    text = jsonEncode(doc);
  }
  return text;
}

DeviceItem panelRecord(int components = kComponents) {
  static std::map<int, int> ids;
  const auto known = ids.find(components);
  int id = known == ids.end() ? -1 : known->second;
  if (id < 0) {
    DeviceItem d;
    d.modelid = 33;
    d.kxId = QStringLiteral("-2");
    d.tag = components == kComponents ? QStringLiteral("Generated panel")
                                      : QStringLiteral("Generated panel %1").arg(components);
    d.ipaddr = QStringLiteral("127.0.0.1");
    d.layoutData = layoutText(components);
    QCoro::waitFor(DeviceData::insertDevice(d));
    for (const DeviceItem& r : DeviceData::allDevices())
      if (r.tag == d.tag) id = r.id;
    ids[components] = id;
  }
  for (const DeviceItem& r : DeviceData::allDevices())
    if (r.id == id) return r;
  return {};
}

kx7::LayoutPage* shownLayoutPage(kx7::MainPage& page) {
  return qobject_cast<kx7::LayoutPage*>(page.shownBody());
}

bool firstPageShown(kx7::MainPage& page, kx7::LayoutPage::View view) {
  if (page.loadingShown()) return false;
  kx7::LayoutPage* shown = shownLayoutPage(page);
  return shown && shown->view() == view && shown->canvas() && shown->canvas()->visibilityPassDone();
}

std::unique_ptr<kx7::MainPage> openPanel(int components = kComponents) {
  auto page = std::make_unique<kx7::MainPage>();
  page->resize(1280, 800);
  page->show();
  page->context()->setMounted(true);
  RouteArgs args;
  args.deviceItem = panelRecord(components);
  page->start(args);
  return page;
}

void closePanel(std::unique_ptr<kx7::MainPage> page) {
  page->context()->setMounted(false);
  page->handleLeft(std::nullopt);
  page.reset();
  QCoro::waitFor(LayoutStorage::flushAll());
  QCoreApplication::processEvents();
}

void openControlPanelFloor(benchmark::State& state, int components) {
  const QString& text = layoutText(components);
  for (auto _ : state) {
    auto model = kx7::LayoutModel::fromJson(jsonDecode(text));
    benchmark::DoNotOptimize(model.get());
  }
}

void openControlPanel(benchmark::State& state, int components) {
  panelRecord(components);
  for (auto _ : state) {
    auto page = openPanel(components);
    bench::spinUntil([&] { return firstPageShown(*page, kx7::LayoutPage::View::run); });
    page->repaint();
    state.PauseTiming();
    closePanel(std::move(page));
    state.ResumeTiming();
  }
}

void BM_OpenControlPanel2000_Floor(benchmark::State& state) { openControlPanelFloor(state, kComponents); }
BENCHMARK(BM_OpenControlPanel2000_Floor)->Unit(benchmark::kMillisecond);

void BM_OpenControlPanel2000(benchmark::State& state) { openControlPanel(state, kComponents); }
BENCHMARK(BM_OpenControlPanel2000)->Unit(benchmark::kMillisecond);

void BM_OpenControlPanel5000_Floor(benchmark::State& state) { openControlPanelFloor(state, 5000); }
BENCHMARK(BM_OpenControlPanel5000_Floor)->Unit(benchmark::kMillisecond);

void BM_OpenControlPanel5000(benchmark::State& state) { openControlPanel(state, 5000); }
BENCHMARK(BM_OpenControlPanel5000)->Unit(benchmark::kMillisecond);

// One iteration: into edit mode until the edit canvas shows the page, and
// back to run mode until the run canvas does.
void BM_ToggleEditMode2000(benchmark::State& state) {
  auto page = openPanel();
  bench::spinUntil([&] { return firstPageShown(*page, kx7::LayoutPage::View::run); });
  for (auto _ : state) {
    page->editToggle()->click();
    bench::spinUntil([&] { return firstPageShown(*page, kx7::LayoutPage::View::edit); });
    page->repaint();
    page->editToggle()->click();
    bench::spinUntil([&] { return firstPageShown(*page, kx7::LayoutPage::View::run); });
    page->repaint();
  }
  closePanel(std::move(page));
}
BENCHMARK(BM_ToggleEditMode2000)->Unit(benchmark::kMillisecond);

// The save button pressed with an edit pending, until the record holds it.
void BM_SaveLayout2000(benchmark::State& state) {
  auto page = openPanel();
  bench::spinUntil([&] { return firstPageShown(*page, kx7::LayoutPage::View::run); });
  kx7::MainPageController* c = page->controller();
  for (auto _ : state) {
    state.PauseTiming();
    c->markLayoutDirty();
    QCoreApplication::processEvents();
    state.ResumeTiming();
    page->saveButton()->click();
    bench::spinUntil([&] { return !c->edit().isDirty() && !page->saveButton()->isVisible(); });
  }
  closePanel(std::move(page));
}
BENCHMARK(BM_SaveLayout2000)->Unit(benchmark::kMillisecond);

}  // namespace
