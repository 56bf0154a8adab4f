#include "feature/devices/kx7/editor/canvas_gestures.h"

#include <cmath>
#include <limits>

#include "feature/devices/kx7/editor/canvas_grid.h"
#include "gesture_canvas_fixture.h"

namespace brelo::kx7::gesture_test {
namespace canvas_gestures_test {

namespace {

void cgtExpectBox(const UIComponent& c, double x, double y, double w, double h) {
  EXPECT_DOUBLE_EQ(c.x, x) << c.id.toStdString();
  EXPECT_DOUBLE_EQ(c.y, y) << c.id.toStdString();
  EXPECT_DOUBLE_EQ(c.width, w) << c.id.toStdString();
  EXPECT_DOUBLE_EQ(c.height, h) << c.id.toStdString();
}

using CanvasGesturesTest = GestureCanvasTest;

// ---- hit-testing and snapping ------------------------------------------------------

TEST_F(CanvasGesturesTest, HitTestTakesTheTopmostAndLaterOnTies) {
  button("low", 0, 0, 100, 100, 5);
  button("tieA", 50, 50, 100, 100, 1);
  button("tieB", 50, 50, 100, 100, 1);
  button("zero", 300, 300, 0, 0, 9);
  button("negative", 400, 400, -50, -50, 9);
  add(std::make_shared<ButtonComponent>("nan", "nan", std::nan(""), 0, 100, 100), 9);
  button("huge", -1e9, -1e9, 2e9, 2e9, -1);
  struct Case {
    QPointF p;
    const char* expected;
  } cases[] = {
      {{60, 60}, "low"},      // higher zIndex beats later position
      {{120, 120}, "tieB"},   // same zIndex: later in the page wins
      {{0, 0}, "low"},        // left and top edges are inside
      {{150, 120}, "huge"},   // right edge of the ties is outside
      {{300, 300}, "huge"},   // a zero-size box holds nothing
      {{390, 390}, "huge"},   // nor does a negative one
      {{5e8, -5e8}, "huge"},  // far outside the canvas
      {{2e9, 0}, nullptr},
  };
  for (const Case& c : cases) {
    const ComponentPtr hit = gestures.hitTest(c.p);
    if (!c.expected) {
      EXPECT_FALSE(hit) << c.p.x();
    } else {
      ASSERT_TRUE(hit) << c.p.x();
      EXPECT_EQ(hit->id, QString(c.expected)) << c.p.x() << "," << c.p.y();
    }
  }
}

TEST(CanvasGridTest, SnapsToTensWithHalvesAwayFromZero) {
  struct Case {
    double in, out;
  } cases[] = {{123, 120}, {125, 130}, {87, 90}, {-14, -10}, {-15, -20}, {0.4, 0}, {1e12 + 6, 1e12 + 10}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(snapCanvasCoordinate(c.in), c.out) << c.in;
}

// ---- tap rules -----------------------------------------------------------------------

TEST_F(CanvasGesturesTest, TapsBuildAndShrinkAPlainSelection) {
  button("a", 0, 0);
  button("b", 200, 0);
  button("c", 400, 0);
  tap({10, 10});
  EXPECT_EQ(selected(), QStringList({"a"}));
  tap({210, 10});
  EXPECT_EQ(selected(), QStringList({"a", "b"}));
  tap({410, 10});
  EXPECT_EQ(selected(), QStringList({"a", "b", "c"}));
  tap({210, 10});
  EXPECT_EQ(selected(), QStringList({"a", "c"}));
  tap({10, 10});
  tap({410, 10});
  EXPECT_TRUE(selected().isEmpty()) << "a tap on the lone selected one deselects it";
  EXPECT_TRUE(commits.isEmpty());
}

TEST_F(CanvasGesturesTest, TapOnEmptyCanvasClearsGroupAndRadio) {
  button("a", 0, 0);
  edit.selectGroup(group("g", {"a"}));
  edit.selectSingleOptionInRadio("r", 1);
  tap({900, 900});
  EXPECT_TRUE(selected().isEmpty());
  EXPECT_FALSE(edit.selectedGroupId());
  EXPECT_FALSE(edit.selectedRadioComponentId());
}

TEST_F(CanvasGesturesTest, GroupTapsSelectIsolateMoveAndReturn) {
  button("m1", 0, 0);
  button("m2", 200, 0);
  button("o1", 0, 200);
  button("o2", 200, 200);
  button("free", 400, 400);
  const auto g = group("g", {"m1", "m2"});
  group("other", {"o1", "o2"});

  tap({10, 10});
  EXPECT_EQ(edit.selectedGroupId(), QString("g"));
  EXPECT_EQ(selected(), QStringList({"m1", "m2"}));
  EXPECT_FALSE(edit.singleSelectedInGroupId());

  tap({10, 10});
  EXPECT_EQ(edit.singleSelectedInGroupId(), QString("m1"));
  tap({210, 10});
  EXPECT_EQ(edit.singleSelectedInGroupId(), QString("m2"));
  tap({210, 10});
  EXPECT_FALSE(edit.singleSelectedInGroupId());
  EXPECT_EQ(edit.selectedGroupId(), QString("g"));

  tap({10, 210});  // a member of another group: no change
  EXPECT_EQ(edit.selectedGroupId(), QString("g"));
  EXPECT_EQ(selected(), QStringList({"m1", "m2"}));

  tap({410, 410});  // outside any group: a plain multi-selection
  EXPECT_FALSE(edit.selectedGroupId());
  EXPECT_EQ(selected(), QStringList({"m1", "m2", "free"}));
  (void)g;
}

TEST_F(CanvasGesturesTest, RadioGroupTapsKeepThePickedRadio) {
  button("a", 0, 0);
  radio("r", 200, 0);
  tap({10, 10});
  tap({210, 10});
  EXPECT_EQ(selected(), QStringList({"a", "r"}));
  EXPECT_EQ(edit.selectedRadioComponentId(), QString("r"));
  // With the radio picked, a tap on it (one of its options) does not deselect it.
  tap({210, 10});
  EXPECT_TRUE(edit.isSelected("r"));
}

// ---- drags -----------------------------------------------------------------------------

TEST_F(CanvasGesturesTest, TheThresholdIsStrictlyMoreThan15ScreenPixels) {
  auto a = button("a", 0, 0);
  panZoom.setZoom(2.0);
  edit.selectOnlyComponent("a");
  press({100, 50});
  move({115, 50});
  EXPECT_FALSE(gestures.isDragging());
  EXPECT_DOUBLE_EQ(a->x, 0);
  move({115.01, 50});
  EXPECT_TRUE(gestures.isDragging());
  move({100, 50});
  EXPECT_TRUE(gestures.isDragging()) << "dragging stays on when the pointer comes back";
  release();
  EXPECT_FALSE(gestures.isDragging());
}

TEST_F(CanvasGesturesTest, TheCentreFollowsTheSnappedPointer) {
  auto a = button("a", 13, 7);
  edit.selectOnlyComponent("a");
  drag({50, 20}, {70, 40});
  cgtExpectBox(*a, 20, 15, 100, 50);
  ASSERT_EQ(commits.size(), 1);
  EXPECT_EQ(idsOf(commits[0]), QStringList({"a"}));
  EXPECT_TRUE(selected() == QStringList({"a"})) << "a drag makes no click";
}

TEST_F(CanvasGesturesTest, DragsMapThroughZoomAndPan) {
  auto a = button("a", 0, 0);
  panZoom.setZoom(2.0);
  panZoom.setPan({100, 40});
  edit.selectOnlyComponent("a");
  // Screen (200, 90) is canvas (50, 25), the centre; screen (263, 131) is canvas (81.5, 45.5).
  drag({200, 90}, {263, 131});
  cgtExpectBox(*a, 30, 25, 100, 50);
}

TEST_F(CanvasGesturesTest, PressingAnotherWithOneSelectedMovesBoth) {
  auto a = button("a", 0, 0);
  auto b = button("b", 200, 0);
  button("c", 600, 600);
  tap({10, 10});
  drag({250, 25}, {300, 124});  // snaps to (300, 120)
  cgtExpectBox(*a, 50, 95, 100, 50);
  cgtExpectBox(*b, 250, 95, 100, 50);
  ASSERT_EQ(commits.size(), 1);
  EXPECT_EQ(idsOf(commits[0]), QStringList({"a", "b"}));
  EXPECT_EQ(selected(), QStringList({"a", "b"}));
}

TEST_F(CanvasGesturesTest, PressingAGroupMemberWithOneSelectedMovesNothing) {
  auto a = button("a", 0, 0);
  auto m = button("m", 200, 0);
  group("g", {"m"});
  tap({10, 10});
  drag({250, 25}, {300, 125});
  cgtExpectBox(*a, 0, 0, 100, 50);
  cgtExpectBox(*m, 200, 0, 100, 50);
  EXPECT_TRUE(commits.isEmpty());
}

TEST_F(CanvasGesturesTest, GroupAndIsolatedDrags) {
  auto m1 = button("m1", 0, 0);
  auto m2 = button("m2", 200, 0);
  group("g", {"m1", "m2"});
  drag({50, 25}, {80, 54});  // selects the group on the press and drags it
  cgtExpectBox(*m1, 30, 25, 100, 50);
  cgtExpectBox(*m2, 230, 25, 100, 50);
  ASSERT_EQ(commits.size(), 1);
  EXPECT_EQ(idsOf(commits[0]), QStringList({"m1", "m2"}));

  tap({40, 40});  // isolate m1
  ASSERT_EQ(edit.singleSelectedInGroupId(), QString("m1"));
  drag({80, 50}, {80, 150});
  cgtExpectBox(*m1, 30, 125, 100, 50);
  cgtExpectBox(*m2, 230, 25, 100, 50);
  ASSERT_EQ(commits.size(), 2);
  EXPECT_EQ(idsOf(commits[1]), QStringList({"m1"}));
}

TEST_F(CanvasGesturesTest, CancelCommitsADragAndAPlainPressCommitsNothing) {
  auto a = button("a", 0, 0);
  edit.selectOnlyComponent("a");
  press({50, 25});
  gestures.pointerCancel();
  EXPECT_TRUE(commits.isEmpty());
  press({50, 25});
  move({100, 25});
  gestures.pointerCancel();
  ASSERT_EQ(commits.size(), 1);
  EXPECT_DOUBLE_EQ(a->x, 50);
  EXPECT_EQ(selected(), QStringList({"a"}));
}

TEST_F(CanvasGesturesTest, ComponentsRemovedDuringTheGestureAreLeftOutOfTheCommit) {
  button("a", 0, 0);
  button("b", 200, 0);
  tap({10, 10});
  press({250, 25});
  move({300, 25});
  page().removeFirst();  // "a" leaves the page while the drag runs
  release();
  ASSERT_EQ(commits.size(), 1);
  EXPECT_EQ(idsOf(commits[0]), QStringList({"b"}));
}

TEST_F(CanvasGesturesTest, TwoComponentsWithOneIdDragThePressedOne) {
  auto under = button("dup", 0, 0);
  auto over = button("dup", 40, 20);
  auto far = button("far", 1e7, 1e7, 100, 50);
  edit.selectOnlyComponent("dup");
  drag({100, 50}, {200, 50});  // (100, 50) lies in both; the later one is on top
  cgtExpectBox(*under, 0, 0, 100, 50);
  cgtExpectBox(*over, 150, 25, 100, 50);
  edit.selectOnlyComponent("far");
  drag({1e7 + 50, 1e7 + 25}, {1e7 + 150, 1e7 + 25});
  cgtExpectBox(*far, 1e7 + 100, 1e7 + 5, 100, 50);  // y 1e7 + 25 snaps to + 30
}

// ---- a selection naming a component that is gone --------------------------------------

TEST_F(CanvasGesturesTest, AMultiSelectionNamingAGoneComponentMovesNothingAndEndsTheGesture) {
  auto a = button("a", 0, 0);
  auto b = button("b", 200, 0);
  edit.selectComponent("a");
  edit.selectComponent("b");
  edit.selectComponent("gone");
  press({50, 25});
  EXPECT_TRUE(DebugLog::contains("LayoutCanvas: Component not found"));
  move({150, 125});
  release();
  cgtExpectBox(*a, 0, 0, 100, 50);
  cgtExpectBox(*b, 200, 0, 100, 50);
  EXPECT_FALSE(gestures.isDragging());
  EXPECT_FALSE(gestures.pointerGestureActive());
  EXPECT_TRUE(commits.isEmpty());
}

TEST_F(CanvasGesturesTest, AComponentGoneMidDragEndsTheGestureAndCommitsWhatMoved) {
  auto a = button("a", 0, 0);
  auto b = button("b", 200, 0);
  tap({10, 10});
  press({250, 25});
  move({300, 25});
  ASSERT_DOUBLE_EQ(a->x, 50);
  page().removeFirst();
  move({400, 25});
  EXPECT_TRUE(DebugLog::contains("LayoutCanvas: Component not found"));
  EXPECT_DOUBLE_EQ(b->x, 250) << "nothing moves in the failing step";
  ASSERT_EQ(commits.size(), 1);
  EXPECT_EQ(idsOf(commits[0]), QStringList({"b"}));
  EXPECT_FALSE(gestures.isDragging());
  move({500, 25});
  release();
  EXPECT_DOUBLE_EQ(b->x, 250);
  EXPECT_EQ(commits.size(), 1);
}

TEST_F(CanvasGesturesTest, AGroupMemberGoneIsNamedInTheLog) {
  auto m1 = button("m1", 0, 0);
  group("g", {"m1", "ghost"});
  drag({50, 25}, {150, 25});
  EXPECT_TRUE(DebugLog::contains("LayoutCanvas: Component not found: ghost"));
  cgtExpectBox(*m1, 0, 0, 100, 50);
  EXPECT_TRUE(commits.isEmpty());
}

// ---- corner handles, locked media and the lock chip -------------------------------------

TEST_F(CanvasGesturesTest, APressJustOutsideASelectedCornerIsAHandlePress) {
  button("a", 100, 100);
  panZoom.setZoom(2.0);
  edit.selectOnlyComponent("a");
  // 3 canvas units outside the top-left corner; the slop is 20 / 2 = 10.
  press({194, 194});
  EXPECT_TRUE(gestures.pointerGestureActive());
  EXPECT_FALSE(gestures.viewerMayPan());
  release();
  EXPECT_EQ(selected(), QStringList({"a"}));
  press({170, 170});  // 15 units away: an empty-canvas press
  EXPECT_TRUE(selected().isEmpty());
}

TEST_F(CanvasGesturesTest, LockedImageTapsToggleAndLongMovesPan) {
  auto img = image("img", 0, 0, 200, 100, true);
  button("b", 300, 0);
  tap({300 + 10, 10});
  tap({100, 80});
  EXPECT_EQ(selected(), QStringList({"img"})) << "unselected: selected alone";
  tap({100, 80});
  EXPECT_TRUE(selected().isEmpty()) << "selected: deselected";

  press({100, 80});
  EXPECT_TRUE(gestures.viewerMayPan());
  move({100, 96});
  EXPECT_FALSE(gestures.pendingLockedTapId());
  EXPECT_TRUE(gestures.viewerMayPan());
  release();
  EXPECT_TRUE(selected().isEmpty());
  cgtExpectBox(*img, 0, 0, 200, 100);
}

TEST_F(CanvasGesturesTest, ASelectedUnlockedImageNearItsCornerArmsADrag) {
  auto img = image("img", 0, 0, 200, 100, false);
  edit.selectOnlyComponent("img");
  press({195, 95});
  EXPECT_EQ(gestures.dragComponentId(), QString("img"));
  move({215, 115});
  release();
  // Its centre jumps to the snapped pointer (220, 120).
  EXPECT_DOUBLE_EQ(img->x, 120);
  EXPECT_DOUBLE_EQ(img->y, 70);
}

TEST_F(CanvasGesturesTest, TheLockChipAreaOfASelectedImageIsLeftToTheChip) {
  auto img = image("img", 0, 0, 200, 100, false);
  edit.selectOnlyComponent("img");
  // Chip: 88 wide centred (56..144), 6..34 high.
  EXPECT_TRUE(gestures.isOnImageLockChip(*img, {100, 20}));
  EXPECT_FALSE(gestures.isOnImageLockChip(*img, {50, 20}));
  EXPECT_FALSE(gestures.isOnImageLockChip(*img, {100, 40}));
  tap({100, 20});
  EXPECT_EQ(selected(), QStringList({"img"}));

  gestures.lockChipTapped("img");
  ASSERT_EQ(updated.size(), 1);
  auto copy = std::dynamic_pointer_cast<ImageComponent>(updated[0]);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->locked);
  EXPECT_NE(copy.get(), img.get());
  EXPECT_FALSE(img->locked);
}

// ---- resize ------------------------------------------------------------------------------

TEST_F(CanvasGesturesTest, CornerResizesKeepTheMinimumAndTheOppositeCorner) {
  struct Case {
    ResizeCorner corner;
    QPointF delta;
    double x, y, w, h;
  } cases[] = {
      {ResizeCorner::topLeft, {30, 30}, 30, 30, 70, 20},
      {ResizeCorner::topLeft, {90, 0}, 80, 0, 20, 50},
      {ResizeCorner::topRight, {25, -10}, 0, -10, 125, 60},
      {ResizeCorner::topRight, {-500, 500}, 0, 30, 20, 20},
      {ResizeCorner::bottomLeft, {-20, 15}, -20, 0, 120, 65},
      {ResizeCorner::bottomRight, {40, -40}, 0, 0, 140, 20},
  };
  auto a = button("a", 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(resizeCornerName(c.corner).toStdString());
    a->x = 0;
    a->y = 0;
    a->width = 100;
    a->height = 50;
    commits.clear();
    gestures.resizeStart("a", c.corner, {500, 500});
    gestures.resizeUpdate(QPointF(500, 500) + c.delta / 2);
    gestures.resizeUpdate(QPointF(500, 500) + c.delta);
    gestures.resizeEnd();
    cgtExpectBox(*a, c.x, c.y, c.w, c.h);
    ASSERT_EQ(commits.size(), 1);
    EXPECT_FALSE(gestures.isResizing());
  }
  gestures.resizeStart("gone", ResizeCorner::topLeft, {0, 0});
  EXPECT_FALSE(gestures.isResizing());
  EXPECT_TRUE(DebugLog::contains("LayoutCanvas: Component not found"));
}

TEST_F(CanvasGesturesTest, AspectLockedResizesFollowTheWidth) {
  auto img = image("img", 0, 0, 200, 100, false);
  img->lockAspectRatio = true;
  img->aspectRatio = 2.0;
  gestures.resizeStart("img", ResizeCorner::bottomRight, {0, 0});
  gestures.resizeUpdate({100, 7});
  gestures.resizeEnd();
  cgtExpectBox(*img, 0, 0, 300, 150);

  // From the start box of the image control's own example.
  const QRectF small = aspectLockedResizeBox(ResizeCorner::topLeft, 2, 0, 30, 100, 200, 10, 10);
  EXPECT_EQ(small, QRectF(170, 90, 40, 20));
}

TEST_F(CanvasGesturesTest, ResizeDeltasAreCanvasUnitsAtAnyZoom) {
  auto a = button("a", 0, 0);
  panZoom.setZoom(2.0);
  panZoom.setPan({33, 17});
  gestures.resizeStart("a", ResizeCorner::bottomRight, {233, 117});
  gestures.resizeUpdate({253, 137});
  gestures.resizeEnd();
  cgtExpectBox(*a, 0, 0, 110, 60);
}

TEST_F(CanvasGesturesTest, APressUnderAHandleThatTurnsIntoAResizeNeitherDragsNorClicks) {
  auto a = button("a", 0, 0);
  edit.selectOnlyComponent("a");
  press({98, 48});  // inside the box at its bottom-right handle
  gestures.resizeStart("a", ResizeCorner::bottomRight, {98, 48});
  move({140, 90});
  gestures.resizeUpdate({140, 90});
  release({140, 90});
  gestures.resizeEnd();
  cgtExpectBox(*a, 0, 0, 142, 92);
  EXPECT_EQ(selected(), QStringList({"a"}));
  EXPECT_EQ(commits.size(), 1);
}

// ---- events that are ignored -----------------------------------------------------------

TEST_F(CanvasGesturesTest, IgnoredOutsideEditModeDuringPaletteDragsAndForNonFinitePoints) {
  auto a = button("a", 0, 0);
  const auto nan = std::numeric_limits<double>::quiet_NaN();
  press({nan, 10});
  move({nan, nan});
  release();
  EXPECT_TRUE(selected().isEmpty());

  CanvasDropPointer::instance().begin(std::make_shared<ButtonComponent>("n", "n", 0, 0, 10, 10), {0, 0});
  tap({10, 10});
  EXPECT_TRUE(selected().isEmpty());
  CanvasDropPointer::instance().cancel();

  edit.setEditMode(false);
  tap({10, 10});
  EXPECT_TRUE(selected().isEmpty());
  EXPECT_DOUBLE_EQ(a->x, 0);
  edit.setEditMode(true);
  tap({10, 10});
  EXPECT_EQ(selected(), QStringList({"a"}));
}

TEST_F(CanvasGesturesTest, WheelZoomsOnlyWhenEnabledAndIdle) {
  button("a", 0, 0);
  EXPECT_FALSE(gestures.pointerSignal({10, 10}, -120));
  wheelZoom = true;
  EXPECT_TRUE(gestures.pointerSignal({10, 10}, -120));
  EXPECT_NEAR(panZoom.zoomLevel(), 1.1, 1e-9);
  EXPECT_TRUE(gestures.pointerSignal({10, 10}, 120));
  EXPECT_NEAR(panZoom.zoomLevel(), 1.0, 1e-9);
  EXPECT_FALSE(gestures.pointerSignal({10, 10}, 0));
  press({10, 10});
  EXPECT_FALSE(gestures.pointerSignal({10, 10}, -120)) << "a press on a component blocks it";
  release();
  EXPECT_TRUE(gestures.pointerSignal({10, 10}, -120));
}

TEST_F(CanvasGesturesTest, SelectionOutlines) {
  button("m1", 0, 0);
  button("m2", 200, 0);
  button("a", 0, 200);
  button("b", 200, 200);
  radio("r", 400, 400);
  const auto g = group("g", {"m1", "m2"});
  const auto outlines = [this] {
    QMap<QString, SelectionOutline> map;
    for (const auto& e : gestures.selectionOverlay()) map.insert(e.component->id, e.outline);
    return map;
  };
  edit.selectOnlyComponent("a");
  EXPECT_EQ(outlines().value("a"), SelectionOutline::primary);
  edit.selectComponent("b");
  EXPECT_EQ(outlines().value("a"), SelectionOutline::multi);
  edit.selectSingleInGroup("m1", g);
  EXPECT_EQ(outlines().value("m1"), SelectionOutline::isolated);
  EXPECT_EQ(outlines().value("m2"), SelectionOutline::primary);
  edit.selectComponent("r");
  edit.selectComponent("a");
  edit.selectSingleOptionInRadio("r", 0);
  EXPECT_EQ(outlines().value("r"), SelectionOutline::isolated);
  EXPECT_EQ(outlines().value("a"), SelectionOutline::multi);
  edit.setEditMode(false);
  EXPECT_TRUE(gestures.selectionOverlay().isEmpty());
}

}  // namespace
}  // namespace canvas_gestures_test
}  // namespace brelo::kx7::gesture_test
