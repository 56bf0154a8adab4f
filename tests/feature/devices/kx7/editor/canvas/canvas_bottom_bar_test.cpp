#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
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

// A bar short of room cuts the pan readout on its one line with an
// ellipsis; with room again it reads whole.
TEST(CanvasBottomBarTest, APanReadoutShortOfRoomIsCutWithAnEllipsis) {
  PanZoomController controller;
  CanvasBottomBar::Options o;
  o.controller = &controller;
  // Placed by its canvas, as in the editor: a child is not held to its
  // layout's minimum width.
  QWidget canvas;
  canvas.resize(1300, 100);
  auto& bar = *new CanvasBottomBar(o, &canvas);
  controller.setPan(QPointF(-12345.4, 67890.6));
  const QString whole = QStringLiteral("Pan: (-12345, 67891)");
  bar.resize(1200, 48);
  canvas.show();
  EXPECT_EQ(bar.panReadout()->text(), whole);
  bar.resize(bar.layout()->minimumSize().width() - bar.panReadout()->sizeHint().width() + 60, 48);
  QApplication::processEvents();
  EXPECT_TRUE(bar.panReadout()->isVisible());
  EXPECT_TRUE(bar.panReadout()->text().endsWith(QChar(0x2026))) << bar.panReadout()->text().toStdString();
  EXPECT_TRUE(whole.startsWith(bar.panReadout()->text().chopped(1)));
  bar.resize(1200, 48);
  EXPECT_EQ(bar.panReadout()->text(), whole);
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
