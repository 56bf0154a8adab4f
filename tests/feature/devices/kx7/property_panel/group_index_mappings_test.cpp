#include <gtest/gtest.h>

#include <QSignalSpy>

#include "feature/devices/kx7/editor/property_panel/group_index_mappings.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace group_index_mappings_test {

namespace {

using List = GroupIndexMappings::List;
using Op = IndexOperationType;

IndexMappingPtr mapping(const char* placeholder, const char* indexName, Op op = Op::direct) {
  return std::make_shared<IndexMapping>(placeholder, indexName, 0, op);
}

ButtonGroupPtr makeGroup(const QString& id, IndexMappingList commands, IndexMappingList labels = {},
                         std::optional<qint64> gridColumns = std::nullopt) {
  auto g = std::make_shared<ButtonGroup>(id, "Inputs", std::make_shared<QStringList>(QStringList{"a", "b"}),
                                         "IN {{input}}", std::make_shared<IndexMappingList>(commands),
                                         std::make_shared<IndexMappingList>(labels), Protocol::tcp, std::nullopt);
  g->gridColumns = gridColumns;
  return g;
}

// A panel over a page that stores each handed-back group and shows it
// again, as the layout page does.
class IndexMappingEditor : public ::testing::Test {
 protected:
  void show(ButtonGroupPtr g) {
    group = std::move(g);
    PropertyPanelInputs in;
    in.group = group;
    in.pageComponents = {std::make_shared<ButtonComponent>("a", "A", 0, 0, 50, 50),
                         std::make_shared<ButtonComponent>("b", "B", 50, 0, 50, 50)};
    in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
    in.onGroupUpdated = [this](const ButtonGroupPtr& written) {
      writes.push_back(written);
      if (written->id == group->id) show(written);  // still the selected group
    };
    state.setInputs(in);
    editor().setDebounceMs(20);
    for (qsizetype i = 0; i < group->indexMappings->size(); ++i) editor().ensureFields(*group, List::command, i);
    for (qsizetype i = 0; i < group->labelIndexMappings->size(); ++i) editor().ensureFields(*group, List::label, i);
  }
  GroupIndexMappings& editor() { return state.groupIndexMappings(); }
  void type(List list, qsizetype i, QString (*key)(List, const QString&, qsizetype), const QString& text) {
    state.controller(key(list, group->id, i))->edit(text);
    editor().textEdited(*group, list, i);
  }
  bool waitForWrite() {
    const qsizetype before = writes.size();
    return brelo::test::waitUntil([&] { return writes.size() > before; }, std::chrono::seconds(2));
  }
  const IndexMapping& command(qsizetype i) const { return *group->indexMappings->at(i); }
  const IndexMapping& label(qsizetype i) const { return *group->labelIndexMappings->at(i); }

