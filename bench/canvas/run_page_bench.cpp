// A run-mode page of 500 controls of every type: building its scene, and
// repainting all of it at zoom 1 in the run page's own view (the layout
// canvas) against an empty scene of the same size in a bare view that fills
// each pixel once. The repaint again with 5,000 controls: ten times the
// controls should cost at most about ten times as much (the page's picture
// keeps it near the smaller page's cost).
#include <map>
#include <memory>

#include <QElapsedTimer>
#include <QGraphicsView>
#include <QTest>

#include <benchmark/benchmark.h>

#include "common/json.h"
#include "feature/devices/kx7/components/control_environment.h"
#include "feature/devices/kx7/components/pan_zoom_controller.h"
#include "feature/devices/kx7/components/ui/layout_page_scene.h"
#include "feature/devices/kx7/editor/ui/layout_canvas.h"
#include "canvas/canvas_bench_pages.h"

namespace {

using namespace brelo;
using namespace brelo::kx7;

constexpr int kControls = 500;
const QSize kCanvas(1920, 1080);

struct RunPage {
  explicit RunPage(int controls) {
    model = bench::generatedCanvasPage(controls);
    auto e = ControlEnvironment::forLayout(model);
    e->deviceIp = QStringLiteral("127.0.0.1");
    e->variableManager = std::make_shared<VariableManager>();
    for (const auto& v : *model->variables) e->variableManager->registerVariable(v);
    e->queueCommand = [](LayoutCommandPtr, std::optional<QString>, std::optional<qint64>) -> QCoro::Task<QString> {
      co_return QString();
    };
    env = e;
  }
  const QList<ComponentPtr>& components() const { return model->pages->first()->components; }

  std::shared_ptr<LayoutModel> model;
  ControlEnvironmentPtr env;
};

RunPage& runPage(int controls = kControls) {
  static std::map<int, std::unique_ptr<RunPage>> pages;
  std::unique_ptr<RunPage>& page = pages[controls];
  if (!page) page = std::make_unique<RunPage>(controls);
  return *page;
}

void BM_RunPageBuild500(benchmark::State& state) {
  RunPage& page = runPage();
  for (auto _ : state) {
    auto* scene = new LayoutPageScene(page.env, page.components());
    benchmark::DoNotOptimize(scene);
    state.PauseTiming();
    delete scene;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RunPageBuild500)->Unit(benchmark::kMillisecond);

// The scene in a shown view of the canvas size at zoom 1; each iteration
// repaints the whole viewport, as a page does when it is shown again.
void paintScene(benchmark::State& state, QGraphicsScene& scene) {
  QGraphicsView view(&scene);
  LayoutPageScene::configureView(view);
  view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.setBackgroundBrush(Qt::black);
  // The view's brush is the one fill of each pixel, as the page's picture is
  // on the run page: the viewport's own fill under it would be a second.
  view.viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  view.resize(kCanvas);
  view.show();
  if (!QTest::qWaitForWindowExposed(&view)) state.SkipWithError("the view was never shown");
  view.viewport()->repaint();
  for (auto _ : state) view.viewport()->repaint();
}

void runPagePaint(benchmark::State& state, int controls) {
  RunPage& page = runPage(controls);
  PanZoomController controller;
  LayoutCanvasInputs in;
  in.layout = page.model;
  in.environment = page.env;
  in.panZoomController = &controller;
  LayoutCanvas canvas(in);
  canvas.resize(kCanvas);
  canvas.show();
  if (!QTest::qWaitForWindowExposed(&canvas)) state.SkipWithError("the canvas was never shown");
  canvas.updateVisibleComponents();
  // The picture of the still controls returns once the view has settled.
  PagePaintLayer* layer = canvas.pageScene()->pageLayer();
  QElapsedTimer settle;
  settle.start();
  while (layer && layer->isSuspended() && settle.elapsed() < 5000) QTest::qWait(10);
  if (!layer || layer->isSuspended()) state.SkipWithError("the page picture never came back");
  canvas.viewport()->repaint();
  for (auto _ : state) canvas.viewport()->repaint();
}

void BM_RunPagePaint500(benchmark::State& state) { runPagePaint(state, kControls); }
BENCHMARK(BM_RunPagePaint500)->Unit(benchmark::kMillisecond);

void BM_RunPagePaint5000(benchmark::State& state) { runPagePaint(state, 10 * kControls); }
BENCHMARK(BM_RunPagePaint5000)->Unit(benchmark::kMillisecond);

void BM_RunPagePaint500_Floor(benchmark::State& state) {
  QGraphicsScene scene;
  scene.setItemIndexMethod(QGraphicsScene::NoIndex);
  scene.setSceneRect(0, 0, kCanvas.width(), kCanvas.height());
  paintScene(state, scene);
}
BENCHMARK(BM_RunPagePaint500_Floor)->Unit(benchmark::kMillisecond);

}  // namespace
