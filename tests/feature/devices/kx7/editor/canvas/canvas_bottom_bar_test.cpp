#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "feature/devices/kx7/editor/ui/canvas_bottom_bar.h"
#include "feature/devices/kx7/editor/ui/layout_selection_toolbar.h"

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
  // Room for a few characters more than the "Pan:" the readout keeps.
  const QFontMetrics metrics(bar.panReadout()->font());
  const int padding = bar.panReadout()->sizeHint().width() - metrics.horizontalAdvance(whole);
  const int cutRoom = padding + metrics.horizontalAdvance(QStringLiteral("Pan: (-12") + QChar(0x2026));
  bar.resize(bar.layout()->minimumSize().width() - bar.panReadout()->sizeHint().width() + cutRoom, 48);
  QApplication::processEvents();
  EXPECT_TRUE(bar.panReadout()->isVisible());
  EXPECT_TRUE(bar.panReadout()->text().endsWith(QChar(0x2026))) << bar.panReadout()->text().toStdString();
  EXPECT_TRUE(whole.startsWith(bar.panReadout()->text().chopped(1)));
  bar.resize(1200, 48);
  EXPECT_EQ(bar.panReadout()->text(), whole);
}

// The editor's bar with its selection toolbar, placed by a canvas as wide as
// a window with both side panels open leaves it.
struct NarrowBar {
  NarrowBar() {
    toolbar = new LayoutSelectionToolbar;
    toolbar->setInputs({std::nullopt, true, false, 0, true, true});
    CanvasBottomBar::Options o;
    o.controller = &controller;
    o.leading = toolbar;
    canvas.resize(1400, 100);
    bar = new CanvasBottomBar(o, &canvas);
    controller.setPan(QPointF(200, 12));
    canvas.show();
  }
  void setWidth(int width) {
    bar->resize(width, kCanvasBottomBarHeight);
    bar->layout()->activate();
  }
  QStringList zoomMenu() {
    std::unique_ptr<QMenu> menu(bar->buildZoomMenu());
    QStringList texts;
    for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return texts;
  }
  PanZoomController controller;
  QWidget canvas;
  LayoutSelectionToolbar* toolbar = nullptr;
  CanvasBottomBar* bar = nullptr;
};

// However narrow the bar, down to its least arrangement, no control is
// squeezed below its own size or drawn over another: what has no room folds
// into a menu, and every control stays on the bar or in one.
TEST(CanvasBottomBarTest, ANarrowBarFoldsControlsIntoMenusInsteadOfSqueezingThem) {
  NarrowBar b;
  const int least = b.bar->minimumSizeHint().width();
  int lastFolded = 0;
  for (int width = 1300; width >= least; width -= 7) {
    SCOPED_TRACE(width);
    b.setWidth(width);
    EXPECT_GE(b.bar->foldedCount(), lastFolded);
    lastFolded = b.bar->foldedCount();
    QList<QWidget*> shown;
    for (QWidget* w : b.bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (w->isVisible()) shown << w;
    for (QWidget* w : shown) {
      EXPECT_GE(w->geometry().left(), 0);
      EXPECT_LE(w->geometry().right(), width - 1);
      if (w != b.bar->panReadout()) EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->metaObject()->className();
      for (QWidget* other : shown)
        if (other != w) EXPECT_FALSE(w->geometry().intersects(other->geometry()));
    }
    if (b.toolbar->isVisible()) {
      for (auto action : {SelectionToolbarAction::copy, SelectionToolbarAction::paste, SelectionToolbarAction::clear,
                          SelectionToolbarAction::remove})
        EXPECT_EQ(b.toolbar->button(action)->width(), 32);
    } else {
      EXPECT_TRUE(b.bar->leadingMenuButton()->isVisible());
    }
    EXPECT_TRUE(b.bar->zoomLabel()->isVisible());
    EXPECT_EQ(b.bar->zoomLabel()->text(), "100%");
    const QStringList menu = b.zoomMenu();
    for (QToolButton* control : {b.bar->zoomOutButton(), b.bar->zoomInButton(), b.bar->resetButton(), b.bar->fitButton()})
      EXPECT_NE(control->isVisible(), menu.contains(control->toolTip())) << control->toolTip().toStdString();
    EXPECT_NE(b.bar->panReadout()->isVisible(), menu.contains("Pan: (200, 12)"));
  }
  EXPECT_EQ(lastFolded, CanvasBottomBar::kFoldSteps);
  b.setWidth(1300);
  EXPECT_EQ(b.bar->foldedCount(), 0);
  EXPECT_EQ(b.bar->panReadout()->text(), "Pan: (200, 12)");
}

// The widths a 900 and a 790 pixel window leave between the side panels.
TEST(CanvasBottomBarTest, BetweenOpenPanelsTheToolbarAndTheZoomReadoutStayWhole) {
  NarrowBar b;
  b.setWidth(900 - 500);
  EXPECT_TRUE(b.toolbar->isVisible());
  EXPECT_TRUE(b.bar->zoomOutButton()->isVisible());
  EXPECT_TRUE(b.bar->zoomInButton()->isVisible());
  b.setWidth(790 - 500);
  EXPECT_TRUE(b.toolbar->isVisible());
  EXPECT_FALSE(b.bar->zoomInButton()->isVisible());
  // The folded controls lead the zoom menu, in the bar's order, then the presets.
  const QStringList menu = b.zoomMenu();
  ASSERT_GE(menu.size(), 7);
  EXPECT_EQ(menu.mid(0, 6), (QStringList{"Zoom out", "Zoom in", "Reset zoom to 100%", "Fit layout to screen",
                                          "Pan: (200, 12)", "|"}));
  EXPECT_EQ(menu[6], "25%");
  std::unique_ptr<QMenu> zoom(b.bar->buildZoomMenu());
  zoom->actions()[1]->trigger();
  EXPECT_NEAR(b.controller.zoomLevel(), 1.1, 1e-9);
  zoom->actions()[4]->trigger();
  EXPECT_EQ(b.controller.panOffset(), QPointF(0, 0));
}

// Folded, the toolbar's buttons are one menu of their tool tips, each as
// enabled as its button and doing what its button does.
TEST(CanvasBottomBarTest, AFoldedToolbarIsAMenuOfItsButtons) {
  NarrowBar b;
  b.setWidth(b.bar->minimumSizeHint().width());
  ASSERT_EQ(b.bar->foldedCount(), CanvasBottomBar::kFoldSteps);
  EXPECT_FALSE(b.toolbar->isVisible());
  EXPECT_TRUE(b.bar->leadingMenuButton()->isVisible());
  QSignalSpy copies(b.toolbar, &LayoutSelectionToolbar::copyRequested);
  std::unique_ptr<QMenu> menu(b.bar->buildLeadingMenu());
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 4);
  EXPECT_EQ(actions[0]->text(), "Copy (Ctrl+C)");
  EXPECT_EQ(actions[1]->text(), "Paste (Ctrl+V)");
  EXPECT_TRUE(actions[0]->isEnabled());
  EXPECT_FALSE(actions[1]->isEnabled());
  actions[0]->trigger();
  EXPECT_EQ(copies.count(), 1);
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
