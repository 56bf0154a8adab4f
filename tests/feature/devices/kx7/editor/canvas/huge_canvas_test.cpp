// A page of any stored size opens in edit mode and paints and zooms within a
// bound: the grid draws only what the exposed part shows, and looks as a
// whole-page grid does.
#include <limits>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include "common/json.h"
#include "feature/devices/kx7/editor/canvas_grid.h"
#include "feature/devices/kx7/editor/ui/layout_canvas.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace huge_canvas_test {

namespace {

Json pageOf(double width, double height, const Json& components = Json::array()) {
  Json doc = Json::parse(R"({"version":"1.0.0","pages":[{"id":"p1","name":"Main","components":[]}]})");
  doc["canvasWidth"] = width;
  doc["canvasHeight"] = height;
  doc["pages"][0]["canvasWidth"] = width;
  doc["pages"][0]["canvasHeight"] = height;
  doc["pages"][0]["components"] = components;
  return doc;
}

Json button(const char* id, double x, double y, double w, double h) {
  return Json{{"type", "button"}, {"id", id}, {"text", id}, {"x", x}, {"y", y}, {"width", w}, {"height", h}};
}

class EditCanvas {
 public:
  explicit EditCanvas(const Json& doc, bool rulers = true) {
    model = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(doc).release());
    auto env = ControlEnvironment::forLayout(model);
    env->isEditMode = true;
    LayoutCanvasInputs in;
    in.layout = model;
    in.environment = env;
    in.panZoomController = &controller;
    in.showGrid = true;
    in.guidesSettings = CanvasGuidesSettings(rulers, {});
    canvas = std::make_unique<LayoutCanvas>(in);
    canvas->resize(900, 700);
    canvas->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    EXPECT_TRUE(brelo::test::waitUntil([&] { return canvas->visibilityPassDone(); }));
  }
  // Paints now, as the window would after each step.
  void paint() { canvas->viewport()->repaint(); }

  std::shared_ptr<LayoutModel> model;
  PanZoomController controller;
  std::unique_ptr<LayoutCanvas> canvas;
};

// Opening, painting, zooming in and out, fitting and panning far out.
qint64 msToOpenPaintAndZoom(const Json& doc) {
  QElapsedTimer clock;
  clock.start();
  EditCanvas s(doc);
  s.paint();
  for (double zoom : {0.1, 0.5, 5.0, 1.0}) {
    s.controller.setZoom(zoom);
    s.paint();
  }
  s.canvas->fitEditZoomToContent();
  s.paint();
  s.controller.setPan(QPointF(-1e7, -1e7));
  s.paint();
  QCoreApplication::processEvents();
  s.paint();
  return clock.elapsed();
}

// A billion units wide once held the window 20 s and more for each zoom step.
TEST(LayoutCanvasGeometry, APageABillionWidePaintsAndZoomsWithinABound) {
  EXPECT_LT(msToOpenPaintAndZoom(pageOf(1e9, 1e9, Json::array({button("b", 10, 10, 100, 50)}))), 5000);
}

// At the largest real the grid loop never ended.
TEST(LayoutCanvasGeometry, APageAtTheLargestRealPaintsAndZoomsWithinABound) {
  EXPECT_LT(msToOpenPaintAndZoom(pageOf(1e308, 1e308)), 5000);
  EXPECT_LT(msToOpenPaintAndZoom(pageOf(1e308, 600, Json::array({button("b", 1e5, 1e5, 1e5, 1e5)}))), 5000);
}

// The grid as a whole-page grid draws it: a page of 105 by 100 has vertical
// lines at 10 to 100, horizontal ones at 10 to 90, and its border.
TEST(LayoutCanvasGeometry, TheGridLooksAsAWholePageGrid) {
  EditCanvas s(pageOf(105, 100), false);
  s.controller.setPan(QPointF(20, 20));
  ASSERT_EQ(s.controller.panOffset(), QPointF(20, 20));
  s.paint();
  const QImage shot = s.canvas->viewport()->grab().toImage();
  const QRgb background = shot.pixel(600, 500);
  const auto lineAt = [&](int x, int y) {
    return shot.pixel(x, y) != background || shot.pixel(x - 1, y) != background;
  };
  const int row = 20 + 55;  // between two horizontal lines
  for (int x = 10; x <= 100; x += 10) EXPECT_TRUE(lineAt(20 + x, row)) << "vertical line at " << x;
  for (int x = 15; x <= 95; x += 10) EXPECT_EQ(shot.pixel(20 + x, row), background) << "between lines at " << x;
  EXPECT_TRUE(lineAt(20 + 105, row));  // the border at 104.5
  EXPECT_EQ(shot.pixel(20 + 112, row), background);  // past the page
  const int column = 20 + 55;
  const auto rowLineAt = [&](int y) {
    return shot.pixel(column, y) != background || shot.pixel(column, y - 1) != background;
  };
  for (int y = 10; y <= 90; y += 10) EXPECT_TRUE(rowLineAt(20 + y)) << "horizontal line at " << y;
  for (int y = 15; y <= 95; y += 10) EXPECT_EQ(shot.pixel(column, 20 + y), background) << "between lines at " << y;
  EXPECT_EQ(shot.pixel(column, 20 + 107), background);
}

TEST(LayoutCanvasGeometry, GridLinesAreCountedByIndexWithinTheExposedPart) {
  struct Case {
    double from, to;
    std::optional<std::pair<qint64, qint64>> lines;
  } cases[] = {
      {0, 100, std::pair<qint64, qint64>{0, 10}},
      {5, 95, std::pair<qint64, qint64>{1, 9}},
      {-25, -5, std::pair<qint64, qint64>{-2, -1}},
      {1e15, 1e15 + 30, std::pair<qint64, qint64>{100000000000000, 100000000000003}},
      {0, 1e308, std::nullopt},      // far more lines than any screen shows
      {1e300, 1e300 + 1e290, std::nullopt},
      {0, std::numeric_limits<double>::infinity(), std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = gridLinesWithin(c.from, c.to, 10);
    ASSERT_EQ(got.has_value(), c.lines.has_value()) << c.from << ".." << c.to;
    if (got) {
      EXPECT_EQ(std::make_pair(got->first, got->last), *c.lines) << c.from << ".." << c.to;
    }
  }
  EXPECT_EQ(gridLinesWithin(50, 40, 10)->count(), 0);
}

// While zooming a control draws from a picture of its whole box; one of
// 100000 units square keeps its screen-sized cache instead.
TEST(LayoutCanvasGeometry, AHugeControlKeepsItsScreenCacheWhileZooming) {
  EditCanvas s(pageOf(1920, 1080,
                      Json::array({button("small", 10, 10, 100, 50), button("huge", 0, 0, 1e5, 1e5)})));
  auto* small = s.canvas->pageScene()->host("small")->control();
  auto* huge = s.canvas->pageScene()->host("huge")->control();
  ASSERT_EQ(huge->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
  s.controller.setZoom(0.5);
  EXPECT_EQ(small->cacheMode(), QGraphicsItem::ItemCoordinateCache);
  EXPECT_EQ(huge->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
  s.paint();
}

}  // namespace
}  // namespace huge_canvas_test
}  // namespace brelo::kx7
