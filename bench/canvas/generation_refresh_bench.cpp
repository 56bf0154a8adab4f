// The edit canvas after one generation: a 32 x 32 button grid placed on a
// page of the generated layout, the canvas told its page changed, the
// visibility pass and the repaint a frame would run.
#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include "canvas/canvas_bench_pages.h"
#include "feature/devices/kx7/editor/component_palette.h"
#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/editor/layout_editor_chrome.h"
#include "feature/devices/kx7/editor/row_grid_generators.h"
#include "feature/devices/kx7/editor/ui/layout_canvas.h"

namespace {

using namespace brelo;
using namespace brelo::kx7;

RowGridDialogResult generationGrid() {
  ButtonGridDialogResult g;
  g.rows = 32;
  g.columns = 32;
  g.labelTemplate = QStringLiteral("R{{rowIndex}} C{{colIndex}}");
  return RowGridDialogResult::fromButtonGrid(g);
}

void BM_CanvasRefreshAfterGeneration(benchmark::State& state) {
  auto model = bench::generatedCanvasPage(100);
  auto env = ControlEnvironment::forLayout(model);
  env->isEditMode = true;
  PanZoomController controller;
  EditModeController selection;
  selection.setEditMode(true);
  LayoutCanvasInputs in;
  in.layout = model;
  in.environment = env;
  in.panZoomController = &controller;
  in.editController = &selection;
  in.showGrid = true;
  LayoutCanvas canvas(in);
  canvas.resize(1400, 900);
  canvas.show();
  if (!QTest::qWaitForWindowExposed(&canvas)) state.SkipWithError("the canvas was never shown");
  OperationPage& page = *model->pages->first();
  const qsizetype before = page.components.size();
  const RowGridDialogResult request = generationGrid();
  for (auto _ : state) {
    state.PauseTiming();
    const RowGridOutcome out = createRowOrGrid(request, &ComponentPalette::generateId);
    LayoutEditorChrome::offsetComponentsToOrigin(out.generated->components);
    state.ResumeTiming();
    for (const auto& c : out.generated->components) page.components.append(c);
    canvas.pageComponentsChanged();
    canvas.updateVisibleComponents();  // the pass a frame would run
    canvas.viewport()->repaint();
    state.PauseTiming();
    page.components.resize(before);
    canvas.pageComponentsChanged();
    canvas.updateVisibleComponents();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CanvasRefreshAfterGeneration)->Unit(benchmark::kMillisecond);

}  // namespace
