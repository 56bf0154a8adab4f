#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "common/json.h"
#include "feature/devices/kx7/editor/ui/canvas_bottom_bar.h"
#include "feature/devices/kx7/editor/ui/layout_canvas.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace layout_canvas_test {

namespace {

Json runPage(bool freeZoom) {
  Json doc = Json::parse(R"({"version":"1.0.0","canvasWidth":800,"canvasHeight":600,
    "pages":[{"id":"p1","name":"Main","canvasWidth":800,"canvasHeight":600,"components":[
      {"type":"button","id":"near","text":"Near","x":10,"y":10,"width":100,"height":50},
      {"type":"button","id":"edge","text":"Edge","x":1099,"y":10,"width":100,"height":50},
      {"type":"button","id":"far","text":"Far","x":1100,"y":10,"width":100,"height":50}
    ]}]})");
  doc["metadata"] = Json::object({{"canvasZoom", Json::object({{"wheelZoomEnabled", freeZoom}, {"defaultZoom", 1.0}})}});
  return doc;
}

class CanvasOnScreen {
 public:
  explicit CanvasOnScreen(const Json& doc, bool editMode = false, QSize size = QSize(500, 400), Insets chrome = {}) {
    model = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(doc).release());
    auto env = ControlEnvironment::forLayout(model);
    env->isEditMode = editMode;
    LayoutCanvasInputs in;
    in.layout = model;
    in.environment = env;
    in.panZoomController = &controller;
    in.zoomSettings = CanvasZoomSettings::fromMetadata(model->metadata.get());
    in.showGrid = editMode;
    in.chromeInsets = chrome;
    canvas = std::make_unique<LayoutCanvas>(in);
    canvas->resize(size);
    canvas->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    EXPECT_TRUE(brelo::test::waitUntil([&] { return canvas->visibilityPassDone(); }));
  }
  void wheel(int delta) {
    const QPointF at(100, 100);
    QWheelEvent e(at, canvas->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(canvas->viewport(), &e);
  }

  std::shared_ptr<LayoutModel> model;
  PanZoomController controller;
  std::unique_ptr<LayoutCanvas> canvas;
};

TEST(LayoutCanvasTest, OnlyComponentsNearTheViewKeepTheirControls) {
  CanvasOnScreen s(runPage(false));
  // The viewport is 500 wide: visible up to 800 canvas units at zoom 1.
  EXPECT_TRUE(s.canvas->pageScene()->isMounted("near"));
  EXPECT_FALSE(s.canvas->pageScene()->isMounted("far"));
  EXPECT_FALSE(s.canvas->pageScene()->isMounted("edge"));
  // Panning left by 300 brings x = 1099 within reach (its box crosses 1100) but not x = 1100.
  s.controller.setPan(QPointF(-300, 0));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return s.canvas->pageScene()->isMounted("edge"); }));
  EXPECT_FALSE(s.canvas->pageScene()->isMounted("far"));
}

TEST(LayoutCanvasTest, RunModePanStaysWithinThePage) {
  CanvasOnScreen s(runPage(false));
  s.controller.setPan(QPointF(40, 30));  // past the top-left corner: back to 0
  EXPECT_EQ(s.controller.panOffset(), QPointF(0, 0));
  s.controller.setPan(QPointF(-5000, 0));  // content 1250 wide in 500: at most -750
  EXPECT_EQ(s.controller.panOffset(), QPointF(-750, 0));
  // A background drag pans the page.
  s.controller.setPan(QPointF(0, 0));
  QTest::mousePress(s.canvas->viewport(), Qt::LeftButton, {}, QPoint(300, 300));
  QTest::mouseMove(s.canvas->viewport(), QPoint(200, 300));
  QTest::mouseRelease(s.canvas->viewport(), Qt::LeftButton, {}, QPoint(200, 300));
  EXPECT_EQ(s.controller.panOffset(), QPointF(-100, 0));
  // The view shows what the controller says: canvas (110, 10) is at screen (10, 10).
  EXPECT_EQ(s.canvas->mapFromScene(QPointF(110, 10)), QPoint(10, 10));
}

TEST(LayoutCanvasTest, WheelZoomsOnlyWithFreeZoom) {
  for (bool freeZoom : {false, true}) {
    CanvasOnScreen s(runPage(freeZoom));
    s.wheel(120);
    EXPECT_NEAR(s.controller.zoomLevel(), freeZoom ? 1.1 : 1.0, 1e-9) << freeZoom;
    for (int i = 0; i < 80; ++i) s.wheel(-120);
    EXPECT_NEAR(s.controller.zoomLevel(), freeZoom ? 0.1 : 1.0, 1e-9) << freeZoom;
  }
}

