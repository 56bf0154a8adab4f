// The palette beside a real edit canvas, offscreen: an entry dragged with
// the mouse lands snapped under the pointer; released over the palette it is
// dropped; a vertical drag scrolls the list instead.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QScrollBar>
#include <QTest>

#include "common/json.h"
#include "feature/devices/kx7/editor/canvas_drop_pointer.h"
#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/editor/ui/component_palette_view.h"
#include "feature/devices/kx7/editor/ui/layout_canvas.h"
#include "feature/devices/kx7/variables/variable_manager.h"
#include "support/test_support.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::kx7 {
namespace palette_drop_test {

namespace {

Json paletteDropLayout() {
  return Json::parse(R"({"version":"1.0.0","canvasWidth":800,"canvasHeight":600,
    "pages":[{"id":"p1","name":"Main","canvasWidth":800,"canvasHeight":600,"components":[
      {"type":"button","id":"a","text":"A","x":10,"y":10,"width":100,"height":50}]}]})");
}

class PaletteDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CanvasDropPointer::instance().clear();
    model = std::shared_ptr<LayoutModel>(LayoutModel::fromJson(paletteDropLayout()).release());
    env = ControlEnvironment::forLayout(model);
    env->isEditMode = true;
    env->variableManager = std::make_shared<VariableManager>();
    selection.setEditMode(true);

    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    ComponentPaletteInputs pin;
    pin.layoutModel = model;
    pin.onRowGridRequested = [this](bool grid, std::optional<QPointF> at) { rowGridAsked.push_back({grid, at}); };
    palette = new ComponentPaletteView(pin, {}, &window);
    row->addWidget(palette);

    LayoutCanvasInputs in;
    in.layout = model;
    in.environment = env;
    in.panZoomController = &controller;
    in.editController = &selection;
    in.showGrid = true;
    in.onComponentAdded = [this](const ComponentPtr& c) { added.append(c); };
    canvas = new LayoutCanvas(in, &window);
    row->addWidget(canvas, 1);
    window.resize(1100, 700);
    // The dark surface the side panel gives the palette in the app.
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, theme::kPrimaryContainer);
    window.setPalette(dark);
    window.setAutoFillBackground(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(brelo::test::waitUntil([&] { return canvas->visibilityPassDone(); }));
    controller.setPan(QPointF(20, 20));
    ASSERT_EQ(controller.panOffset(), QPointF(20, 20));
  }
  void TearDown() override { CanvasDropPointer::instance().clear(); }

  // A point of `target` in the coordinates of `entry`.
  static QPoint on(QWidget* entry, QWidget* target, QPoint p) { return entry->mapFrom(entry->window(), target->mapTo(target->window(), p)); }

  QWidget window;
  std::shared_ptr<LayoutModel> model;
  std::shared_ptr<ControlEnvironment> env;
  PanZoomController controller;
  EditModeController selection;
  ComponentPaletteView* palette = nullptr;
  LayoutCanvas* canvas = nullptr;
  QList<ComponentPtr> added;
  QList<std::pair<bool, std::optional<QPointF>>> rowGridAsked;
};

TEST_F(PaletteDropTest, AButtonDraggedOntoTheCanvasLandsSnappedUnderThePointer) {
  PaletteEntryWidget* entry = palette->entry(QStringLiteral("Button"));
  ASSERT_NE(entry, nullptr);
  const QPoint start(20, entry->height() / 2);
  QTest::mousePress(entry, Qt::LeftButton, {}, start);
  QTest::mouseMove(entry, start + QPoint(40, 2));  // horizontal: the drag starts
  ASSERT_TRUE(entry->isDragging());
  ASSERT_EQ(CanvasDropPointer::instance().phase(), CanvasDropPointerPhase::dragging);
  const ComponentPtr dragged = CanvasDropPointer::instance().item();
  const QPoint over = on(entry, canvas->viewport(), QPoint(303, 197));
  QTest::mouseMove(entry, over);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return canvas->paletteGhostItem() != nullptr; }));
  EXPECT_EQ(canvas->paletteGhostItem()->pos(), QPointF(230, 155));
  window.grab().save(QStringLiteral("/tmp/palette_drag.png"));
  QTest::mouseRelease(entry, Qt::LeftButton, {}, over);

  ASSERT_EQ(added.size(), 1);
  EXPECT_EQ(added[0], dragged);
  EXPECT_EQ(added[0]->type, QStringLiteral("button"));
  // (283, 177) on the canvas snaps to (280, 180): the centre of the 100 x 50 button.
  EXPECT_EQ(QRectF(added[0]->x, added[0]->y, added[0]->width, added[0]->height), QRectF(230, 155, 100, 50));
  EXPECT_FALSE(entry->isDragging());
  EXPECT_EQ(CanvasDropPointer::instance().phase(), CanvasDropPointerPhase::idle);
}

