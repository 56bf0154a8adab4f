#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/editor/canvas_viewport.h"

namespace brelo::kx7 {
namespace canvas_viewport_test {

namespace {

struct PlanCase {
  const char* name;
  bool components;
  double right, bottom, scale, vw, vh;
  double contentW, minX, minY;
};

TEST(CanvasViewportTest, RunModePanPlans) {
  const PlanCase cases[] = {
      {"fits: pinned at the origin", true, 100, 50, 1, 800, 600, 800, 0, 0},
      {"wide page at scale 1", true, 1950, 50, 1, 800, 600, 2000, -1200, 0},
      {"wide page at scale 0.5", true, 1950, 50, 0.5, 800, 600, 2000, -200, 0},
      {"half a pixel wider is not pannable", true, 750.5, 50, 1, 800, 600, 800.5, 0, 0},
      {"tall page", true, 100, 1150, 1, 800, 600, 800, 0, -600},
      {"no components: the viewport", false, 5000, 5000, 1, 800, 600, 800, 0, 0},
      {"no viewport counts as 1 by 1", false, 0, 0, 1, 0, -3, 1, 0, 0},
      {"scale near zero counts as 1", true, 1950, 50, 1e-9, 800, 600, 2000, -1200, 0},
  };
  for (const auto& c : cases) {
    const auto p = planOperationCanvasPan(c.components, c.right, c.bottom, c.scale, c.vw, c.vh);
    EXPECT_DOUBLE_EQ(p.contentWidth, c.contentW) << c.name;
    EXPECT_DOUBLE_EQ(p.minPanX, c.minX) << c.name;
    EXPECT_DOUBLE_EQ(p.minPanY, c.minY) << c.name;
    EXPECT_EQ(p.maxPanX, 0) << c.name;
    EXPECT_EQ(p.maxPanY, 0) << c.name;
  }
}

TEST(CanvasViewportTest, DefinedEditLimitsKeepTheCanvasInTheFreeArea) {
  const Insets chrome{200, 12, 300, 48};
  auto l = layoutDefinedEditPanLimits(QSizeF(1920, 1080), chrome, QSizeF(1400, 900), 0.5);
  EXPECT_DOUBLE_EQ(l.minX, 140);
  EXPECT_DOUBLE_EQ(l.maxX, 200);
  EXPECT_DOUBLE_EQ(l.minY, 12);
  EXPECT_DOUBLE_EQ(l.maxY, 312);
  EXPECT_TRUE(l.contains(QPointF(140, 312)));  // bounds inclusive
  EXPECT_EQ(l.clamp(QPointF(500, -40)), QPointF(200, 12));
  // Insets below 12 count as 12; a non-finite canvas counts as 0.
  l = layoutDefinedEditPanLimits(QSizeF(qQNaN(), 100), Insets{}, QSizeF(400, 300), 1);
  EXPECT_DOUBLE_EQ(l.minX, 12);
  EXPECT_DOUBLE_EQ(l.maxX, 388);
  EXPECT_LE(l.minY, l.maxY);
}

TEST(CanvasViewportTest, EditContainerAndVisibility) {
  EXPECT_EQ(layoutEditCanvasContainerSize(false, 1920, 1080, 1870, 1030), QSizeF(1920, 1080));
  EXPECT_EQ(layoutEditCanvasContainerSize(false, -5, 100, 300, 10), QSizeF(350, 100));
  EXPECT_EQ(layoutEditCanvasContainerSize(true, 100, 100, 0, 0), QSizeF(2000, 2000));

  const QRectF visible = layoutCanvasVisibleRect([](const QPointF& p) { return p; }, QSizeF(800, 600));
  EXPECT_EQ(visible, QRectF(-300, -300, 1400, 1200));
  PlaceholderComponent out("o", 1100, 0, 10, 10);  // starts at the right edge: not visible
  PlaceholderComponent in("i", 1099, 0, 10, 10);
  PlaceholderComponent flatIn("f", -300, -300, 0, 10);  // no width: its top-left point counts
  PlaceholderComponent flatOut("g", 1100, 0, 0, 10);
  EXPECT_FALSE(layoutComponentIntersectsVisible(out, visible));
  EXPECT_TRUE(layoutComponentIntersectsVisible(in, visible));
  EXPECT_TRUE(layoutComponentIntersectsVisible(flatIn, visible));
  EXPECT_FALSE(layoutComponentIntersectsVisible(flatOut, visible));
}

TEST(CanvasViewportTest, ZoomSettingsReadNormaliseAndWrite) {
  struct Case {
    const char* metadata;
    bool wheel;
    double zoom;
  } cases[] = {
      {R"({"canvasZoom":{"defaultZoom":2}})", false, 1.5},
      {R"({"canvasZoom":{"defaultZoom":0.756,"wheelZoomEnabled":true}})", true, 0.76},
      {R"({"canvasZoom":3})", false, 1.0},
      {R"({"canvasZoom":{"defaultZoom":"big","wheelZoomEnabled":null}})", false, 1.0},
      {R"({})", false, 1.0},
  };
  for (const auto& c : cases) {
    const Json m = Json::parse(c.metadata);
    const auto s = CanvasZoomSettings::fromMetadata(&m);
    EXPECT_EQ(s.wheelZoomEnabled(), c.wheel) << c.metadata;
    EXPECT_DOUBLE_EQ(s.defaultZoom(), c.zoom) << c.metadata;
  }
  EXPECT_EQ(CanvasZoomSettings::fromMetadata(nullptr), CanvasZoomSettings());
  Json meta = Json::object({{"note", "kept"}});
  CanvasZoomSettings().writeToMetadata(meta);
  EXPECT_EQ(meta.dump(), R"({"note":"kept","canvasZoom":{"wheelZoomEnabled":false,"defaultZoom":1.0}})");
  EXPECT_EQ(formatCanvasZoomPercent(0.755), "76%");
  EXPECT_EQ(formatCanvasZoomPercent(1.0), "100%");
  EXPECT_DOUBLE_EQ(CanvasZoomSettings().copyWith(0.333, std::nullopt).defaultZoom(), 0.5);
}

}  // namespace
}  // namespace canvas_viewport_test
}  // namespace brelo::kx7
