// Row and grid resize: kept, moved, cloned and removed cells, gaps, labels,
// refusals, and that every field but geometry, index values and caption
// survives.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/editor/row_grid_generators.h"
#include "feature/devices/kx7/editor/row_grid_group_resize.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "generator_test_support.h"

namespace brelo::kx7 {
namespace row_grid_group_resize_test {

namespace {

RowGridGeneration generated(bool isGrid, qint64 rows, qint64 columns, GroupChildType type = GroupChildType::button) {
  RowGridDialogResult r = RowGridDialogResult::typeOnly(isGrid, type);
  r.rows = rows;
  r.columns = columns;
  r.count = rows * columns;
  r.optionsList = QStringList{"a", "b"};
  return *createRowOrGrid(r, gentest::countingIds(QStringLiteral("g"))).generated;
}

QStringList idsOf(const QList<ComponentPtr>& cs) {
  QStringList out;
  for (const auto& c : cs) out << c->id;
  return out;
}

std::shared_ptr<ButtonComponent> button(const ComponentPtr& c) { return std::dynamic_pointer_cast<ButtonComponent>(c); }

TEST(GridResize, GrowingTwoByTwoToThreeByThreeClonesFromTheLastCell) {
  auto g = generated(true, 2, 2);
  const auto r = resizeGridTopology(g.components, *g.group, 3, 3, gentest::countingIds(QStringLiteral("n")));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->removedComponentIds.isEmpty());
  ASSERT_EQ(r->components.size(), 9);
  EXPECT_EQ(idsOf(r->components), (QStringList{"g1", "g2", "n1", "g3", "g4", "n2", "n3", "n4", "n5"}));
  auto clone = button(r->components[8]);  // row 2, column 2
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->x, 220);
  EXPECT_EQ(clone->y, 120);
  EXPECT_EQ(clone->groupIndexValues, (GroupIndexValues{{"rowIndex", 2}, {"colIndex", 2}, {"index", 8}}));
  EXPECT_EQ(clone->text, QStringLiteral("R2 C2"));
  EXPECT_EQ(clone->selectionValue, QStringLiteral("8"));
  EXPECT_FALSE(clone->variableId);
  EXPECT_EQ(r->group->gridColumns, 3);
  EXPECT_EQ(*r->group->componentIds, idsOf(r->components));
  EXPECT_EQ(r->group->originalLayouts->size(), 9u);
  // The input group is left as it was.
  EXPECT_EQ(g.group->gridColumns, 2);
  EXPECT_EQ(g.group->componentIds->size(), 4);
}

TEST(GridResize, ShrinkingListsTheCellsThatFallAwayInMemberOrder) {
  auto g = generated(true, 3, 3);
  const auto r = resizeGridTopology(g.components, *g.group, 2, 2);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->removedComponentIds, (QStringList{"g3", "g6", "g7", "g8", "g9"}));
  EXPECT_EQ(idsOf(r->components), (QStringList{"g1", "g2", "g4", "g5"}));
}

TEST(GridResize, RefusalsAndTheCellCap) {
  auto g = generated(true, 1, 1);
  auto rowGroup = generated(false, 1, 2);
  struct Case {
    const char* name;
    qint64 columns, rows;
    bool ok;
  };
  for (const Case c : {Case{"2000", 50, 40, true}, Case{"2001", 50, 41, false}, Case{"zeroRows", 3, 0, false},
                       Case{"negative", -1, 3, false}, Case{"huge", 1LL << 40, 1LL << 40, false}}) {
    EXPECT_EQ(resizeGridTopology(g.components, *g.group, c.columns, c.rows).has_value(), c.ok) << c.name;
  }
  EXPECT_FALSE(resizeGridTopology(rowGroup.components, *rowGroup.group, 2, 2));
  EXPECT_FALSE(resizeRowTopology(g.components, *g.group, 2));
  EXPECT_FALSE(resizeRowTopology(rowGroup.components, *rowGroup.group, 0));
  EXPECT_FALSE(resizeRowTopology(rowGroup.components, *rowGroup.group, 2001));
  // Members all deleted by hand: nothing of the group is on the page.
  EXPECT_FALSE(resizeGridTopology({}, *g.group, 2, 2));
}