  PropertyPanelState state;
  ButtonGroupPtr group;
  QList<ButtonGroupPtr> writes;
};

TEST_F(IndexMappingEditor, FieldsAreSeededFromTheStoredMapping) {
  auto offset = mapping("input", "index", Op::offset);
  auto mul = mapping("m", "index", Op::multiply);
  mul->multiplier = 2.5;
  auto plain = mapping("p", "index");
  show(makeGroup("g", {offset, mul, plain}));
  EXPECT_EQ(state.fieldText("im_g_0_placeholder"), "input");
  EXPECT_EQ(state.fieldText("im_g_0_offset"), "1");  // no stored offset on an offset mapping
  EXPECT_EQ(state.fieldText("im_g_1_multiplier"), "2.5");
  EXPECT_EQ(state.fieldText("im_g_2_offset"), "0");
  offset->offset = 3;
  show(makeGroup("h", {offset}));
  EXPECT_EQ(state.fieldText("im_h_0_offset"), "3.0");
}

TEST_F(IndexMappingEditor, ANameIsWrittenOnePeriodAfterTheLastKeystroke) {
  show(makeGroup("g", {mapping("input", "index")}));
  type(List::command, 0, &GroupIndexMappings::placeholderKey, "in");
  type(List::command, 0, &GroupIndexMappings::placeholderKey, "inp");
  EXPECT_TRUE(writes.isEmpty());
  EXPECT_EQ(GroupIndexMappings::title(*group, List::command, 0), "Index: input");
  ASSERT_TRUE(waitForWrite());
  EXPECT_EQ(writes.size(), 1);
  EXPECT_EQ(command(0).placeholderName, "inp");
  EXPECT_EQ(command(0).indexName, "index");
  EXPECT_EQ(GroupIndexMappings::title(*group, List::command, 0), "Index: inp");
  EXPECT_FALSE(editor().pendingKey());
}

TEST_F(IndexMappingEditor, UnusableTextKeepsTheStoredValue) {
  struct Case {
    const char* typed;
    double written;
  };
  // The stored offset is 5; only a finite decimal replaces it.
  const Case cases[] = {{"", 5},        {"-", 5},     {"1e309", 5}, {"NaN", 5},        {"0x10", 5},
                        {"   ", 5},     {" 7 ", 7},   {"-2.5", -2.5}, {"Infinity", 5}, {"12abc", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto m = mapping("input", "index", Op::offset);
    m->offset = 5;
    show(makeGroup("g", {m}));
    state.controller("im_g_0_offset")->edit(QString::fromUtf8(c.typed));
    editor().flushPending(group);  // nothing pending yet: nothing written
    type(List::command, 0, &GroupIndexMappings::offsetKey, QString::fromUtf8(c.typed));
    editor().flushPending(group);
    ASSERT_FALSE(writes.isEmpty());
    ASSERT_TRUE(command(0).offset);
    EXPECT_DOUBLE_EQ(*command(0).offset, c.written);
    EXPECT_EQ(state.fieldText("im_g_0_offset"), QString::fromUtf8(c.typed));  // never rewritten
    writes.clear();
  }
  // A very long text is only text.
  show(makeGroup("g", {mapping("input", "index", Op::multiply)}));
  type(List::command, 0, &GroupIndexMappings::multiplierKey, QString(5000, QLatin1Char('9')) + "x");
  editor().flushPending(group);
  EXPECT_FALSE(command(0).multiplier);
}

TEST_F(IndexMappingEditor, BlankNameKeepsTheOldOneAndAnyOtherNameIsTaken) {
  show(makeGroup("g", {mapping("input", "index"), mapping("other", "index")}));
  type(List::command, 0, &GroupIndexMappings::placeholderKey, "   ");
  editor().flushPending(group);
  EXPECT_EQ(command(0).placeholderName, "input");
  type(List::command, 0, &GroupIndexMappings::placeholderKey, " other ");
  editor().flushPending(group);
  EXPECT_EQ(command(0).placeholderName, "other");
}

TEST_F(IndexMappingEditor, SwitchingSourcesWritesOnlyTheChosenSourcesField) {
  show(makeGroup("g", {mapping("input", "index")}));
  ASSERT_EQ(state.fieldText("im_g_0_offset"), "0");
  editor().chooseSource(*group, List::command, 0, Op::offset);
  EXPECT_EQ(state.fieldText("im_g_0_offset"), "1");
  ASSERT_TRUE(waitForWrite());
  EXPECT_EQ(command(0).operationType, Op::offset);
  EXPECT_EQ(command(0).offset, 1.0);

  editor().chooseSource(*group, List::command, 0, Op::direct);
  editor().flushPending(group);
  EXPECT_EQ(command(0).operationType, Op::direct);
  EXPECT_FALSE(command(0).offset);
  EXPECT_EQ(state.fieldText("im_g_0_offset"), "1");  // kept for a switch back

  editor().chooseSource(*group, List::command, 0, Op::expression);
  type(List::command, 0, &GroupIndexMappings::expressionKey, "  ");
  editor().flushPending(group);
  EXPECT_FALSE(command(0).expression);
  editor().chooseSource(*group, List::command, 0, Op::listLookup);
  editor().flushPending(group);
  EXPECT_EQ(command(0).listValues, QString(""));
}

TEST_F(IndexMappingEditor, LookupVariableFollowsTheSourceAndNone) {
  auto m = mapping("input", "index", Op::lookup);
  m->lookupVariableId = "list1";
  show(makeGroup("g", {m}));
  editor().chooseSource(*group, List::command, 0, Op::direct);
  editor().flushPending(group);
  EXPECT_FALSE(command(0).lookupVariableId);
  // Back to lookup: the card shows no variable now (the switch cleared it).
  editor().chooseSource(*group, List::command, 0, Op::lookup);
  EXPECT_FALSE(editor().shownLookup(*group, List::command, 0));
  editor().chooseLookup(*group, List::command, 0, QString("list2"));
  editor().flushPending(group);
  EXPECT_EQ(command(0).lookupVariableId, QString("list2"));
  editor().chooseLookup(*group, List::command, 0, std::nullopt);
  editor().flushPending(group);
  EXPECT_FALSE(command(0).lookupVariableId);
  EXPECT_FALSE(editor().shownLookup(*group, List::command, 0));
}

TEST_F(IndexMappingEditor, AChoiceOutlivesAChangeOfTheStoredSource) {
  show(makeGroup("g", {mapping("input", "index")}));
  editor().chooseSource(*group, List::command, 0, Op::multiply);
  editor().flushPending(group);
  auto changed = makeGroup("g", {mapping("input", "index", Op::expression)});
  show(changed);
  EXPECT_EQ(editor().shownSource(*group, List::command, 0), Op::multiply);
}

TEST_F(IndexMappingEditor, OnlyTheLastEditedCardIsWritten) {
  show(makeGroup("g", {mapping("row", "rowIndex"), mapping("col", "colIndex")}, {}, 2));
  type(List::command, 0, &GroupIndexMappings::placeholderKey, "r");
  type(List::command, 1, &GroupIndexMappings::placeholderKey, "c");
  ASSERT_TRUE(waitForWrite());
  ASSERT_FALSE(brelo::test::waitUntil([&] { return writes.size() > 1; }, std::chrono::milliseconds(100)));
  EXPECT_EQ(command(0).placeholderName, "row");
  EXPECT_EQ(command(1).placeholderName, "c");
  EXPECT_EQ(state.fieldText("im_g_0_placeholder"), "r");
}

TEST_F(IndexMappingEditor, SaveWritesThePendingEditAndTheNameTogether) {
  show(makeGroup("g", {mapping("input", "index")}));
  state.ensureGroupControllers();
  type(List::command, 0, &GroupIndexMappings::placeholderKey, "src");
  state.controller("group_name")->edit("  Sources ");
  ASSERT_TRUE(state.saveGroupEdits());
  EXPECT_FALSE(editor().timerRunning());
  ASSERT_EQ(writes.size(), 2);
  EXPECT_EQ(writes[0]->name, "Inputs");
  EXPECT_EQ(writes[1]->name, "Sources");
  EXPECT_EQ(writes[1]->indexMappings->at(0)->placeholderName, "src");
}

TEST_F(IndexMappingEditor, DisposalWritesThePendingEdit) {
  show(makeGroup("g", {mapping("input", "index")}));
  type(List::command, 0, &GroupIndexMappings::placeholderKey, "late");
  state.dispose();
  ASSERT_EQ(writes.size(), 1);
  EXPECT_EQ(writes[0]->indexMappings->at(0)->placeholderName, "late");
}

// Selecting another group drops every field: the edit typed for the first
// group goes to it first, and never into the second.
TEST_F(IndexMappingEditor, APendingEditGoesToItsOwnGroupBeforeAnotherIsShown) {
  show(makeGroup("g", {mapping("input", "index")}));
  type(List::command, 0, &GroupIndexMappings::placeholderKey, "typed");
  show(makeGroup("other", {mapping("input", "index")}));
  ASSERT_GE(writes.size(), 1);
  EXPECT_EQ(writes[0]->id, "g");
  EXPECT_EQ(writes[0]->indexMappings->at(0)->placeholderName, "typed");
  EXPECT_EQ(group->id, "other");
  EXPECT_EQ(command(0).placeholderName, "input");
  EXPECT_FALSE(brelo::test::waitUntil([&] { return writes.size() > 1; }, std::chrono::milliseconds(100)));
}

TEST_F(IndexMappingEditor, ATimerForAGroupNoLongerShownWritesNothing) {
  show(makeGroup("g", {mapping("input", "index")}));
  const ButtonGroupPtr first = group;
  PropertyPanelInputs in = state.inputs();
  in.group = makeGroup("h", {mapping("input", "index")});
  in.onGroupUpdated = [this](const ButtonGroupPtr& g) { writes.push_back(g); };
  state.setInputs(in);
  // A late change in a card of the first group, after the second is shown.
  editor().textEdited(*first, List::command, 0);
  EXPECT_FALSE(brelo::test::waitUntil([&] { return !writes.isEmpty(); }, std::chrono::milliseconds(100)));
  EXPECT_FALSE(editor().pendingKey());
}

// A label edit waiting for one group is never written into another group's
// label list at a save: the other group has no fields of its own for it, and
// its stored expression and list would be lost.
TEST_F(IndexMappingEditor, ASaveOfAnotherGroupLeavesAPendingLabelEditAlone) {
  show(makeGroup("g", {mapping("input", "index")}, {mapping("row", "rowIndex", Op::expression)}));
  type(List::label, 0, &GroupIndexMappings::placeholderKey, "typed");
  ASSERT_EQ(editor().pendingKey(), std::optional<QString>(QStringLiteral("lim_g_0")));
  auto stored = mapping("kept", "rowIndex", Op::expression);
  stored->expression = QStringLiteral("index * 2");
  const ButtonGroupPtr other = makeGroup("h", {mapping("input", "index")}, {stored});
  editor().flushPending(other, [this](const ButtonGroupPtr& g) { writes.push_back(g); });
  EXPECT_TRUE(writes.isEmpty());
  EXPECT_EQ(other->labelIndexMappings->at(0)->expression, std::optional<QString>(QStringLiteral("index * 2")));
}

TEST_F(IndexMappingEditor, AddedLabelMappingsAreNamedByShapeAndPosition) {
  struct Case {
    std::optional<qint64> grid;
    QStringList names;
  };
  const Case cases[] = {{2, {"rowLabelIndex", "colLabelIndex", "labelIndex"}},
                        {std::nullopt, {"labelIndex", "labelIndex", "labelIndex"}}};
  for (const Case& c : cases) {
    show(makeGroup("g", {mapping("r", "rowIndex"), mapping("c", "colIndex")}, {}, c.grid));
    for (int k = 0; k < 3; ++k) editor().addLabelMapping(*group);
    ASSERT_EQ(group->labelIndexMappings->size(), 3);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(label(k).placeholderName, c.names[k]);
      EXPECT_EQ(label(k).operationType, Op::direct);
    }
    // The index name: the command mapping at the same position, else the first.
    EXPECT_EQ(label(0).indexName, "rowIndex");
    EXPECT_EQ(label(1).indexName, "colIndex");
    EXPECT_EQ(label(2).indexName, "rowIndex");
  }
  show(makeGroup("g", {}));
  editor().addLabelMapping(*group);
  EXPECT_EQ(label(0).indexName, "index");
}

TEST_F(IndexMappingEditor, RemovingALabelMappingShiftsTheCardsToTheirStoredMappings) {
  auto second = mapping("second", "index", Op::offset);
  second->offset = 4;
  show(makeGroup("g", {}, {mapping("first", "index"), second}));
  editor().chooseSource(*group, List::label, 0, Op::multiply);
  type(List::label, 0, &GroupIndexMappings::placeholderKey, "typed");
  editor().removeLabelMapping(*group, 0);
  EXPECT_FALSE(editor().pendingKey());
  ASSERT_EQ(group->labelIndexMappings->size(), 1);
  editor().ensureFields(*group, List::label, 0);
  EXPECT_EQ(state.fieldText("lim_g_0_placeholder"), "second");
  EXPECT_EQ(state.fieldText("lim_g_0_offset"), "4.0");
  EXPECT_EQ(editor().shownSource(*group, List::label, 0), Op::offset);
  EXPECT_FALSE(state.controller("lim_g_1_placeholder"));
}

TEST_F(IndexMappingEditor, CardTitles) {
  auto g = makeGroup("g", {mapping("r", "rowIndex"), mapping("c", "colIndex"), mapping("i", "index")},
                     {mapping("lr", "rowIndex"), mapping("lc", "colIndex"), mapping("index", "index")}, 4);
  EXPECT_EQ(GroupIndexMappings::title(*g, List::command, 0), "Row (Y) Axis: r");
  EXPECT_EQ(GroupIndexMappings::title(*g, List::command, 1), "Column (X) Axis: c");
  EXPECT_EQ(GroupIndexMappings::title(*g, List::command, 2), "Index: i");
  EXPECT_EQ(GroupIndexMappings::title(*g, List::label, 0), "Label Row (Y): lr");
  EXPECT_EQ(GroupIndexMappings::title(*g, List::label, 1), "Label Column (X): lc");
  EXPECT_EQ(GroupIndexMappings::title(*g, List::label, 2), "Label (linear index): index");
  g->labelIndexMappings->at(2)->placeholderName = "n";
  EXPECT_EQ(GroupIndexMappings::title(*g, List::label, 2), "Label: n");
  auto row = makeGroup("r", {mapping("a", "index"), mapping("b", "index")}, {mapping("x", "index")});
  EXPECT_EQ(GroupIndexMappings::title(*row, List::command, 0), "Index: a");
  EXPECT_EQ(GroupIndexMappings::title(*row, List::label, 0), "Label: x");
}

}  // namespace
}  // namespace group_index_mappings_test
}  // namespace brelo::kx7
