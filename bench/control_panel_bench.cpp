// The KX-7 device page on the generated 2,000-component layout (20 pages of
// 100): opened from its stored record to the first page shown on the canvas,
// against the bare read of the same text into a layout; edit mode entered and
// left; one explicit save of the whole layout through the page.
#include <benchmark/benchmark.h>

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

const QString& layoutText() {
  static const QString text = [] {
    Json doc = bench::generateLayoutJson();
    bench::keepGeneratedLayoutOnLoopback(doc);
    return jsonEncode(doc);
  }();
  return text;
}

DeviceItem panelRecord() {
  static int id = -1;
  if (id < 0) {
    DeviceItem d;
    d.modelid = 33;
    d.kxId = QStringLiteral("-2");
    d.tag = QStringLiteral("Generated panel");
    d.ipaddr = QStringLiteral("127.0.0.1");
    d.layoutData = layoutText();
    QCoro::waitFor(DeviceData::insertDevice(d));
    for (const DeviceItem& r : DeviceData::allDevices())
      if (r.tag == d.tag) id = r.id;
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

std::unique_ptr<kx7::MainPage> openPanel() {
  auto page = std::make_unique<kx7::MainPage>();
  page->resize(1280, 800);
  page->show();
  page->context()->setMounted(true);
  RouteArgs args;
  args.deviceItem = panelRecord();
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

void BM_OpenControlPanel2000_Floor(benchmark::State& state) {
  const QString& text = layoutText();
  for (auto _ : state) {
    auto model = kx7::LayoutModel::fromJson(jsonDecode(text));
    benchmark::DoNotOptimize(model.get());
  }
}
BENCHMARK(BM_OpenControlPanel2000_Floor)->Unit(benchmark::kMillisecond);

void BM_OpenControlPanel2000(benchmark::State& state) {
  panelRecord();
  for (auto _ : state) {
    auto page = openPanel();
    bench::spinUntil([&] { return firstPageShown(*page, kx7::LayoutPage::View::run); });
    page->repaint();
    state.PauseTiming();
    closePanel(std::move(page));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenControlPanel2000)->Unit(benchmark::kMillisecond);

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