TEST(GridResize, MembersWithoutStoredCoordinatesArePlacedByPosition) {
  auto g = generated(true, 2, 2);
  for (const auto& c : g.components) button(c)->groupIndexValues.reset();
  EXPECT_EQ(inferGridRowCount(*g.group, g.components), 2);
  const auto r = resizeGridTopology(g.components, *g.group, 2, 1);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->removedComponentIds, (QStringList{"g3", "g4"}));
}

TEST(GridResize, DroppedIdsAreSkippedAndASingleMemberUsesGapsOfTen) {
  auto g = generated(true, 2, 2);
  QList<ComponentPtr> page{g.components[0]};
  const auto r = resizeGridTopology(page, *g.group, 2, 2);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->removedComponentIds.isEmpty());
  EXPECT_EQ(r->components[1]->x, 110);
  EXPECT_EQ(r->components[2]->y, 60);
}

TEST(GridResize, KeptAndClonedCellsKeepEveryFieldButGeometryIndexAndCaption) {
  auto g = generated(true, 1, 2);
  for (const auto& c : g.components) {
    auto b = button(c);
    b->fontSize = 22;
    b->bold = true;
    b->italic = true;
    b->labelOutline = true;
    b->labelOutlineColor = 0xFF112233;
    b->textColor = 0xFFABCDEF;
    b->backgroundColor = 0xFF000000;
    b->macroId = QStringLiteral("m");
    b->variableId = QStringLiteral("var_") + b->id;
  }
  const Json before = g.components[0]->toJson();
  const auto r = resizeGridTopology(g.components, *g.group, 3, 1, gentest::countingIds(QStringLiteral("n")));
  ASSERT_TRUE(r);
  // The kept cell is a new object; the page's own stays untouched until applied.
  EXPECT_NE(r->components[0], g.components[0]);
  EXPECT_EQ(g.components[0]->toJson(), before);
  Json kept = r->components[0]->toJson();
  EXPECT_EQ(kept, before);  // same place, same index values, same label
  Json clone = r->components[2]->toJson();
  Json templ = g.components[1]->toJson();
  for (const char* changed : {"id", "x", "text", "variableId", "selectionValue", "groupIndexValues"}) {
    clone.erase(changed);
    templ.erase(changed);
  }
  EXPECT_EQ(clone, templ);
}

TEST(GridResize, CustomLabelsAndEmptyResolvedLabelsKeepTheButtonsText) {
  auto g = generated(true, 1, 2);
  button(g.components[0])->text = QStringLiteral("Mine");
  g.group->customLabelIds->push_back(QStringLiteral("g1"));
  const auto r = resizeGridTopology(g.components, *g.group, 2, 2);
  ASSERT_TRUE(r);
  EXPECT_EQ(button(r->components[0])->text, QStringLiteral("Mine"));
  EXPECT_EQ(*r->group->customLabelIds, QStringList{"g1"});
  // A template that resolves to nothing keeps the cell's own text.
  g.group->customLabelIds->clear();
  g.group->labelTemplate = QStringLiteral(" ");
  const auto blank = resizeGridTopology(g.components, *g.group, 2, 1);
  ASSERT_TRUE(blank);
  EXPECT_EQ(button(blank->components[0])->text, QStringLiteral("Mine"));
}

TEST(GridResize, AnUnsupportedTemplateTypeFails) {
  auto g = generated(true, 1, 1);
  auto image = std::make_shared<ImageComponent>(QStringLiteral("g1"), 0, 0, 50, 50, QString(), false);
  QList<ComponentPtr> page{image};
  try {
    resizeGridTopology(page, *g.group, 2, 1);
    FAIL() << "no error";
  } catch (const GroupTopologyResizeError& e) {
    EXPECT_STREQ(e.what(), "Grid/row resize not supported for image");
  }
}

TEST(GridResize, ClonedDropdownsKeepTheTemplatesVariable) {
  auto g = generated(true, 1, 1, GroupChildType::dropdown);
  std::dynamic_pointer_cast<DropdownComponent>(g.components[0])->variableId = QStringLiteral("shared");
  const auto r = resizeGridTopology(g.components, *g.group, 2, 1);
  ASSERT_TRUE(r);
  EXPECT_EQ(std::dynamic_pointer_cast<DropdownComponent>(r->components[1])->variableId, QStringLiteral("shared"));
}