TEST_F(PaletteDropTest, RowAndGridAreDraggedLikeTheOtherEntriesAndAskForTheirSetWhereDropped) {
  struct Case {
    const char* label;
    bool grid;
    QPoint over;            // in the canvas viewport
    QPointF standInTopLeft; // the 100 x 50 stand-in centred on the snapped point
  };
  const Case cases[] = {{"Grid", true, {303, 197}, {230, 155}}, {"Row", false, {170, 80}, {100, 35}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    rowGridAsked.clear();
    PaletteEntryWidget* entry = palette->entry(QLatin1String(c.label));
    ASSERT_NE(entry, nullptr);
    const QPoint start(20, entry->height() / 2);
    QTest::mousePress(entry, Qt::LeftButton, {}, start);
    QTest::mouseMove(entry, start + QPoint(40, 2));
    ASSERT_TRUE(entry->isDragging());
    const QPoint over = on(entry, canvas->viewport(), c.over);
    QTest::mouseMove(entry, over);
    ASSERT_TRUE(brelo::test::waitUntil([&] { return canvas->paletteGhostItem() != nullptr; }));
    EXPECT_EQ(canvas->paletteGhostItem()->pos(), c.standInTopLeft);
    QTest::mouseRelease(entry, Qt::LeftButton, {}, over);

    // The stand-in is never added; the set is asked for at its place.
    EXPECT_TRUE(added.isEmpty());
    ASSERT_EQ(rowGridAsked.size(), 1);
    EXPECT_EQ(rowGridAsked[0].first, c.grid);
    EXPECT_EQ(rowGridAsked[0].second, std::optional<QPointF>(c.standInTopLeft));
    EXPECT_FALSE(entry->isDragging());
    EXPECT_EQ(CanvasDropPointer::instance().phase(), CanvasDropPointerPhase::idle);
    EXPECT_TRUE(brelo::test::waitUntil([&] { return canvas->paletteGhostItem() == nullptr; }));
  }
  // A tap still opens the flow, with no drop point.
  rowGridAsked.clear();
  PaletteEntryWidget* grid = palette->entry(QStringLiteral("Grid"));
  QTest::mouseClick(grid, Qt::LeftButton, {}, grid->rect().center());
  ASSERT_EQ(rowGridAsked.size(), 1);
  EXPECT_EQ(rowGridAsked[0].second, std::nullopt);
}

TEST_F(PaletteDropTest, ReleasedOverThePaletteTheControlIsDropped) {
  PaletteEntryWidget* entry = palette->entry(QStringLiteral("Slider"));
  ASSERT_NE(entry, nullptr);
  const QPoint start(20, entry->height() / 2);
  QTest::mousePress(entry, Qt::LeftButton, {}, start);
  QTest::mouseMove(entry, start + QPoint(30, 0));
  ASSERT_TRUE(entry->isDragging());
  QTest::mouseMove(entry, start + QPoint(60, 0));
  QTest::mouseRelease(entry, Qt::LeftButton, {}, start + QPoint(60, 0));
  EXPECT_TRUE(added.isEmpty());
  EXPECT_FALSE(entry->isDragging());
  EXPECT_EQ(CanvasDropPointer::instance().phase(), CanvasDropPointerPhase::idle);
}

TEST_F(PaletteDropTest, APaletteHiddenMidDragCancelsTheDrag) {
  PaletteEntryWidget* entry = palette->entry(QStringLiteral("Image"));
  ASSERT_NE(entry, nullptr);
  const QPoint start(20, entry->height() / 2);
  QTest::mousePress(entry, Qt::LeftButton, {}, start);
  QTest::mouseMove(entry, on(entry, canvas->viewport(), QPoint(300, 200)));
  ASSERT_TRUE(entry->isDragging());
  QList<CanvasDropPointerPhase> phases;
  QObject listening;
  QObject::connect(&CanvasDropPointer::instance(), &CanvasDropPointer::changed, &listening,
                   [&] { phases.push_back(CanvasDropPointer::instance().phase()); });
  palette->hide();
  EXPECT_EQ(phases, (QList<CanvasDropPointerPhase>{CanvasDropPointerPhase::cancelled, CanvasDropPointerPhase::idle}));
  EXPECT_FALSE(entry->isDragging());
  QTest::mouseRelease(entry, Qt::LeftButton, {}, on(entry, canvas->viewport(), QPoint(300, 200)));
  EXPECT_TRUE(added.isEmpty());
  // The pointer is free again for the next drag.
  palette->show();
  PaletteEntryWidget* other = palette->entry(QStringLiteral("Button"));
  QTest::mousePress(other, Qt::LeftButton, {}, start);
  QTest::mouseMove(other, start + QPoint(40, 0));
  EXPECT_TRUE(other->isDragging());
  QTest::mouseRelease(other, Qt::LeftButton, {}, start + QPoint(40, 0));
}

TEST_F(PaletteDropTest, AVerticalDragScrollsThePaletteAndATapDoesNothing) {
  QScrollBar* bar = palette->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0) << "the list is taller than the window";
  PaletteEntryWidget* entry = palette->entry(QStringLiteral("Text"));
  ASSERT_NE(entry, nullptr);
  int phaseChanges = 0;
  QObject listening;
  QObject::connect(&CanvasDropPointer::instance(), &CanvasDropPointer::changed, &listening, [&] { ++phaseChanges; });
  const QPoint start(entry->width() / 2, entry->height() / 2);
  QTest::mousePress(entry, Qt::LeftButton, {}, start);
  QTest::mouseMove(entry, start - QPoint(2, 30));
  QTest::mouseMove(entry, start - QPoint(2, 80));
  QTest::mouseRelease(entry, Qt::LeftButton, {}, start - QPoint(2, 80));
  EXPECT_GT(bar->value(), 0);
  EXPECT_FALSE(entry->isDragging());
  EXPECT_EQ(phaseChanges, 0);

  QTest::mouseClick(entry, Qt::LeftButton, {}, start);
  EXPECT_EQ(phaseChanges, 0);
  EXPECT_TRUE(added.isEmpty());
}

