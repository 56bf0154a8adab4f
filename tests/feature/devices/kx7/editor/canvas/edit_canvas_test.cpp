// Editing a page on the real canvas offscreen: select, drag with the snap,
// resize, copy and paste, delete and trim, checked in the layout document.
#include <gtest/gtest.h>

#include <QTest>

#include "common/debug_log.h"
#include "common/json.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/editor/canvas_drop_pointer.h"
#include "feature/devices/kx7/editor/canvas_gestures.h"
#include "feature/devices/kx7/editor/component_deletion.h"
#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/editor/layout_clipboard.h"
#include "feature/devices/kx7/editor/ui/layout_canvas.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace edit_canvas_test {

namespace {

Json editPage() {
  return Json::parse(R"({"version":"1.0.0","canvasWidth":800,"canvasHeight":600,
    "variables":[{"id":"v","name":"V","type":"string","value":"","componentId":"c"}],
    "pages":[{"id":"p1","name":"Main","canvasWidth":800,"canvasHeight":600,"components":[
      {"type":"button","id":"a","text":"A","x":10,"y":10,"width":100,"height":50},
      {"type":"button","id":"b","text":"B","x":200,"y":12,"width":100,"height":50},
      {"type":"button","id":"c","text":"C","x":10,"y":100,"width":100,"height":50,"variableId":"v"},
      {"type":"radioGroup","id":"r","x":400,"y":300,"width":300,"height":40,"options":["A","B","C"],"variableId":"v"}
    ]}]})");
}

class EditCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LayoutClipboard::clear();
    model = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(editPage()).release());
    env = ControlEnvironment::forLayout(model);
    env->isEditMode = true;
    env->variableManager = std::make_shared<VariableManager>();
    syncVariableStoreToLayout(*env->variableManager, *model);
    selection.setEditMode(true);
    LayoutCanvasInputs in;
    in.layout = model;
    in.environment = env;
    in.panZoomController = &controller;
    in.editController = &selection;
    in.showGrid = true;
    in.onComponentsGeometryCommitted = [this](const QList<ComponentPtr>& moved) { commits.append(moved); };
    in.onComponentAdded = [this](const ComponentPtr& c) { added.append(c); };
    canvas = std::make_unique<LayoutCanvas>(in);
    canvas->resize(900, 700);
    canvas->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    ASSERT_TRUE(brelo::test::waitUntil([&] { return canvas->visibilityPassDone(); }));
    controller.setPan(QPointF(20, 20));  // inside the free area: stays
    ASSERT_EQ(controller.panOffset(), QPointF(20, 20));
  }

  OperationPage& page() { return *model->pages->first(); }
  ComponentPtr component(const QString& id) {
    for (const auto& c : page().components)
      if (c->id == id) return c;
    return nullptr;
  }
  QRectF box(const QString& id) {
    const auto c = component(id);
    return QRectF(c->x, c->y, c->width, c->height);
  }
  QPoint screen(QPointF canvasPoint) { return controller.canvasToScreen(canvasPoint).toPoint(); }
  void press(QPointF at) { QTest::mousePress(canvas->viewport(), Qt::LeftButton, {}, screen(at)); }
  void move(QPointF at) { QTest::mouseMove(canvas->viewport(), screen(at)); }
  void release(QPointF at) { QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, screen(at)); }
  void click(QPointF at) {
    press(at);
    release(at);
  }
  void drag(QPointF from, QPointF to) {
    press(from);
    move((from + to) / 2);
    move(to);
    release(to);
  }

  std::shared_ptr<LayoutModel> model;
  std::shared_ptr<ControlEnvironment> env;
  PanZoomController controller;
  EditModeController selection;
  std::unique_ptr<LayoutCanvas> canvas;
  QList<QList<ComponentPtr>> commits;
  QList<ComponentPtr> added;
};

TEST_F(EditCanvasTest, APaletteItemDroppedOnTheCanvasLandsSnappedUnderThePointer) {
  auto item = std::make_shared<ButtonComponent>(QStringLiteral("new"), QStringLiteral("New"), 0, 0, 100, 50);
  CanvasDropPointer& pointer = CanvasDropPointer::instance();
  const QPointF over = QPointF(canvas->viewport()->mapTo(canvas.get(), QPoint(303, 197)));
  pointer.begin(item, over);
  pointer.update(over);
  // While it hovers, a ghost of the control follows the snapped pointer: (283, 177) snaps to (280, 180).
  ASSERT_TRUE(brelo::test::waitUntil([&] { return canvas->paletteGhostItem() != nullptr; }));
  EXPECT_EQ(canvas->paletteGhostItem()->pos(), QPointF(230, 155));
  pointer.end(over);
  ASSERT_EQ(added.size(), 1);
  EXPECT_EQ(QRectF(added[0]->x, added[0]->y, added[0]->width, added[0]->height), QRectF(230, 155, 100, 50));
  EXPECT_TRUE(brelo::test::waitUntil([&] { return canvas->paletteGhostItem() == nullptr; }));

  // Dropped outside the canvas: nothing is added.
  const QPointF outside(-50, -50);
  pointer.begin(item, outside);
  pointer.end(outside);
  EXPECT_EQ(added.size(), 1);
  pointer.clear();
}

