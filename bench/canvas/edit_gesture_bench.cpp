// Edit-mode pointer handling over a page of 2,000 components: one press,
// hit-tested in z order, through the gesture state machine (no widgets).
#include <memory>

#include <benchmark/benchmark.h>

#include "common/json.h"
#include "feature/devices/kx7/components/pan_zoom_controller.h"
#include "feature/devices/kx7/editor/canvas_gestures.h"
#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "layout_generator.h"

namespace {

using namespace brelo;
using namespace brelo::kx7;

constexpr int kEditHitTestComponents = 2000;

void BM_EditHitTest2000(benchmark::State& state) {
  bench::LayoutGeneratorOptions o;
  o.pages = 1;
  o.components = kEditHitTestComponents;
  std::unique_ptr<LayoutModel> model = LayoutModel::fromJson(bench::generateLayoutJson(o));
  EditModeController edit;
  edit.setEditMode(true);
  PanZoomController panZoom;
  CanvasGestures gestures(edit, panZoom, {});
  gestures.setLayout(model.get());
  const auto& components = gestures.currentPageComponents();
  if (components.size() != kEditHitTestComponents) {
    state.SkipWithError("generated page has the wrong size");
    return;
  }
  // The middle of the page's first component: the whole list is scanned for
  // anything above it.
  const auto& first = components.first();
  const QPointF point(first->x + first->width / 2, first->y + first->height / 2);
  for (auto _ : state) {
    gestures.pointerDown({point});
    benchmark::DoNotOptimize(gestures.pressedComponentId());
  }
  state.counters["components"] = static_cast<double>(components.size());
}
BENCHMARK(BM_EditHitTest2000)->Unit(benchmark::kMicrosecond);

}  // namespace