TEST_F(PaletteDropTest, TheListAndItsPresetsSection) {
  QStringList labels;
  QList<ushort> glyphs;
  for (auto* e : palette->widget()->findChildren<PaletteEntryWidget*>()) {
    labels.push_back(e->label());
    glyphs.push_back(paletteIconGlyph(e->icon()));
  }
  EXPECT_EQ(labels.mid(0, 15),
            (QStringList{"Button", "Text", "Dropdown", "Dropdown Button", "Slider", "Cyclic toggle", "Toggle group",
                         "Image", "Stream preview", "Popup Menu", "Page Jump Button", "Device Panel Button",
                         "Page Jump Dropdown", "Row", "Grid"}));
  // Each entry's icon is the icon font's glyph of that name; the kit entry shows a box.
  EXPECT_EQ(glyphs.mid(0, 16),
            (QList<ushort>{kIconRadioButtonChecked, kIconTextFields, kIconArrowDropDown, kIconArrowDropDown, kIconTune,
                           kIconSmartButton, kIconViewDay, kIconImage, kIconVideocam, kIconMenu, kIconOpenInNew,
                           kIconDevices, kIconSwapHoriz, kIconViewList, kIconGridOn, kIconInventory2}));
  // The list leaves the side panel's colour showing: its page fills nothing.
  EXPECT_FALSE(palette->widget()->autoFillBackground());
  EXPECT_FALSE(palette->viewport()->autoFillBackground());
  EXPECT_EQ(palette->width(), kComponentPaletteWidth);
  auto* section = palette->widget()->findChild<QWidget*>(QStringLiteral("palette_presets_section"));
  ASSERT_NE(section, nullptr);
  EXPECT_FALSE(palette->presetsExpanded());
  PaletteEntryWidget* kits = palette->entry(QStringLiteral("Layout kits..."));
  ASSERT_NE(kits, nullptr);
  EXPECT_FALSE(kits->isVisible());
  palette->grab().save(QStringLiteral("/tmp/palette_collapsed.png"));
  const int collapsedMax = palette->verticalScrollBar()->maximum();
  palette->setPresetsExpanded(true);
  EXPECT_TRUE(kits->isVisible());
  // Expanded, the list grows by the kit entry.
  ASSERT_TRUE(brelo::test::waitUntil([&] { return palette->verticalScrollBar()->maximum() > collapsedMax; }));
  palette->verticalScrollBar()->setValue(palette->verticalScrollBar()->maximum());
  palette->grab().save(QStringLiteral("/tmp/palette_expanded.png"));
}

TEST(PaletteTaps, WithoutALayoutRowGridAndPresetsDoNothingWhileTheKitEntryStillOpens) {
  for (bool withLayout : {false, true}) {
    SCOPED_TRACE(withLayout);
    int rowGrid = 0, placed = 0, kits = 0;
    ComponentPaletteInputs in;
    if (withLayout) in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
    in.onRowGridRequested = [&](bool, std::optional<QPointF>) { ++rowGrid; };
    in.onMultipleComponentsAdded = [&](const QList<ComponentPtr>&, const ButtonGroupPtr&, const LayoutCommandPtr&,
                                       const std::optional<QString>&) { ++placed; };
    in.onOpenLayoutKitCatalog = [&]() -> QCoro::Task<void> {
      ++kits;
      co_return;
    };
    PalettePresetDefinition preset{QStringLiteral("dpad5"), QStringLiteral("D-Pad (5)"), PaletteIcon::gridOn,
                                   [](const std::function<QString()>&) -> std::optional<PalettePresetResult> {
                                     return PalettePresetResult{{ComponentPalette::createButton()}, nullptr};
                                   },
                                   {}};
    ComponentPaletteView view(in, {preset});
    view.resize(kComponentPaletteWidth, 1400);
    view.setPresetsExpanded(true);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    for (const char* label : {"Row", "Grid", "D-Pad (5)", "Layout kits..."}) {
      PaletteEntryWidget* e = view.entry(QLatin1String(label));
      ASSERT_NE(e, nullptr) << label;
      QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
    }
    EXPECT_EQ(rowGrid, withLayout ? 2 : 0);
    EXPECT_EQ(placed, withLayout ? 1 : 0);
    EXPECT_EQ(kits, 1);
  }
}

}  // namespace
}  // namespace palette_drop_test
}  // namespace brelo::kx7
