#include "feature/devices/kx7/editor/layout_editor_chrome.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>

#include "editlogic_fixture.h"
#include "feature/devices/kx7/components/pan_zoom_controller.h"
#include "feature/devices/kx7/editor/layout_editor_toast.h"

namespace brelo::kx7 {
namespace layout_editor_chrome_test {

namespace {
using namespace editlogic_test;
using Chrome = LayoutEditorChrome;

QList<ComponentPtr> elgBoxes(std::initializer_list<QRectF> rects) {
  QList<ComponentPtr> out;
  int n = 0;
  for (const QRectF& r : rects) {
    out.push_back(std::make_shared<ButtonComponent>(QStringLiteral("c%1").arg(n++), QString(), r.x(), r.y(),
                                                    r.width(), r.height()));
  }
  return out;
}

TEST(LayoutEditorChromeTest, InsetsOfThePanelStates) {
  struct Case {
    bool palette, properties;
    Insets insets;
  };
  for (const Case c : {Case{false, false, {200, 12, 300, 48}}, Case{true, true, {0, 12, 0, 48}},
                       Case{true, false, {0, 12, 300, 48}}, Case{false, true, {200, 12, 0, 48}}}) {
    EXPECT_EQ(Chrome::screenChromeInsets(c.palette, c.properties), c.insets);
  }
  EXPECT_EQ(Chrome::screenChromeInsets(), (Insets{200, 12, 300, 48}));
}

TEST(LayoutEditorChromeTest, FreeAreaCentreAndDefaultZoomAroundIt) {
  const Insets insets = Chrome::screenChromeInsets();
  EXPECT_EQ(Chrome::editZoomFocalPoint({1500, 900}, insets), QPointF(200 + 1000 / 2.0, 12 + 840 / 2.0));
  EXPECT_EQ(Chrome::editZoomFocalPoint({100, 50}, insets), QPointF(200 - 200, 12 - 5));

  PanZoomController controller;
  const QPointF focal = Chrome::editZoomFocalPoint({1500, 900}, insets);
  const QPointF canvasUnder = controller.screenToCanvas(focal);
  Chrome::applyDefaultEditZoom(insets, controller, {1500, 900}, 0.5);
  EXPECT_NEAR(controller.zoomLevel(), 0.5, 1e-9);
  const QPointF after = controller.canvasToScreen(canvasUnder);
  EXPECT_NEAR(after.x(), focal.x(), 1e-9);
  EXPECT_NEAR(after.y(), focal.y(), 1e-9);
}

TEST(LayoutEditorChromeTest, AligningMovesOnlyAnUntouchedView) {
  struct Case {
    QPointF pan, expected;
  };
  for (const Case c : {Case{{1.9, -1.9}, {200, 12}}, Case{{0, 0}, {200, 12}}, Case{{2, 0}, {2, 0}},
                       Case{{0, -2}, {0, -2}}, Case{{-40, 300}, {-40, 300}}}) {
    SCOPED_TRACE(c.pan.x());
    PanZoomController controller;
    controller.setPan(c.pan);
    Chrome::alignDefaultEditViewport(controller);
    EXPECT_EQ(controller.panOffset(), c.expected);
  }
}

TEST(LayoutEditorChromeTest, SafeAreaClampAndDropZone) {
  const Insets insets = Chrome::screenChromeInsets();
  struct ClampCase {
    QPointF point;
    QSizeF area;
    QPointF expected;
  };
  for (const ClampCase& c : {ClampCase{{0, 0}, {1000, 800}, {200, 12}}, ClampCase{{990, 790}, {1000, 800}, {700, 752}},
                            ClampCase{{500, 400}, {1000, 800}, {500, 400}},
                            // A free area of negative width: bounds used in increasing order.
                            ClampCase{{10, 5}, {400, 40}, {100, 5}},
                            ClampCase{{390, 30}, {400, 40}, {200, 12}}}) {
    EXPECT_EQ(Chrome::clampScreenPointToSafeArea(c.point, c.area, insets), c.expected);
  }

  struct DropCase {
    Insets insets;
    QSizeF area;
    QPointF point;
    bool inside;
  };
  const Insets zeroBand{200, 12, 800, 48};  // width - right == left
  for (const DropCase& c : {DropCase{insets, {1000, 800}, {199.9, 400}, false},
                           DropCase{insets, {1000, 800}, {200, 400}, true},
                           DropCase{insets, {1000, 800}, {700, 400}, true},
                           DropCase{insets, {1000, 800}, {700.1, 400}, false},
                           DropCase{insets, {1000, 800}, {500, 5}, true},  // vertical insets do not count
                           DropCase{insets, {1000, 800}, {500, 800}, false},
                           DropCase{insets, {1000, 800}, {500, -0.1}, false},
                           DropCase{zeroBand, {1000, 800}, {900, 400}, true},
                           DropCase{zeroBand, {1000, 800}, {199, 400}, false},
                           DropCase{zeroBand, {1000, 800}, {1000, 400}, false}}) {
    SCOPED_TRACE(c.point.x());
    EXPECT_EQ(Chrome::isInCanvasDropZone(c.insets, c.area, c.point), c.inside);
  }
}

TEST(LayoutEditorChromeTest, PlacingGeneratedControls) {
  EXPECT_EQ(Chrome::componentsBounds({}), QRectF());
  auto three = elgBoxes({{40, 100, 100, 20}, {140, 120, 100, 30}, {240, 110, 100, 20}});
  EXPECT_EQ(Chrome::componentsBounds(three), QRectF(QPointF(40, 100), QPointF(340, 150)));
  Chrome::offsetComponentsToOrigin(three);
  EXPECT_EQ(QPointF(three[0]->x, three[0]->y), QPointF(12, 12));
  EXPECT_EQ(QPointF(three[1]->x, three[1]->y), QPointF(112, 32));

  auto settled = elgBoxes({{12.004, 12, 10, 10}});
  Chrome::offsetComponentsToOrigin(settled);
  EXPECT_DOUBLE_EQ(settled[0]->x, 12.004);
  QList<ComponentPtr> none;
  Chrome::offsetComponentsToOrigin(none);

  auto moved = elgBoxes({{40, 100, 100, 20}, {140, 120, 100, 30}});
  Chrome::offsetComponentsTo(moved, QPointF(300, 50));
  EXPECT_EQ(QPointF(moved[0]->x, moved[0]->y), QPointF(300, 50));
  EXPECT_EQ(QPointF(moved[1]->x, moved[1]->y), QPointF(400, 70));

  struct FitCase {
    const char* name;
    QList<ComponentPtr> components;
    bool needsFit;
  };
  const FitCase fits[] = {
      {"851 wide", elgBoxes({{0, 0, 1, 1}, {0, 0, 851, 10}}), true},
      {"850 wide", elgBoxes({{0, 0, 1, 1}, {0, 0, 850, 10}}), false},
      {"one control", elgBoxes({{0, 0, 5000, 5000}}), false},
      {"601 high", elgBoxes({{0, 0, 10, 300}, {0, 300, 10, 301}}), true},
      {"none", {}, false},
  };
  for (const FitCase& c : fits) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Chrome::placementLikelyNeedsFit(c.components, 1500), c.needsFit);
  }
}

TEST(LayoutEditorChromeTest, PlacementMessage) {
  QList<ComponentPtr> twelve = elgBoxes({{12, 12, 100, 100}, {312.2, 132, 100, 100}});
  for (int i = 0; i < 10; ++i) twelve += elgBoxes({{50, 50, 10, 10}});
  const QString tail = QStringLiteral(" px. Collapse sidebars or tap Fit if clipped.");
  EXPECT_EQ(Chrome::placementSnackMessage(twelve, QStringLiteral("   ")),
            QStringLiteral("Placed 12 controls at (12, 12) — 401×220") + tail);
  EXPECT_EQ(Chrome::placementSnackMessage(twelve),
            QStringLiteral("Placed 12 controls at (12, 12) — 401×220") + tail);
  EXPECT_EQ(Chrome::placementSnackMessage(elgBoxes({{-3.7, 9.9, 0.2, 0}}), QStringLiteral(" Matrix ")),
            QStringLiteral("Placed Matrix at (-3, 9) — 1×0") + tail);
  EXPECT_EQ(Chrome::placementSnackMessage(elgBoxes({{-0.5, 0, 1e15, 2}}), QStringLiteral("Big")),
            QStringLiteral("Placed Big at (0, 0) — 1000000000000000×2") + tail);
}

class LayoutEditorToastTest : public ::testing::Test {
 protected:
  LayoutEditorToast toast{std::chrono::milliseconds(60)};
  QSignalSpy removed{&toast, &LayoutEditorToast::removed};
};

TEST_F(LayoutEditorToastTest, ASecondNoticeReplacesTheFirstAndLastsItsOwnTime) {
  toast.show(QStringLiteral("Copied 1 control"));
  const quint64 first = toast.currentEntry();
  toast.show(QStringLiteral("Pasted 1 control"));
  const quint64 second = toast.currentEntry();
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(removed.at(0).at(0).toULongLong(), first);
  EXPECT_EQ(toast.currentMessage(), QStringLiteral("Pasted 1 control"));
  ASSERT_TRUE(removed.wait(2000));
  EXPECT_EQ(removed.count(), 2);
  EXPECT_EQ(removed.at(1).at(0).toULongLong(), second);
  EXPECT_FALSE(toast.isShowing());
}

TEST_F(LayoutEditorToastTest, DismissEndsTheNoticeAndItsTimer) {
  toast.show(QStringLiteral("x"));
  toast.dismiss();
  EXPECT_FALSE(toast.isShowing());
  EXPECT_EQ(removed.count(), 1);
  toast.dismiss();
  EXPECT_EQ(removed.count(), 1);
  // Neither the cancelled timer nor the replaced notice's timer removes a later notice.
  toast.setDuration(std::chrono::milliseconds(20));
  toast.show(QStringLiteral("short"));
  toast.setDuration(std::chrono::seconds(30));
  toast.show(QStringLiteral("long"));
  EXPECT_EQ(removed.count(), 2);
  QTimer later;
  later.setSingleShot(true);
  later.setTimerType(Qt::PreciseTimer);
  QSignalSpy laterFired(&later, &QTimer::timeout);
  later.start(150);
  ASSERT_TRUE(laterFired.wait(2000));
  EXPECT_EQ(toast.currentMessage(), QStringLiteral("long"));
  EXPECT_EQ(removed.count(), 2);
}

TEST(LayoutEditorToastDefaults, ShowsForFourteenHundredMilliseconds) {
  EXPECT_EQ(LayoutEditorToast().duration(), std::chrono::milliseconds(1400));
  EXPECT_EQ(LayoutEditorToast::instance().duration(), std::chrono::milliseconds(1400));
}

}  // namespace
}  // namespace layout_editor_chrome_test
}  // namespace brelo::kx7
