// The palette's new controls, its ids and the drag of one entry through the
// shared drop pointer, without a window.
#include "feature/devices/kx7/editor/component_palette.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSignalSpy>

#include "feature/devices/kx7/editor/canvas_drop_pointer.h"
#include "support/test_support.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"

namespace brelo::kx7 {
namespace component_palette_test {

namespace {

template <typename T>
std::shared_ptr<T> as(const ComponentPtr& c) {
  auto t = std::dynamic_pointer_cast<T>(c);
  EXPECT_NE(t, nullptr) << c->type.toStdString();
  return t;
}

std::pair<qint64, qint64> idParts(const QString& id) {
  const QStringList parts = id.split(QLatin1Char('_'));
  EXPECT_EQ(parts.size(), 2) << id.toStdString();
  return {parts.value(0).toLongLong(), parts.value(1).toLongLong()};
}

TEST(ComponentPaletteIds, MillisecondsAndACounterThatKeepsIdsOfOneMillisecondApart) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const auto a = idParts(ComponentPalette::createButton()->id);
    const auto b = idParts(ComponentPalette::createButton()->id);
    EXPECT_EQ(b.second, a.second + 1);
    if (a.first != b.first) continue;  // crossed a millisecond; try again
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    EXPECT_LE(std::llabs(nowMs - a.first), 1000) << "the time part is in milliseconds";
    return;
  }
  FAIL() << "no two ids within one millisecond";
}

TEST(ComponentPaletteDefaults, EveryEntryMakesItsControlAtTheOriginWithItsSize) {
  ComponentPalette palette({});
  struct Expect {
    const char* label;
    const char* type;
    double w, h;
  };
  const Expect table[] = {
      {"Button", "button", 100, 50},
      {"Text", "text", 100, 30},
      {"Dropdown", "dropdown", 150, 50},
      {"Dropdown Button", "dropdownWithLabel", 100, 50},
      {"Slider", "slider", 200, 56},
      {"Cyclic toggle", "toggleButton", 200, 48},
      {"Toggle group", "toggleGroup", 300, 48},
      {"Image", "image", 100, 100},
      {"Stream preview", "rtsp", 320, 240},
      {"Popup Menu", "popupMenu", 180, 40},
      {"Page Jump Button", "pageJumpButton", 120, 50},
      {"Device Panel Button", "devicePanelButton", 120, 50},
      {"Page Jump Dropdown", "pageJumpDropdown", 180, 56},
  };
  const QList<DraggablePaletteItem> items = palette.draggableItems();
  ASSERT_EQ(items.size(), int(std::size(table)));
  QSet<QString> ids;
  for (int i = 0; i < items.size(); ++i) {
    const Expect& e = table[i];
    SCOPED_TRACE(e.label);
    EXPECT_EQ(items[i].label, QLatin1String(e.label));
    EXPECT_EQ(items[i].key(), QStringLiteral("palette_") + QLatin1String(e.label));
    const ComponentPtr c = items[i].createComponent();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->type, QLatin1String(e.type));
    EXPECT_EQ(QRectF(c->x, c->y, c->width, c->height), QRectF(0, 0, e.w, e.h));
    EXPECT_EQ(c->zIndex, 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+_\\d+$")).match(c->id).hasMatch()) << c->id.toStdString();
    ids.insert(c->id);
    // A second drag of the same entry makes a new control with a new id.
    EXPECT_NE(items[i].createComponent()->id, c->id);
  }
  EXPECT_EQ(ids.size(), items.size());
}

TEST(ComponentPaletteDefaults, TheValuesEachNewControlStartsWith) {
  const QStringList options{QStringLiteral("Option 1"), QStringLiteral("Option 2"), QStringLiteral("Option 3")};
  const QStringList zeroOneTwo{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
  const QList<std::optional<QString>> threeNone{std::nullopt, std::nullopt, std::nullopt};

  EXPECT_EQ(as<ButtonComponent>(ComponentPalette::createButton())->text, QStringLiteral("Button"));
  auto text = as<TextComponent>(ComponentPalette::createText());
  EXPECT_EQ(text->text, QStringLiteral("Text"));
  EXPECT_EQ(text->color, Argb(0xFFFFFFFF));
  EXPECT_EQ(as<DropdownComponent>(ComponentPalette::createDropdown())->options, options);
  auto dwl = as<DropdownWithLabelComponent>(ComponentPalette::createDropdownWithLabel());
  EXPECT_EQ(dwl->label, QStringLiteral("Label"));
  EXPECT_EQ(dwl->options, options);
  EXPECT_EQ(dwl->backgroundColor, Argb(0xFF2196F3));
  EXPECT_EQ(dwl->labelColor, Argb(0xFFFFFFFF));
  EXPECT_EQ(dwl->valueColor, Argb(0xFFFFFFFF));
  auto slider = as<SliderComponent>(ComponentPalette::createSlider());
  EXPECT_EQ(slider->min, 0);
  EXPECT_EQ(slider->max, 100);
  EXPECT_EQ(slider->step, 1);
  EXPECT_EQ(slider->label, QStringLiteral("Volume"));
  auto cyclic = as<ToggleButtonComponent>(ComponentPalette::createCyclicToggleButton());
  EXPECT_EQ(cyclic->stateLabels, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
  EXPECT_EQ(cyclic->stateValues, zeroOneTwo);
  EXPECT_EQ(cyclic->commandIdsOnEdge, threeNone);
  auto toggles = as<ToggleGroupComponent>(ComponentPalette::createToggleGroup());
  EXPECT_EQ(toggles->labels, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
  EXPECT_EQ(toggles->stateValues, zeroOneTwo);
  EXPECT_EQ(toggles->selectCommandIds, threeNone);
  auto image = as<ImageComponent>(ComponentPalette::createImage());
  EXPECT_TRUE(image->locked);
  EXPECT_TRUE(image->imagePath.isEmpty());
  auto stream = as<RTSPComponent>(ComponentPalette::createRTSP());
  EXPECT_TRUE(stream->streamUrlByValue.isEmpty());
  EXPECT_FALSE(stream->variableId.has_value());
  auto menu = as<PopupMenuComponent>(ComponentPalette::createPopupMenu());
  EXPECT_EQ(menu->label, QStringLiteral("Menu"));
  EXPECT_TRUE(menu->items.isEmpty());
  EXPECT_EQ(as<DevicePanelButtonComponent>(ComponentPalette::createDevicePanelButton())->text, QStringLiteral("Remote"));
  EXPECT_EQ(as<PageJumpDropdownComponent>(ComponentPalette::createPageJumpDropdown())->label, QStringLiteral("Pages"));
}

TEST(ComponentPaletteDefaults, ANewPageJumpButtonTargetsTheSecondPageElseTheOnlyOne) {
  struct Case {
    int pages;
    bool withLayout;
    std::optional<QString> target;
  };
  const Case cases[] = {
      {3, true, QStringLiteral("page2")},
      {2, true, QStringLiteral("page2")},
      {1, true, QStringLiteral("page1")},
      {0, true, std::nullopt},
      {0, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    std::shared_ptr<LayoutModel> layout;
    if (c.withLayout) {
      layout = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
      layout->pages->clear();
      for (int i = 1; i <= c.pages; ++i)
        layout->pages->push_back(std::make_shared<OperationPage>(QStringLiteral("page%1").arg(i), QStringLiteral("P")));
    }
    ComponentPaletteInputs in;
    in.layoutModel = layout;
    ComponentPalette palette(in);
    const auto items = palette.draggableItems();
    const auto jump = as<PageJumpButtonComponent>(items[10].createComponent());
    EXPECT_EQ(jump->text, QStringLiteral("Go to page"));
    EXPECT_EQ(jump->targetPageId, c.target);
  }
}

TEST(ComponentPaletteEntries, RowAndGridNeedALayout) {
  QList<bool> requested;
  ComponentPaletteInputs in;
  in.onRowGridRequested = [&](bool grid, std::optional<QPointF>) { requested.push_back(grid); };
  ComponentPalette without(in);
  without.requestRowGrid(false);
  without.requestRowGrid(true);
  EXPECT_TRUE(requested.isEmpty());
  in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
  ComponentPalette with(in);
  with.requestRowGrid(false);
  with.requestRowGrid(true);
  EXPECT_EQ(requested, (QList<bool>{false, true}));
}

TEST(ComponentPalettePresets, APresetIsPlacedWithItsLabelOnlyWhenThereIsSomethingToPlace) {
  struct Placed {
    int count = 0;
    ButtonGroupPtr group;
    std::optional<QString> label;
  };
  const auto layout = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
  const auto group = std::make_shared<ButtonGroup>(QStringLiteral("g"), QStringLiteral("G"),
                                                   std::make_shared<QStringList>(), QString(),
                                                   std::make_shared<IndexMappingList>(),
                                                   std::make_shared<IndexMappingList>(), Protocol::tcp, std::nullopt);
  QString madeId;
  PalettePresetDefinition sync{QStringLiteral("dpad5"), QStringLiteral("D-Pad (5)"), PaletteIcon::gridOn,
                               [&](const std::function<QString()>& ids) -> std::optional<PalettePresetResult> {
                                 madeId = ids();
                                 return PalettePresetResult{{ComponentPalette::createButton()}, group};
                               },
                               {}};
  PalettePresetDefinition cancelled{
      QStringLiteral("matrix"), QStringLiteral("Matrix (dropdowns)"), PaletteIcon::gridOn, {},
      [](QObject*, std::function<QString()>) -> QCoro::Task<std::optional<PalettePresetResult>> {
        co_return std::nullopt;
      }};
  PalettePresetDefinition asyncOk = cancelled;
  asyncOk.buildAsync = [](QObject*, std::function<QString()> ids) -> QCoro::Task<std::optional<PalettePresetResult>> {
    PalettePresetResult r;
    r.components = {ComponentPalette::createButton(), ComponentPalette::createText()};
    ids();
    co_return r;
  };

  struct Case {
    const char* name;
    bool withLayout;
    const PalettePresetDefinition* preset;
    bool shownAfterBuild;
    int expectedCount;
    std::optional<QString> expectedLabel;
  };
  const Case cases[] = {
      {"placed with its label", true, &sync, true, 1, QStringLiteral("D-Pad (5)")},
      {"no layout: nothing", false, &sync, true, 0, std::nullopt},
      {"builder yields nothing", true, &cancelled, true, 0, std::nullopt},
      {"palette gone meanwhile", true, &asyncOk, false, 0, std::nullopt},
      {"asynchronous builder placed", true, &asyncOk, true, 2, QStringLiteral("Matrix (dropdowns)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Placed placed;
    ComponentPaletteInputs in;
    if (c.withLayout) in.layoutModel = layout;
    in.onMultipleComponentsAdded = [&](const QList<ComponentPtr>& comps, const ButtonGroupPtr& g,
                                       const LayoutCommandPtr& command, const std::optional<QString>& label) {
      placed.count = int(comps.size());
      placed.group = g;
      placed.label = label;
      EXPECT_EQ(command, nullptr);
    };
    brelo::test::run(ComponentPalette::placePreset(in, *c.preset, nullptr, [&] { return c.shownAfterBuild; }));
    EXPECT_EQ(placed.count, c.expectedCount);
    EXPECT_EQ(placed.label, c.expectedLabel);
    if (c.preset == &sync && c.expectedCount) {
      EXPECT_EQ(placed.group, group);
    }
  }
  // The builders get the palette's own ids.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{13}_\\d+$")).match(madeId).hasMatch()) << madeId.toStdString();
}

TEST(ComponentPaletteDragAxis, OnlyAHorizontalMovePastTheSlopStartsADrag) {
  struct Case {
    QPointF to;
    PaletteDragAxis axis;
  };
  const Case cases[] = {
      {{5, 0}, PaletteDragAxis::undecided},  {{10, 10}, PaletteDragAxis::undecided},
      {{11, 3}, PaletteDragAxis::horizontal}, {{-11, 3}, PaletteDragAxis::horizontal},
      {{3, 11}, PaletteDragAxis::vertical},   {{0, -30}, PaletteDragAxis::vertical},
  };
  for (const Case& c : cases) EXPECT_EQ(paletteDragAxis(QPointF(0, 0), c.to, 10), c.axis) << c.to.x() << "," << c.to.y();
}

class PaletteItemDragTest : public ::testing::Test {
 protected:
  void SetUp() override { CanvasDropPointer::instance().clear(); }
  void TearDown() override { CanvasDropPointer::instance().clear(); }
  std::function<ComponentPtr()> counting(int& made) {
    return [&made] {
      ++made;
      return ComponentPalette::createButton();
    };
  }
  CanvasDropPointer& pointer = CanvasDropPointer::instance();
};

TEST_F(PaletteItemDragTest, ASecondEntryCannotStartWhileOneDragRuns) {
  int madeA = 0, madeB = 0, redrawsA = 0;
  PaletteItemDrag a(counting(madeA), pointer, [&] { ++redrawsA; });
  PaletteItemDrag b(counting(madeB), pointer);
  ASSERT_TRUE(a.start(QPointF(10, 10)));
  EXPECT_TRUE(a.isDragging());
  EXPECT_EQ(redrawsA, 1);
  const ComponentPtr dragged = pointer.item();
  EXPECT_FALSE(b.start(QPointF(20, 20)));
  EXPECT_FALSE(b.isDragging());
  EXPECT_EQ(madeB, 0);
  EXPECT_EQ(pointer.item(), dragged);
  a.update(QPointF(50, 60));
  EXPECT_EQ(pointer.globalPosition(), QPointF(50, 60));

  QList<CanvasDropPointerPhase> phases;
  QObject listening;  // ends the connection with the test
  QObject::connect(&pointer, &CanvasDropPointer::changed, &listening, [&] { phases.push_back(pointer.phase()); });
  a.end(QPointF(70, 80));
  EXPECT_EQ(phases, (QList<CanvasDropPointerPhase>{CanvasDropPointerPhase::dropped, CanvasDropPointerPhase::idle}));
  EXPECT_FALSE(a.isDragging());
  EXPECT_EQ(redrawsA, 2);
  EXPECT_EQ(madeA, 1);
  // Once the pointer is free, the other entry may drag.
  EXPECT_TRUE(b.start(QPointF(20, 20)));
  b.cancel();
  EXPECT_EQ(pointer.phase(), CanvasDropPointerPhase::idle);
}

TEST_F(PaletteItemDragTest, CancelledOrDiscardedMidDrag) {
  int made = 0, redraws = 0;
  {
    PaletteItemDrag a(counting(made), pointer, [&] { ++redraws; });
    a.start(QPointF(1, 1));
    QList<CanvasDropPointerPhase> phases;
    auto conn = QObject::connect(&pointer, &CanvasDropPointer::changed, [&] { phases.push_back(pointer.phase()); });
    a.cancel();
    QObject::disconnect(conn);
    EXPECT_EQ(phases, (QList<CanvasDropPointerPhase>{CanvasDropPointerPhase::cancelled, CanvasDropPointerPhase::idle}));
    EXPECT_EQ(redraws, 2);
    // Released after a cancel: nothing more is sent.
    a.end(QPointF(5, 5));
    EXPECT_EQ(pointer.phase(), CanvasDropPointerPhase::idle);

    // No longer shown at drag start: nothing is made.
    EXPECT_FALSE(a.start(QPointF(1, 1), false));
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(a.start(QPointF(1, 1)));
    redraws = 0;
  }
  // The entry went away while dragging: the drag is cancelled, not redrawn.
  EXPECT_EQ(pointer.phase(), CanvasDropPointerPhase::idle);
  EXPECT_EQ(pointer.item(), nullptr);
  EXPECT_EQ(redraws, 0);
}

}  // namespace
}  // namespace component_palette_test
}  // namespace brelo::kx7
