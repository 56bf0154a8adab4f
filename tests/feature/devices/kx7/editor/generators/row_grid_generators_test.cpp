// Generator rules beyond the golden batches: refusals, labels, state lists
// and the id order.
#include <limits>

#include <gtest/gtest.h>

#include "feature/devices/kx7/editor/row_grid_generators.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "generator_test_support.h"

namespace brelo::kx7 {
namespace row_grid_generators_test {

namespace {

RowGridDialogResult grid(qint64 rows, qint64 columns, GroupChildType type = GroupChildType::button) {
  RowGridDialogResult r = RowGridDialogResult::typeOnly(true, type);
  r.rows = rows;
  r.columns = columns;
  // Factors whose product does not fit count as the largest count.
  if (__builtin_mul_overflow(rows, columns, &r.count)) r.count = std::numeric_limits<qint64>::max();
  r.optionsList = QStringList{"a"};
  return r;
}

RowGridDialogResult row(qint64 count, GroupChildType type = GroupChildType::button) {
  RowGridDialogResult r = RowGridDialogResult::typeOnly(false, type);
  r.count = count;
  r.rows = 1;
  r.columns = count;
  r.optionsList = QStringList{"a"};
  return r;
}

struct RefusalCase {
  const char* name;
  RowGridDialogResult request;
  bool refused;
};

class RowGridRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RowGridRefusal, CountsAndSizesOutOfRangeAreRefusedWithAMessage) {
  const auto& c = GetParam();
  const RowGridOutcome out = createRowOrGrid(c.request, gentest::countingIds());
  EXPECT_EQ(out.refusal.has_value(), c.refused);
  EXPECT_EQ(out.generated.has_value(), !c.refused);
  if (c.refused) {
    EXPECT_EQ(*out.refusal, QString::fromUtf8(row_grid_text::kRefused));
  }
}

RowGridDialogResult withSize(RowGridDialogResult r, double w, double h) {
  r.cellWidth = w;
  r.cellHeight = h;
  return r;
}

INSTANTIATE_TEST_SUITE_P(
    Generators, RowGridRefusal,
    ::testing::Values(RefusalCase{"zeroRows", grid(0, 4), true}, RefusalCase{"negativeColumns", grid(3, -2), true},
                      RefusalCase{"bothNegative", grid(-3, -2), true},
                      RefusalCase{"exactly2000", grid(40, 50), false}, RefusalCase{"cells2001", grid(3, 667), true},
                      RefusalCase{"hugeFactors", grid(4294967296LL, 4294967296LL), true},
                      RefusalCase{"zeroRow", row(0), true}, RefusalCase{"negativeRow", row(-1), true},
                      RefusalCase{"row2000", row(2000, GroupChildType::toggleButton), false},
                      RefusalCase{"row2001", row(2001), true},
                      RefusalCase{"dropdownGridZero", grid(0, 0, GroupChildType::dropdown), true},
                      RefusalCase{"zeroWidth", withSize(row(2), 0, 50), true},
                      RefusalCase{"negativeHeight", withSize(grid(2, 2), 100, -5), true},
                      RefusalCase{"infiniteWidth", withSize(row(2), std::numeric_limits<double>::infinity(), 5), true},
                      RefusalCase{"hugeWidthOverflows", withSize(row(3), 1e308, 5), true},
                      RefusalCase{"hugeWidthOneCell", withSize(row(1), 1e308, 5), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RowGridGenerators, CellIdsAscendInReadingOrderAndTheGroupIdComesLast) {
  const auto out = createRowOrGrid(grid(2, 2), gentest::countingIds());
  ASSERT_TRUE(out.generated);
  QStringList ids;
  for (const auto& c : out.generated->components) ids << c->id;
  EXPECT_EQ(ids, (QStringList{"c1", "c2", "c3", "c4"}));
  EXPECT_EQ(out.generated->group->id, QStringLiteral("c5"));
  EXPECT_EQ(*out.generated->group->componentIds, ids);
}

TEST(RowGridGenerators, DropdownButtonLabelsCountFromOneInAGridButNotInARow) {
  auto g = grid(4, 4, GroupChildType::dropdownWithLabel);
  g.dropdownLabelTemplate = QStringLiteral("Input {{index}}");
  g.labelIndexStartsAtOne = true;
  auto r = row(16, GroupChildType::dropdownWithLabel);
  r.dropdownLabelTemplate = QStringLiteral("Input {{index}}");
  r.labelIndexStartsAtOne = true;  // not read for a row
  const auto gridOut = createRowOrGrid(g, gentest::countingIds());
  const auto rowOut = createRowOrGrid(r, gentest::countingIds());
  ASSERT_TRUE(gridOut.generated && rowOut.generated);
  const auto label = [](const ComponentPtr& c) { return std::dynamic_pointer_cast<DropdownWithLabelComponent>(c)->label; };
  EXPECT_EQ(label(gridOut.generated->components.first()), QStringLiteral("Input 1"));
  EXPECT_EQ(label(gridOut.generated->components.last()), QStringLiteral("Input 16"));
  EXPECT_EQ(label(rowOut.generated->components.first()), QStringLiteral("Input 0"));
  EXPECT_EQ(label(rowOut.generated->components.last()), QStringLiteral("Input 15"));
}

TEST(RowGridGenerators, ADropdownRequestWithoutOptionsPlacesNothingAndSaysNothing) {
  for (auto type : {GroupChildType::dropdown, GroupChildType::dropdownWithLabel}) {
    auto r = row(3, type);
    r.optionsList = QStringList{};
    const auto out = createRowOrGrid(r, gentest::countingIds());
    EXPECT_FALSE(out.generated);
    EXPECT_FALSE(out.refusal);
  }
}

TEST(RowGridGenerators, CycleStateValuesArePaddedOrCutToTheLabels) {
  struct Case {
    QStringList labels, values, expectedLabels, expectedValues;
  };
  const QList<Case> cases{
      {{"A", "B", "C"}, {"0"}, {"A", "B", "C"}, {"0", "1", "2"}},
      {{"A", "B"}, {"0", "1", "2"}, {"A", "B"}, {"0", "1"}},
      {{"Only"}, {}, {"A", "B"}, {"0", "1"}},
  };
  for (const auto& c : cases) {
    auto r = row(1, GroupChildType::toggleButton);
    r.stateLabels = c.labels;
    r.stateValues = c.values;
    const auto out = createRowOrGrid(r, gentest::countingIds());
    ASSERT_TRUE(out.generated);
    auto t = std::dynamic_pointer_cast<ToggleButtonComponent>(out.generated->components.first());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->stateLabels, c.expectedLabels);
    EXPECT_EQ(t->stateValues, c.expectedValues);
  }
}

TEST(RowGridGenerators, UnseededCycleEdgesStayEmptyWhileTheGroupKeepsTheCommand) {
  auto r = grid(1, 2, GroupChildType::toggleButton);
  r.command = std::make_shared<LayoutCommand>();
  r.command->id = QStringLiteral("cmd");
  r.command->payloadString = QStringLiteral("GO");
  r.seedCycleEdges = false;
  const auto out = createRowOrGrid(r, gentest::countingIds());
  ASSERT_TRUE(out.generated);
  for (const auto& c : out.generated->components) {
    auto t = std::dynamic_pointer_cast<ToggleButtonComponent>(c);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->variableId, t->id);
    for (const auto& e : t->commandIdsOnEdge) EXPECT_FALSE(e.has_value());
  }
  EXPECT_EQ(out.generated->group->sharedCommandId, QStringLiteral("cmd"));
  EXPECT_EQ(out.generated->group->commandTemplate, QStringLiteral("GO"));
}

TEST(RowGridGenerators, ACommandWithoutPayloadGivesAnEmptyTemplateButStaysShared) {
  auto r = row(2);
  r.command = std::make_shared<LayoutCommand>();
  r.command->id = QStringLiteral("bare");
  r.command->protocol = Protocol::udp;
  const auto out = createRowOrGrid(r, gentest::countingIds());
  ASSERT_TRUE(out.generated);
  EXPECT_EQ(out.generated->group->commandTemplate, QString());
  EXPECT_EQ(out.generated->group->sharedCommandId, QStringLiteral("bare"));
  EXPECT_EQ(out.generated->group->protocol, Protocol::udp);
  EXPECT_EQ(std::dynamic_pointer_cast<ButtonComponent>(out.generated->components[0])->commandId, QStringLiteral("bare"));
}

TEST(RowGridGenerators, AGridAxisStartingAtOneShowsInTheLabelsButNotInTheStoredMapping) {
  auto r = grid(2, 1);
  auto rowAxis = std::make_shared<IndexMapping>(QStringLiteral("rowIndex"), QStringLiteral("rowIndex"), 0,
                                                IndexOperationType::offset);
  rowAxis->offset = 1.0;
  r.rowIndexMapping = rowAxis;
  r.colIndexMapping = std::make_shared<IndexMapping>(QStringLiteral("colIndex"), QStringLiteral("colIndex"), 0,
                                                     IndexOperationType::direct);
  const auto out = createRowOrGrid(r, gentest::countingIds());
  ASSERT_TRUE(out.generated);
  EXPECT_EQ(std::dynamic_pointer_cast<ButtonComponent>(out.generated->components[0])->text, QStringLiteral("R1 C0"));
  EXPECT_EQ(std::dynamic_pointer_cast<ButtonComponent>(out.generated->components[1])->text, QStringLiteral("R2 C0"));
  const auto& label = out.generated->group->labelIndexMappings->first();
  EXPECT_EQ(label->placeholderName, QStringLiteral("rowLabelIndex"));
  EXPECT_EQ(label->operationType, IndexOperationType::direct);
}

}  // namespace
}  // namespace row_grid_generators_test
}  // namespace brelo::kx7