// Without free zoom the wheel scrolls a page taller than the window, within
// the run-mode limits; with it the wheel zooms and leaves the pan.
TEST(LayoutCanvasTest, WheelScrollsATallPageWithoutFreeZoom) {
  for (bool freeZoom : {false, true}) {
    Json doc = runPage(freeZoom);
    doc["pages"][0]["components"].push_back(Json::parse(
        R"({"type":"button","id":"low","text":"Low","x":10,"y":700,"width":100,"height":50})"));
    CanvasOnScreen s(doc);
    s.wheel(-120);
    if (freeZoom) {
      EXPECT_EQ(s.controller.panOffset(), QPointF(0, 0));
      continue;
    }
    EXPECT_EQ(s.controller.panOffset(), QPointF(0, -60));
    // Content 800 high (the lowest edge 750 plus 50) in 400: at most -400.
    for (int i = 0; i < 20; ++i) s.wheel(-120);
    EXPECT_EQ(s.controller.panOffset(), QPointF(0, -400));
    s.wheel(120);
    EXPECT_EQ(s.controller.panOffset(), QPointF(0, -340));
  }
}

// A run page larger than the view shows a bar along each edge it goes past,
// kept in step with the pan; moving a bar pans the page. A page that fits
// shows none, and edit mode has none.
TEST(LayoutCanvasTest, RunModeShowsScrollBarsWhereThePageGoesPastTheView) {
  Json doc = runPage(false);
  doc["pages"][0]["components"].push_back(
      Json::parse(R"({"type":"button","id":"low","text":"Low","x":10,"y":700,"width":100,"height":50})"));
  CanvasOnScreen s(doc);  // content 1250 by 800 in 500 by 400
  QScrollBar* across = s.canvas->runScrollBar(Qt::Horizontal);
  QScrollBar* down = s.canvas->runScrollBar(Qt::Vertical);
  ASSERT_TRUE(across && down);
  EXPECT_TRUE(across->isVisible());
  EXPECT_TRUE(down->isVisible());
  EXPECT_EQ(across->maximum(), 750);
  EXPECT_EQ(down->maximum(), 400);
  EXPECT_EQ(across->pageStep(), 500);
  EXPECT_EQ(down->pageStep(), 400);
  // Along the canvas's right and bottom edges, clear of each other, and
  // beside the painted viewport rather than over it: a repaint of the page
  // does not paint them again.
  const QRect canvas = s.canvas->rect();
  const QRect view = s.canvas->viewport()->geometry();
  EXPECT_EQ(down->geometry().right(), canvas.right());
  EXPECT_EQ(down->geometry().top(), canvas.top());
  EXPECT_EQ(across->geometry().bottom(), canvas.bottom());
  EXPECT_EQ(across->geometry().left(), canvas.left());
  EXPECT_FALSE(down->geometry().intersects(across->geometry()));
  EXPECT_EQ(view.topLeft(), canvas.topLeft());
  EXPECT_EQ(view.right() + 1, down->geometry().left());
  EXPECT_EQ(view.bottom() + 1, across->geometry().top());
  // In step with the wheel and a pan; a bar moved pans the page.
  s.wheel(-120);
  EXPECT_EQ(down->value(), 60);
  s.controller.setPan(QPointF(-300, -60));
  EXPECT_EQ(across->value(), 300);
  down->setValue(400);
  EXPECT_EQ(s.controller.panOffset(), QPointF(-300, -400));
  across->setValue(0);
  EXPECT_EQ(s.controller.panOffset(), QPointF(0, -400));

  // Wider than the page: no horizontal bar; the vertical one stays.
  s.canvas->resize(1300, 400);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return s.canvas->width() == 1300; }));
  EXPECT_FALSE(across->isVisible());
  EXPECT_TRUE(down->isVisible());
  EXPECT_EQ(down->geometry().height(), s.canvas->viewport()->height());
  EXPECT_EQ(s.canvas->viewport()->width(), 1300 - down->width());
  s.canvas->resize(1300, 900);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return s.canvas->height() == 900; }));
  EXPECT_FALSE(down->isVisible());
  EXPECT_EQ(s.canvas->viewport()->geometry(), s.canvas->rect());

  CanvasOnScreen edit(doc, true);
  EXPECT_EQ(edit.canvas->runScrollBar(Qt::Horizontal), nullptr);
  EXPECT_EQ(edit.canvas->runScrollBar(Qt::Vertical), nullptr);
}

