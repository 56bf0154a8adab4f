// The edit-mode canvas over a page of 2,000 components: a zoom sweep from
// 25 % to 400 % in 20 steps, each step repainted.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <benchmark/benchmark.h>

#include "common/json.h"
#include "feature/devices/kx7/editor/canvas_gestures.h"
#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/editor/ui/layout_canvas.h"
#include "canvas/canvas_bench_pages.h"

namespace {

using namespace brelo;
using namespace brelo::kx7;

constexpr int kComponents = 2000;

std::shared_ptr<LayoutModel> editPageModel() { return bench::generatedCanvasPage(kComponents); }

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

void sendMouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
  QMouseEvent e(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &e);
}

// One frame of a drag: 50 of 2,000 components selected and moving together.
void BM_EditDragFrame2000(benchmark::State& state) {
  auto model = editPageModel();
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
  QCoreApplication::processEvents();
  // The 50 topmost components under the view's top-left area, none in a group.
  const auto& components = model->pages->first()->components;
  QStringList ids;
  for (const auto& c : components) {
    if (ids.size() == 50) break;
    if (model->getGroupByComponentId(c->id, components)) continue;
    if (c->x < 1000 && c->y < 600) ids << c->id;
  }
  selection.selectMultiple(ids);
  ComponentPtr first;
  for (const auto& c : components)
    if (c->id == ids.first()) first = c;
  QWidget* vp = canvas.viewport();
  const QPointF start = controller.canvasToScreen(QPointF(first->x + first->width / 2, first->y + first->height / 2));
  sendMouse(vp, QEvent::MouseButtonPress, start, Qt::LeftButton);
  sendMouse(vp, QEvent::MouseMove, start + QPointF(30, 30), Qt::LeftButton);  // past the drag threshold
  if (!canvas.gestures()->isDragging()) state.SkipWithError("the drag did not start");
  int step = 0;
  for (auto _ : state) {
    const double dx = (step++ % 2) ? 40 : 20;
    sendMouse(vp, QEvent::MouseMove, start + QPointF(dx, 30), Qt::LeftButton);
    vp->repaint();
  }
  sendMouse(vp, QEvent::MouseButtonRelease, start + QPointF(20, 30), Qt::NoButton);
}
BENCHMARK(BM_EditDragFrame2000)->Unit(benchmark::kMillisecond);

}  // namespace
