#include "feature/devices/kx7/editor/canvas_drop_pointer.h"

#include <QSignalSpy>

#include "gesture_canvas_fixture.h"

namespace brelo::kx7::gesture_test {
namespace canvas_drop_pointer_test {

namespace {

// The canvas area sits at (50, 30) in the window, 1400 by 900, with both
// panels expanded: palette 200 left, property panel 300 right, top 12, bottom bar 48.
const QRectF kCdpBox(50, 30, 1400, 900);
const CanvasDropInsets kCdpInsets{200, 12, 300, 48};

QPointF cdpWindowPoint(double boxX, double boxY) { return kCdpBox.topLeft() + QPointF(boxX, boxY); }

class CanvasDropPointerTest : public GestureCanvasTest {
 protected:
  CanvasDropPointerTest()
      : drop(pointer, edit, panZoom,
             CanvasPaletteDrop::Hooks{
                 [this]() -> std::optional<QRectF> {
                   if (!boxFound) return std::nullopt;
                   return kCdpBox;
                 },
                 [] { return kCdpInsets; },
                 [this](const ComponentPtr& c) {
                   added.append(c);
                   page().append(c);
                 },
                 [this] { ++dropRebuilds; },
                 [this] { gestures.forgetPressedComponent(); },
                 [this] { return mounted; },
             }) {}

  std::shared_ptr<ButtonComponent> newButton() { return std::make_shared<ButtonComponent>("new", "new", 0, 0, 100, 50); }

  CanvasDropPointer& pointer = CanvasDropPointer::instance();
  CanvasPaletteDrop drop;
  QList<ComponentPtr> added;
  int dropRebuilds = 0;
  bool boxFound = true;
};

TEST_F(CanvasDropPointerTest, PointerPhasesAndOneDragAtATime) {
  QSignalSpy spy(&pointer, &CanvasDropPointer::changed);
  edit.setEditMode(false);  // no canvas takes anything
  auto first = newButton();
  pointer.update({1, 1});
  pointer.end({1, 1});
  pointer.cancel();
  EXPECT_EQ(spy.size(), 0) << "nothing acts while idle";
  pointer.begin(first, {10, 10});
  pointer.begin(newButton(), {20, 20});
  EXPECT_EQ(pointer.item(), first) << "a second begin is ignored";
  EXPECT_EQ(pointer.phase(), CanvasDropPointerPhase::dragging);
  pointer.end({30, 30});
  EXPECT_EQ(pointer.phase(), CanvasDropPointerPhase::idle) << "no canvas handled it: cleared";
  EXPECT_FALSE(pointer.item());
  EXPECT_FALSE(pointer.globalPosition());
  pointer.begin(first, {10, 10});
  pointer.cancel();
  EXPECT_EQ(pointer.phase(), CanvasDropPointerPhase::idle);
  EXPECT_TRUE(added.isEmpty());
}

TEST_F(CanvasDropPointerTest, AButtonDropsCentredOnTheSnappedPoint) {
  edit.selectOnlyComponent("x");
  auto item = newButton();
  pointer.begin(item, cdpWindowPoint(700, 400));
  EXPECT_TRUE(drop.paletteDragInProgress());
  pointer.update(cdpWindowPoint(300, 200));
  pointer.update(cdpWindowPoint(323, 187));
  ASSERT_TRUE(drop.showPaletteGhost());
  EXPECT_EQ(drop.paletteGhostCenter(), QPointF(320, 190));
  EXPECT_EQ(drop.ghostRect(), QRectF(270, 165, 100, 50));
  pointer.end(cdpWindowPoint(323, 187));
  ASSERT_EQ(added.size(), 1);
  EXPECT_EQ(added[0], item) << "the palette's own object, not a copy";
  EXPECT_DOUBLE_EQ(item->x, 270);
  EXPECT_DOUBLE_EQ(item->y, 165);
  EXPECT_EQ(pointer.phase(), CanvasDropPointerPhase::idle);
  EXPECT_FALSE(drop.showPaletteGhost());
  EXPECT_FALSE(drop.paletteGhost());
  EXPECT_FALSE(drop.paletteDragInProgress());
  EXPECT_TRUE(selected().isEmpty()) << "a dropped button leaves nothing selected";
}

TEST_F(CanvasDropPointerTest, TheDropMapsThroughTheViewAndAnImageStaysSelected) {
  panZoom.setPan({200, 0});
  auto img = std::make_shared<ImageComponent>("pic", 0, 0, 100, 50, QString(), false);
  // Box point (323, 87) is canvas (123, 87): snapped (120, 90), top-left (70, 65).
  pointer.begin(img, cdpWindowPoint(323, 87));
  pointer.end(cdpWindowPoint(323, 87));
  ASSERT_EQ(added.size(), 1);
  EXPECT_DOUBLE_EQ(img->x, 70);
  EXPECT_DOUBLE_EQ(img->y, 65);
  EXPECT_EQ(selected(), QStringList({"pic"}));
}

TEST_F(CanvasDropPointerTest, DropZoneOverPanelsAndTheBottomBar) {
  struct Case {
    double boxX, boxY;
    bool adds;
    double y;  // the top-left y when added
  } cases[] = {
      {1150, 400, false, 0},  // over the property panel (right of 1400 - 300)
      {150, 400, false, 0},   // over the palette
      {1100, 400, true, 375},
      {600, 880, true, 825},  // over the bottom bar: centre clamped to 852, snapped 850
      {600, 950, false, 0},   // below the box
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boxX);
    SCOPED_TRACE(c.boxY);
    added.clear();
    auto item = newButton();
    pointer.begin(item, cdpWindowPoint(c.boxX, c.boxY));
    pointer.end(cdpWindowPoint(c.boxX, c.boxY));
    EXPECT_EQ(added.size(), c.adds ? 1 : 0);
    if (c.adds && !added.isEmpty()) {
      EXPECT_DOUBLE_EQ(item->y, c.y);
    }
    EXPECT_EQ(pointer.phase(), CanvasDropPointerPhase::idle);
    EXPECT_FALSE(drop.showPaletteGhost());
  }
}

TEST_F(CanvasDropPointerTest, MovesInsideOneCellDoNotRebuildAndLeavingHidesTheGhost) {
  pointer.begin(newButton(), cdpWindowPoint(300, 200));
  const int afterFirst = dropRebuilds;
  ASSERT_TRUE(drop.showPaletteGhost());
  pointer.update(cdpWindowPoint(302, 203));
  pointer.update(cdpWindowPoint(304, 196));
  EXPECT_EQ(dropRebuilds, afterFirst);
  pointer.update(cdpWindowPoint(306, 200));
  EXPECT_EQ(dropRebuilds, afterFirst + 1);

  pointer.update(cdpWindowPoint(1300, 200));
  EXPECT_FALSE(drop.showPaletteGhost());
  EXPECT_FALSE(drop.paletteOverDropZone());
  pointer.update(cdpWindowPoint(400, 200));
  EXPECT_TRUE(drop.showPaletteGhost()) << "back in the zone";
  pointer.update(cdpWindowPoint(1300, 200));
  pointer.end(cdpWindowPoint(1300, 200));
  EXPECT_TRUE(added.isEmpty());
  EXPECT_FALSE(drop.paletteDragInProgress());
}

TEST_F(CanvasDropPointerTest, CancelRemovesTheGhostAndRunModeShowsNone) {
  pointer.begin(newButton(), cdpWindowPoint(300, 200));
  ASSERT_TRUE(drop.showPaletteGhost());
  pointer.cancel();
  EXPECT_EQ(pointer.phase(), CanvasDropPointerPhase::idle);
  EXPECT_FALSE(drop.showPaletteGhost());
  EXPECT_FALSE(drop.paletteDragInProgress());

  edit.setEditMode(false);
  pointer.begin(newButton(), cdpWindowPoint(300, 200));
  pointer.update(cdpWindowPoint(320, 200));
  EXPECT_FALSE(drop.showPaletteGhost());
  pointer.end(cdpWindowPoint(320, 200));
  EXPECT_TRUE(added.isEmpty());
}

TEST_F(CanvasDropPointerTest, NoCanvasBoxNoPreviewAndNothingAdded) {
  boxFound = false;
  pointer.begin(newButton(), cdpWindowPoint(300, 200));
  EXPECT_FALSE(drop.showPaletteGhost());
  pointer.end(cdpWindowPoint(300, 200));
  EXPECT_TRUE(added.isEmpty());
  EXPECT_EQ(pointer.phase(), CanvasDropPointerPhase::idle);
}

TEST_F(CanvasDropPointerTest, ADropForgetsThePressedComponent) {
  button("a", 0, 0);
  edit.selectOnlyComponent("a");
  panZoom.setPan({200, 12});
  press({260, 40});
  ASSERT_EQ(gestures.dragComponentId(), QString("a"));
  ASSERT_TRUE(gestures.pressedComponentId());
  pointer.begin(newButton(), cdpWindowPoint(600, 400));
  pointer.end(cdpWindowPoint(600, 400));
  ASSERT_EQ(added.size(), 1);
  EXPECT_FALSE(gestures.pressedComponentId());
  EXPECT_FALSE(gestures.dragComponentId());
  move({400, 400});
  EXPECT_DOUBLE_EQ(page().first()->x, 0) << "the old press no longer drags";
}

}  // namespace
}  // namespace canvas_drop_pointer_test
}  // namespace brelo::kx7::gesture_test