QList<ComponentPtr> rowAt(std::initializer_list<double> xs) {
  QList<ComponentPtr> out;
  int i = 0;
  for (double x : xs) {
    auto b = std::make_shared<ButtonComponent>(QStringLiteral("r%1").arg(++i), QStringLiteral("B"), x, 5, 100, 50);
    b->groupIndexValues = GroupIndexValues{{"index", i - 1}};
    out << b;
  }
  return out;
}

ButtonGroupPtr rowGroup(const QList<ComponentPtr>& members) {
  auto ids = std::make_shared<QStringList>(idsOf(members));
  auto mappings = std::make_shared<IndexMappingList>(IndexMappingList{
      std::make_shared<IndexMapping>(QStringLiteral("index"), QStringLiteral("index"), 0, IndexOperationType::direct)});
  return std::make_shared<ButtonGroup>(QStringLiteral("row"), QStringLiteral("Button Row"), ids, QString(), mappings,
                                       nullptr, Protocol::tcp, std::nullopt);
}

TEST(RowResize, GrowingKeepsTheFirstGapAndShrinkingKeepsTheLeftmost) {
  const auto members = rowAt({250, 10, 130});
  const auto group = rowGroup(members);
  const auto grown = resizeRowTopology(members, *group, 5, gentest::countingIds(QStringLiteral("n")));
  ASSERT_TRUE(grown);
  QList<double> xs;
  for (const auto& c : grown->components) xs << c->x;
  EXPECT_EQ(xs, (QList<double>{10, 130, 250, 370, 490}));
  EXPECT_EQ(grown->components[4]->y, 5);
  EXPECT_EQ(button(grown->components[4])->text, QStringLiteral("Button 4"));
  const auto shrunk = resizeRowTopology(members, *group, 1);
  ASSERT_TRUE(shrunk);
  EXPECT_EQ(idsOf(shrunk->components), QStringList{"r2"});
  EXPECT_EQ(shrunk->removedComponentIds, (QStringList{"r3", "r1"}));
}

TEST(RowResize, CellsThatWouldLandAtInfinityAreRefused) {
  auto members = rowAt({0, 10});
  members[1]->width = 1e308;  // the template: the last member by x
  EXPECT_FALSE(resizeRowTopology(members, *rowGroup(members), 4));
}

TEST(RowResize, OverlappingMembersKeepTheirNegativeGap) {
  const auto members = rowAt({0, 80});
  const auto r = resizeRowTopology(members, *rowGroup(members), 3);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->components[2]->x, 160);
}

TEST(RowResize, ToggleRowsMoveWithoutIndexValues) {
  auto g = generated(false, 1, 2, GroupChildType::toggleButton);
  auto first = std::dynamic_pointer_cast<ToggleButtonComponent>(g.components[0]);
  first->fontSize = 30;
  const auto r = resizeRowTopology(g.components, *g.group, 3);
  ASSERT_TRUE(r);
  auto kept = std::dynamic_pointer_cast<ToggleButtonComponent>(r->components[0]);
  auto clone = std::dynamic_pointer_cast<ToggleButtonComponent>(r->components[2]);
  ASSERT_TRUE(kept && clone);
  EXPECT_EQ(kept->variableId, first->variableId);
  EXPECT_EQ(kept->fontSize, 30);
  EXPECT_FALSE(clone->variableId);
  EXPECT_EQ(clone->stateLabels, first->stateLabels);
}

TEST(InferGridRowCount, EmptyAndPositionalCounts) {
  auto g = generated(true, 1, 1);
  EXPECT_EQ(inferGridRowCount(*g.group, {}), 0);
  QList<ComponentPtr> five;
  for (int i = 0; i < 5; ++i)
    five << std::make_shared<ButtonComponent>(QStringLiteral("x%1").arg(i), QStringLiteral("B"), 0, 0, 10, 10);
  g.group->gridColumns = 2;
  EXPECT_EQ(inferGridRowCount(*g.group, five), 3);
  button(five[0])->groupIndexValues = GroupIndexValues{{"rowIndex", -7}, {"colIndex", 0}};
  EXPECT_EQ(inferGridRowCount(*g.group, five.mid(0, 1)), 1);
}

}  // namespace
}  // namespace row_grid_group_resize_test
}  // namespace brelo::kx7