TEST(LayoutCanvasTest, AZoomReusesTheControlsDrawingUntilItSettles) {
  CanvasOnScreen s(runPage(true));
  auto* near = s.canvas->pageScene()->host("near")->control();
  EXPECT_EQ(near->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
  s.controller.setZoom(1.5);
  EXPECT_EQ(near->cacheMode(), QGraphicsItem::ItemCoordinateCache);
  EXPECT_TRUE(brelo::test::waitUntil([&] { return near->cacheMode() == QGraphicsItem::DeviceCoordinateCache; }));
  s.controller.setPan(QPointF(-10, 0));  // a pan alone keeps the sharp drawing
  EXPECT_EQ(near->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
}

// Run mode leaves the background to the page's opaque picture when that is
// painted; wherever it is not (held while the view moves, or the view drawn
// into something else), the view's background still shows, never what the
// last frame left there.
TEST(LayoutCanvasTest, RunModeShowsTheViewBackgroundWhereThePageLeavesIt) {
  CanvasOnScreen s(runPage(false));
  const QColor background(0x20, 0x40, 0x60);
  s.canvas->setBackgroundBrush(background);
  PagePaintLayer* layer = s.canvas->pageScene()->pageLayer();
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !layer->isSuspended(); }));
  const QPoint button = s.canvas->mapFromScene(s.canvas->pageScene()->host("near")->control()->sceneBoundingRect().center());
  const QPoint empty(300, 300);
  auto onScreen = [&] {
    s.canvas->viewport()->repaint();
    return s.canvas->screen()->grabWindow(s.canvas->winId()).toImage();
  };
  struct Case {
    const char* name;
    std::function<void()> setUp;
    std::function<QImage()> frame;
  };
  const std::vector<Case> cases = {
      {"the page's picture", [] {}, onScreen},
      {"the picture held while the view moves", [&] { layer->setSuspended(true); }, onScreen},
      {"the view drawn into a pixmap", [] {}, [&] { return s.canvas->viewport()->grab().toImage(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.canvas->pageScene()->host("near")->setVisible(true);
    layer->setSuspended(false);
    ASSERT_NE(onScreen().pixelColor(button), background);
    c.setUp();
    // What the last frame showed there must go.
    s.canvas->pageScene()->host("near")->setVisible(false);
    const QImage frame = c.frame();
    EXPECT_EQ(frame.pixelColor(empty), background);
    EXPECT_EQ(frame.pixelColor(button), background);
  }
}

TEST(LayoutCanvasTest, EmptyPageAndNoPageGiveNoContentSize) {
  Json doc = runPage(false);
  doc["pages"][0]["components"] = Json::array();
  CanvasOnScreen empty(doc);
  EXPECT_FALSE(empty.canvas->calculateCanvasSize());
  EXPECT_TRUE(empty.canvas->visibleComponentIds().isEmpty());
  CanvasOnScreen full(runPage(false));
  EXPECT_EQ(full.canvas->calculateCanvasSize(), QSizeF(1250, 110));
  EXPECT_EQ(full.controller.canvasBounds(), QRectF(0, 0, 800, 600));
}

TEST(LayoutCanvasTest, EditModeKeepsADefinedCanvasInsideTheFreeArea) {
  Json doc = runPage(false);
  doc["pages"][0]["canvasWidth"] = 1920;
  doc["pages"][0]["canvasHeight"] = 1080;
  CanvasOnScreen s(doc, /*editMode=*/true, QSize(1400, 900), Insets{200, 12, 300, 48});
  s.controller.setZoom(0.5);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return s.canvas->definedEditPanLimits().contains(s.controller.panOffset()); }));
  const auto limits = s.canvas->definedEditPanLimits();
  EXPECT_DOUBLE_EQ(limits.minX, 140);
  EXPECT_DOUBLE_EQ(limits.maxX, 200);
  EXPECT_DOUBLE_EQ(limits.maxY, 312);
  s.controller.setPan(QPointF(900, -50));  // a pan is clamped at once
  EXPECT_EQ(s.controller.panOffset(), QPointF(200, 12));
  // The bottom bar lies between the side panels.
  ASSERT_TRUE(s.canvas->bottomBar());
  EXPECT_EQ(s.canvas->bottomBar()->geometry(), QRect(200, 900 - 48, 900, 48));
}

TEST(LayoutCanvasTest, InfiniteRunCanvasReportsItsContentSize) {
  Json doc = runPage(false);
  doc["infiniteCanvasMode"] = true;
  auto model = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(doc).release());
  PanZoomController controller;
  LayoutCanvasInputs in;
  in.layout = model;
  in.environment = ControlEnvironment::forLayout(model);
  in.panZoomController = &controller;
  in.infiniteCanvasMode = true;
  QSizeF reported;
  in.onCanvasSizeChanged = [&](double w, double h) { reported = QSizeF(w, h); };
  LayoutCanvas canvas(in);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return !reported.isEmpty(); }));
  EXPECT_EQ(reported, QSizeF(1250, 110));
  EXPECT_FALSE(controller.canvasBounds());
}

}  // namespace
}  // namespace layout_canvas_test
}  // namespace brelo::kx7
