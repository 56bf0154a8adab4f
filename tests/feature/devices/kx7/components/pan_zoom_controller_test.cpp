#include "feature/devices/kx7/components/pan_zoom_controller.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace brelo::kx7 {
namespace pan_zoom_controller_test {

namespace {

void pzctExpectPoint(const QPointF& actual, const QPointF& expected) {
  EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
  EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

class PanZoomControllerTest : public ::testing::Test {
 protected:
  PanZoomController controller;
  QSignalSpy changes{&controller, &PanZoomController::changed};
};

TEST_F(PanZoomControllerTest, StartsAtTheIdentity) {
  EXPECT_DOUBLE_EQ(controller.zoomLevel(), 1.0);
  pzctExpectPoint(controller.panOffset(), {0, 0});
  EXPECT_FALSE(controller.infiniteCanvasMode());
  EXPECT_FALSE(controller.canvasBounds());
}

TEST_F(PanZoomControllerTest, SetZoomIsLimitedAndKeepsThePan) {
  controller.setPan({30, -20});
  struct Case {
    double asked, zoom;
  };
  for (const Case c : {Case{7, 5.0}, Case{0.01, 0.1}, Case{2.5, 2.5}, Case{-3, 0.1}}) {
    SCOPED_TRACE(c.asked);
    controller.setZoom(c.asked);
    EXPECT_NEAR(controller.zoomLevel(), c.zoom, 1e-12);
    pzctExpectPoint(controller.panOffset(), {30, -20});
  }
  // About the viewport origin: a canvas point moves away from it.
  controller.setZoom(2);
  pzctExpectPoint(controller.canvasToScreen({10, 10}), {50, 0});
}

TEST_F(PanZoomControllerTest, NearlyEqualZoomSendsNothing) {
  controller.setZoom(2);
  const auto before = changes.count();
  controller.setZoom(2 + 5e-5);
  controller.zoomAroundPoint({100, 100}, 2 - 5e-5);
  controller.setZoom(9);
  controller.setZoom(6);  // both limited to 5: no second change
  EXPECT_EQ(changes.count(), before + 1);
}

TEST_F(PanZoomControllerTest, ZoomAroundPointKeepsTheFocalCanvasPoint) {
  controller.setZoom(1.5);
  controller.setPan({40, 25});
  const QPointF focal(320, 180);
  const QPointF under = controller.screenToCanvas(focal);
  for (double zoom : {3.0, 0.4, 12.0}) {
    SCOPED_TRACE(zoom);
    controller.zoomAroundPoint(focal, zoom);
    pzctExpectPoint(controller.canvasToScreen(under), focal);
  }
  EXPECT_DOUBLE_EQ(controller.zoomLevel(), 5.0);
  controller.setZoomAroundPoint(focal, 0.001);
  EXPECT_DOUBLE_EQ(controller.zoomLevel(), 0.1);
  pzctExpectPoint(controller.canvasToScreen(under), focal);
}

TEST_F(PanZoomControllerTest, ZoomStepsStopAtTheLimits) {
  const QPointF focal(50, 50);
  controller.setZoom(4.95);
  controller.zoomIn(focal);
  EXPECT_DOUBLE_EQ(controller.zoomLevel(), 5.0);
  controller.setZoom(0.15);
  controller.zoomOut(focal);
  EXPECT_DOUBLE_EQ(controller.zoomLevel(), 0.1);
  controller.setZoom(1);
  const QPointF under = controller.screenToCanvas(focal);
  controller.zoomIn(focal);
  EXPECT_NEAR(controller.zoomLevel(), 1.1, 1e-12);
  controller.zoomOut(focal);
  EXPECT_NEAR(controller.zoomLevel(), 1.0, 1e-12);
  pzctExpectPoint(controller.canvasToScreen(under), focal);
}

TEST_F(PanZoomControllerTest, ZoomToFitScalesAndCentres) {
  struct Case {
    double cw, ch, vw, vh, zoom, tx, ty;
  };
  const Case cases[] = {
      {200, 100, 800, 600, 4.0, 0, 100},
      {2000, 1000, 800, 600, 0.4, 0, 100},
      {10, 10, 800, 600, 5.0, 375, 275},       // limited to 5
      {100000, 10, 800, 600, 0.1, -4600, 299.5},  // limited to 0.1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cw);
    controller.zoomToFit(c.cw, c.ch, c.vw, c.vh);
    EXPECT_NEAR(controller.zoomLevel(), c.zoom, 1e-12);
    pzctExpectPoint(controller.panOffset(), {c.tx, c.ty});
  }
}

TEST_F(PanZoomControllerTest, ZoomToFitIgnoresNonPositiveSizes) {
  controller.setZoom(2);
  controller.setPan({7, 8});
  const auto before = changes.count();
  const double sizes[][4] = {{0, 100, 800, 600}, {200, -1, 800, 600}, {200, 100, 0, 600}, {200, 100, 800, -5}};
  for (const auto& s : sizes) controller.zoomToFit(s[0], s[1], s[2], s[3]);
  EXPECT_EQ(changes.count(), before);
  EXPECT_DOUBLE_EQ(controller.zoomLevel(), 2.0);
  pzctExpectPoint(controller.panOffset(), {7, 8});
}

TEST_F(PanZoomControllerTest, SetPanKeepsTheZoomAndResetRestoresTheIdentity) {
  controller.setZoom(3);
  controller.setPan({-15, 60});
  EXPECT_DOUBLE_EQ(controller.zoomLevel(), 3.0);
  pzctExpectPoint(controller.panOffset(), {-15, 60});
  pzctExpectPoint(controller.screenToCanvas({-15 + 30, 60 + 3}), {10, 1});
  controller.reset();
  EXPECT_EQ(controller.transformationController()->value(), ViewMatrix::identity());
}

TEST_F(PanZoomControllerTest, HolderChangesReachListeners) {
  // The interactive viewer writes the holder directly.
  controller.transformationController()->setValue(ViewMatrix::scaleTranslate(2, 5, 5));
  EXPECT_EQ(changes.count(), 1);
  controller.transformationController()->setValue(ViewMatrix::scaleTranslate(2, 5, 5));
  EXPECT_EQ(changes.count(), 1);
  EXPECT_DOUBLE_EQ(controller.zoomLevel(), 2.0);
}

TEST_F(PanZoomControllerTest, CanvasDescriptionNotifiesOnlyOnChange) {
  controller.setCanvasBounds(QRectF(0, 0, 1920, 1080));
  controller.setCanvasBounds(QRectF(0, 0, 1920, 1080));
  EXPECT_EQ(changes.count(), 1);
  controller.setCanvasBounds(std::nullopt);
  EXPECT_EQ(changes.count(), 2);
  EXPECT_FALSE(controller.canvasBounds());
  controller.setInfiniteCanvasMode(true);
  controller.setInfiniteCanvasMode(true);
  EXPECT_EQ(changes.count(), 3);
  EXPECT_TRUE(controller.infiniteCanvasMode());
}

TEST_F(PanZoomControllerTest, DisposeReleasesTheHolderAndListeners) {
  QPointer<TransformationController> holder = controller.transformationController();
  controller.dispose();
  EXPECT_TRUE(controller.isDisposed());
  EXPECT_TRUE(holder.isNull());
  controller.setZoom(3);
  controller.setCanvasBounds(QRectF(0, 0, 10, 10));
  EXPECT_EQ(changes.count(), 0);
  controller.dispose();  // a second dispose is harmless
}

}  // namespace
}  // namespace pan_zoom_controller_test
}  // namespace brelo::kx7