namespace brelo::kx7::gesture_test {
namespace canvas_drop_pointer_test {

namespace {

// A canvas that cannot take a drop (run mode, no box, outside its zone) must
// leave it to the others listening: only the pointer clears an unclaimed drop.
TEST_F(CanvasDropPointerTest, ACanvasThatDeclinesLeavesTheDropToAnother) {
  EditModeController runMode;
  PanZoomController otherView;
  int otherRebuilds = 0;
  // Each row is one kind of canvas that cannot take the drop.
  struct Other {
    bool editMode;
    bool boxFound;
  } others[] = {{false, true}, {true, false}};
  for (const Other& o : others) {
    SCOPED_TRACE(o.editMode);
    added.clear();
    runMode.setEditMode(o.editMode);
    auto first = std::make_unique<CanvasPaletteDrop>(
        pointer, runMode, otherView,
        CanvasPaletteDrop::Hooks{[o]() -> std::optional<QRectF> {
                                   if (!o.boxFound) return std::nullopt;
                                   return kCdpBox;
                                 },
                                 [] { return kCdpInsets; }, [](const ComponentPtr&) { ADD_FAILURE(); },
                                 [&] { ++otherRebuilds; }, {}, {}});
    // Let the declining canvas hear the drop first.
    QObject::disconnect(&pointer, &CanvasDropPointer::changed, &drop, nullptr);
    QObject::connect(&pointer, &CanvasDropPointer::changed, &drop, &CanvasPaletteDrop::onPalettePointerMoved);
    pointer.begin(newButton(), cdpWindowPoint(400, 300));
    pointer.end(cdpWindowPoint(400, 300));
    EXPECT_EQ(added.size(), 1);
    EXPECT_EQ(pointer.phase(), CanvasDropPointerPhase::idle);
    EXPECT_FALSE(first->paletteDragInProgress());
  }
}

}  // namespace
}  // namespace canvas_drop_pointer_test
}  // namespace brelo::kx7::gesture_test
