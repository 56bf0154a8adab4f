#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include "feature/devices/kx7/editor/ui/canvas_bottom_bar.h"

namespace brelo::kx7 {
namespace canvas_bottom_bar_test {

namespace {

TEST(CanvasBottomBarTest, ZoomButtonsStepAroundTheFocalPointWithinTheLimits) {
  PanZoomController controller;
  CanvasBottomBar::Options o;
  o.controller = &controller;
  o.zoomSettings = CanvasZoomSettings(false, 0.8);
  o.focalPoint = [] { return QPointF(0, 0); };
  int fits = 0;
  o.fitToContent = [&] { ++fits; };
  CanvasBottomBar bar(o);
  EXPECT_EQ(bar.zoomLabel()->text(), "100%");
  EXPECT_EQ(bar.resetButton()->toolTip(), "Reset zoom to 80%");
  controller.setZoom(0.15);
  QTest::mouseClick(bar.zoomOutButton(), Qt::LeftButton);
  EXPECT_NEAR(controller.zoomLevel(), 0.1, 1e-9);
  controller.setZoom(4.95);
  QTest::mouseClick(bar.zoomInButton(), Qt::LeftButton);
  EXPECT_NEAR(controller.zoomLevel(), 5.0, 1e-9);
  EXPECT_EQ(bar.zoomLabel()->text(), "500%");
  QTest::mouseClick(bar.resetButton(), Qt::LeftButton);
  EXPECT_NEAR(controller.zoomLevel(), 0.8, 1e-9);
  bar.setZoomPreset(1.25);
  EXPECT_NEAR(controller.zoomLevel(), 1.25, 1e-9);
  QTest::mouseClick(bar.fitButton(), Qt::LeftButton);
  EXPECT_EQ(fits, 1);
  // The readout shows the pan; a tap sends it home.
  controller.setPan(QPointF(12.6, -3.4));
  EXPECT_EQ(bar.panReadout()->text(), "Pan: (13, -3)");
  QTest::mouseClick(bar.panReadout(), Qt::LeftButton);
  EXPECT_EQ(controller.panOffset(), QPointF(0, 0));
}

TEST(CanvasBottomBarTest, MenuHighlightsOnlyAPresetWithinOnePercent) {
  EXPECT_EQ(highlightedZoomPreset(1.004), 3);
  EXPECT_EQ(highlightedZoomPreset(1.02), -1);
  EXPECT_EQ(highlightedZoomPreset(0.25), 0);
  // Fit on an empty page of size 0 by 0 fits the window to itself.
  EXPECT_EQ(editFitContentSize({}, 0, 0, QSizeF(800, 600)), QSizeF(800, 600));
}

}  // namespace
}  // namespace canvas_bottom_bar_test
}  // namespace brelo::kx7