TEST_F(EditCanvasTest, SelectDragWithTheSnapAndResize) {
  click(QPointF(60, 35));
  EXPECT_EQ(selection.selectedComponentIds(), QStringList{"a"});
  EXPECT_TRUE(commits.isEmpty());  // a tap moves nothing

  // The centre follows the pointer snapped to the 10-unit grid: (113, 62) snaps to (110, 60).
  drag(QPointF(60, 35), QPointF(113, 62));
  EXPECT_EQ(box("a"), QRectF(60, 35, 100, 50));
  ASSERT_EQ(commits.size(), 1);  // one commit per gesture
  EXPECT_EQ(commits.first().first()->id, "a");
  EXPECT_EQ(canvas->pageScene()->host("a")->pos(), QPointF(60, 35));  // the control followed

  // The bottom-right handle: the box grows by the pointer's travel in canvas units.
  drag(QPointF(160, 85), QPointF(180, 95));
  EXPECT_EQ(box("a"), QRectF(60, 35, 120, 60));
  // Dragged past the top-left the other way, it stops at the 20 by 20 minimum.
  drag(QPointF(180, 95), QPointF(0, 0));
  EXPECT_EQ(box("a").size(), QSizeF(20, 20));
  EXPECT_EQ(commits.size(), 3);

  // A press on the empty canvas clears the selection.
  click(QPointF(600, 500));
  EXPECT_EQ(selection.selectedCount(), 0);
}

TEST_F(EditCanvasTest, DuringADragTheControlsThatStayAreOnePictureAndLookTheSame) {
  const QPointF bCentre = box("b").center();
  const QColor before = canvas->viewport()->grab().toImage().pixelColor(screen(bCentre));
  click(QPointF(60, 35));
  press(QPointF(60, 35));
  move(QPointF(90, 60));
  move(QPointF(113, 62));
  ASSERT_TRUE(canvas->gestures()->isDragging());
  // b does not move: its host is hidden and the picture shows it where it was.
  EXPECT_FALSE(canvas->pageScene()->host("b")->isVisible());
  EXPECT_TRUE(canvas->pageScene()->host("a")->isVisible());
  EXPECT_EQ(canvas->viewport()->grab().toImage().pixelColor(screen(bCentre)), before);
  release(QPointF(113, 62));
  EXPECT_TRUE(canvas->pageScene()->host("b")->isVisible());
  EXPECT_EQ(canvas->viewport()->grab().toImage().pixelColor(screen(bCentre)), before);
  EXPECT_EQ(box("a"), QRectF(60, 35, 100, 50));
}

TEST_F(EditCanvasTest, ATapOnARadioOptionPicksItAndASecondTapClearsIt) {
  click(QPointF(550, 320));  // the middle option
  EXPECT_EQ(selection.selectedRadioComponentId(), QString("r"));
  EXPECT_EQ(selection.selectedRadioOptionIndex(), 1);
  click(QPointF(555, 320));
  EXPECT_FALSE(selection.selectedRadioOptionIndex());
  click(QPointF(690, 320));
  EXPECT_EQ(selection.selectedRadioOptionIndex(), 2);
}

TEST_F(EditCanvasTest, CopyPasteDeleteAndTrim) {
  click(QPointF(60, 125));  // c, with its own variable
  ASSERT_EQ(selection.selectedComponentIds(), QStringList{"c"});
  EXPECT_EQ(copyLayoutSelection(layoutSelectionOf(selection), *model, page()), 1);
  const LayoutPasteOutcome pasted = pasteLayoutSelection(*model, page(), env->variableManager.get());
  canvas->pageComponentsChanged();
  ASSERT_EQ(pasted.idsToSelect.size(), 1);
  const QString copyId = pasted.idsToSelect.first();
  ASSERT_NE(copyId, "c");
  ASSERT_EQ(page().components.size(), 5);
  // The copy sits offset from the original and has a variable of its own.
  EXPECT_NE(box(copyId).topLeft(), box("c").topLeft());
  EXPECT_EQ(model->variables->size(), 2);
  EXPECT_TRUE(brelo::test::waitUntil([&] { return canvas->pageScene()->isMounted(copyId); }));

  // Delete the copy: it goes from the page, with its variable.
  selection.selectOnlyComponent(copyId);
  const auto deletion = layoutSelectionDeletion(layoutSelectionOf(selection), page());
  EXPECT_TRUE(deleteLayoutSelection(deletion, *model, page(), env->variableManager.get()));
  canvas->pageComponentsChanged();
  EXPECT_EQ(page().components.size(), 4);
  EXPECT_FALSE(component(copyId));
  EXPECT_EQ(model->variables->size(), 1);
  EXPECT_FALSE(canvas->pageScene()->host(copyId));

  // Trim a and b (one row, 2 apart in height): packed side by side without gaps.
  const auto positions = LayoutComponentTrim::computePositions({component("a"), component("b")});
  ASSERT_EQ(positions.size(), 2);
  for (auto it = positions.cbegin(); it != positions.cend(); ++it) {
    component(it.key())->x = it->x;
    component(it.key())->y = it->y;
    canvas->notifyComponentGeometry(it.key());
  }
  EXPECT_EQ(box("b").left(), box("a").right());
  EXPECT_EQ(box("a").top(), box("b").top());
  EXPECT_EQ(canvas->pageScene()->host("b")->pos(), box("b").topLeft());
}

TEST_F(EditCanvasTest, ASelectionNamingAGoneComponentEndsTheDragWithoutHarm) {
  click(QPointF(60, 35));
  click(QPointF(250, 37));  // b joins the selection
  ASSERT_EQ(selection.selectedCount(), 2);
  // b disappears behind the canvas's back; dragging a still works and logs.
  page().components.removeIf([](const ComponentPtr& c) { return c->id == "b"; });
  DebugLog::clearRecent();
  drag(QPointF(60, 35), QPointF(113, 62));
  EXPECT_TRUE(DebugLog::contains("LayoutCanvas: Component not found"));
  EXPECT_FALSE(canvas->gestures()->isDragging());
  EXPECT_EQ(box("a"), QRectF(10, 10, 100, 50));  // nothing moved
}

}  // namespace
}  // namespace edit_canvas_test
}  // namespace brelo::kx7
