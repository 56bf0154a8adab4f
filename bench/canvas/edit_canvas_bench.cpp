// The edit-mode canvas over a page of 2,000 components: a zoom sweep from
// 25 % to 400 % in 20 steps, each step repainted.
#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include "common/json.h"
#include "feature/devices/kx-7/editor/ui/layout_canvas.h"
#include "layout_generator.h"

namespace {

using namespace brelo;
using namespace brelo::kx7;

constexpr int kComponents = 2000;

void blankUrls(Json& node) {
  if (node.is_object() || node.is_array()) {
    for (auto& child : node) blankUrls(child);
  } else if (node.is_string() && node.get<std::string>().find("://") != std::string::npos) {
    node = "";
  }
}

std::shared_ptr<LayoutModel> editPageModel() {
  bench::LayoutGeneratorOptions o;
  o.pages = 1;
  o.components = kComponents;
  Json doc = bench::generateLayoutJson(o);
  blankUrls(doc["pages"]);
  return std::shared_ptr<LayoutModel>(LayoutModel::fromJson(doc).release());
}

void BM_EditZoomSweep2000(benchmark::State& state) {
  auto model = editPageModel();
  auto env = ControlEnvironment::forLayout(model);
  env->isEditMode = true;
  PanZoomController controller;
  LayoutCanvasInputs in;
  in.layout = model;
  in.environment = env;
  in.panZoomController = &controller;
  in.showGrid = true;
  in.guidesSettings = CanvasGuidesSettings::fromMetadata(model->metadata.get());
  LayoutCanvas canvas(in);
  canvas.resize(1400, 900);
  canvas.show();
  if (!QTest::qWaitForWindowExposed(&canvas)) state.SkipWithError("the canvas was never shown");
  for (auto _ : state) {
    for (int step = 0; step < 20; ++step) {
      controller.setZoomAroundPoint(QPointF(700, 450), 0.25 + (4.0 - 0.25) * step / 19.0);
      canvas.updateVisibleComponents();  // the pass a frame would run
      canvas.viewport()->repaint();
    }
  }
}
BENCHMARK(BM_EditZoomSweep2000)->Unit(benchmark::kMillisecond);

}  // namespace
