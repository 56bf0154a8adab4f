#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/editor/property_panel/group_label_template.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"

// Its own namespace: the group test files each build a group their own way.
namespace brelo::kx7::label_template_test {
namespace group_label_template_test {

namespace {

using Op = IndexOperationType;

IndexMappingPtr mapping(const char* placeholder, const char* indexName, Op op = Op::direct) {
  return std::make_shared<IndexMapping>(placeholder, indexName, 0, op);
}

ButtonGroupPtr makeGroup(IndexMappingList commands, IndexMappingList labels, std::optional<qint64> grid,
                         QStringList ids = {"a", "b"}) {
  auto g = std::make_shared<ButtonGroup>("g", "G", std::make_shared<QStringList>(ids), QString(),
                                         std::make_shared<IndexMappingList>(commands),
                                         std::make_shared<IndexMappingList>(labels), Protocol::tcp, std::nullopt);
  g->gridColumns = grid;
  return g;
}

std::shared_ptr<ButtonComponent> button(const char* id, GroupIndexValues values) {
  auto b = std::make_shared<ButtonComponent>(id, "old", 0, 0, 50, 50);
  b->groupIndexValues = std::move(values);
  return b;
}

TEST(GroupLabelTemplate, TheEffectiveTemplateFollowsTheStoredOneElseTheShape) {
  struct Case {
    std::optional<qint64> grid;
    int labelMappings;
    const char* stored;
    const char* expected;
  };
  const Case cases[] = {
      {std::nullopt, 0, "", "Button {{index}}"},
      {std::nullopt, 1, "", "Button {{l0}}"},
      {std::nullopt, 2, "", "Button {{l0}}"},
      {3, 0, "", "R{{rowIndex}} C{{colIndex}}"},
      {3, 1, "", "R{{rowIndex}} C{{colIndex}}"},
      {3, 2, "", "R{{l0}} C{{l1}}"},
      {3, 2, "Out {{x}}", "Out {{x}}"},
      {std::nullopt, 0, "   ", "   "},  // blanks are a template of their own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    IndexMappingList labels;
    for (int i = 0; i < c.labelMappings; ++i)
      labels.push_back(mapping(QStringLiteral("l%1").arg(i).toUtf8().constData(), "index"));
    auto g = makeGroup({}, labels, c.grid);
    g->labelTemplate = c.stored;
    EXPECT_EQ(group_labels::effectiveLabelTemplate(*g), c.expected);
  }
  auto blank = makeGroup({}, {}, std::nullopt);
  blank->labelTemplate = "  ";
  EXPECT_EQ(group_labels::resolveGroupLabelForChild(*blank, {{"index", 1}}), "");
}

TEST(GroupLabelTemplate, MembersAreLabelledFromTheirIndexValues) {
  auto grid = makeGroup({mapping("rowIndex", "rowIndex"), mapping("colIndex", "colIndex")}, {}, 2);
  EXPECT_EQ(group_labels::resolveGroupLabelForChild(*grid, {{"rowIndex", 1}, {"colIndex", 2}}), "R1 C2");
  // Without a mapping named "index" the default row template stays as written.
  auto row = makeGroup({}, {}, std::nullopt);
  EXPECT_EQ(group_labels::resolveGroupLabelForChild(*row, {{"index", 4}}), "Button {{index}}");
  // A label mapping and an index mapping of the same name: the label mapping decides.
  auto label = mapping("n", "index", Op::offset);
  label->offset = 10;
  auto both = makeGroup({mapping("n", "index")}, {label}, std::nullopt);
  EXPECT_EQ(group_labels::resolveGroupLabelForChild(*both, {{"index", 1}}), "Button 11");
}

class ApplyTemplate : public ::testing::Test {
 protected:
  void show(ButtonGroupPtr g, QList<ComponentPtr> members) {
    group = std::move(g);
    page = std::move(members);
    PropertyPanelInputs in;
    in.group = group;
    in.pageComponents = page;
    in.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
    in.onGroupUpdated = [this](const ButtonGroupPtr& written) { groups.push_back(written); };
    in.onComponentsUpdated = [this](const QList<ComponentPtr>& list) { batches.push_back(list); };
    state.setInputs(in);
    GroupLabelTemplateForm(state).ensureFields();
  }
  void apply(const char* typed) {
    state.controller(group_labels::kTemplateKey)->edit(QString::fromUtf8(typed));
    GroupLabelTemplateForm(state).apply(group, state.groupMembers());
  }

  PropertyPanelState state;
  ButtonGroupPtr group;
  QList<ComponentPtr> page;
  QList<ButtonGroupPtr> groups;
  QList<QList<ComponentPtr>> batches;
};

TEST_F(ApplyTemplate, RelabelsMembersKeepingHandTypedLabelsAndTypography) {
  auto a = button("a", {{"index", 0}});
  a->bold = true;
  a->fontSize = 22;
  a->textColor = 0xFF00FF00;
  a->labelOutline = true;
  a->commandId = "cmd";
  auto b = button("b", {{"index", 1}});
  auto g = makeGroup({mapping("n", "index", Op::offset)}, {}, std::nullopt);
  g->indexMappings->at(0)->offset = 1;
  *g->customLabelIds = QStringList{"b"};
  show(g, {a, b});
  EXPECT_EQ(state.fieldText("group_label_template"), "Button {{n}}");
  apply("  In {{n}} ");
  ASSERT_EQ(groups.size(), 1);
  EXPECT_EQ(groups[0]->labelTemplate, "In {{n}}");
  ASSERT_EQ(batches.size(), 1);
  ASSERT_EQ(batches[0].size(), 1);  // "b" was typed by hand
  const auto* out = dynamic_cast<const ButtonComponent*>(batches[0][0].get());
  ASSERT_TRUE(out);
  EXPECT_EQ(out->text, QString("In 1"));
  EXPECT_TRUE(out->bold);
  EXPECT_EQ(out->fontSize, 22.0);
  EXPECT_EQ(out->textColor, 0xFF00FF00u);
  EXPECT_TRUE(out->labelOutline);
  EXPECT_EQ(out->commandId, QString("cmd"));
  EXPECT_EQ(state.fieldText("group_label_template"), "  In {{n}} ");  // kept as typed
}

TEST_F(ApplyTemplate, DropdownsWithLabelKeepTheirTypographyAndPlainDropdownsAreLeftAlone) {
  auto d = std::make_shared<DropdownWithLabelComponent>("a", 0, 0, 80, 40, "old", QStringList{"x"});
  d->groupIndexValues = GroupIndexValues{{"index", 2}};
  d->italic = true;
  d->fontSize = 18;
  auto g = makeGroup({mapping("index", "index")}, {}, std::nullopt, {"a"});
  g->childType = GroupChildType::dropdownWithLabel;
  show(g, {d});
  apply("Zone {{index}}");
  ASSERT_EQ(batches.size(), 1);
  const auto* out = dynamic_cast<const DropdownWithLabelComponent*>(batches[0][0].get());
  ASSERT_TRUE(out);
  EXPECT_EQ(out->label, "Zone 2");
  EXPECT_TRUE(out->italic);
  EXPECT_EQ(out->fontSize, 18.0);

  batches.clear();
  groups.clear();
  auto plain = makeGroup({mapping("index", "index")}, {}, std::nullopt, {"p"});
  plain->childType = GroupChildType::dropdown;
  show(plain, {std::make_shared<DropdownComponent>("p", 0, 0, 80, 40, QStringList{"x"})});
  apply("Zone {{index}}");
  ASSERT_EQ(groups.size(), 1);
  EXPECT_EQ(groups[0]->labelTemplate, "Zone {{index}}");
  EXPECT_TRUE(batches.isEmpty());
}

TEST_F(ApplyTemplate, ABlankTemplateWritesNothing) {
  show(makeGroup({}, {}, std::nullopt), {button("a", {}), button("b", {})});
  apply("   ");
  EXPECT_TRUE(groups.isEmpty());
  EXPECT_TRUE(batches.isEmpty());
}

TEST_F(ApplyTemplate, OptionsAndDisplayLabelsAreWrittenAsTyped) {
  auto g = makeGroup({}, {}, std::nullopt, {"p"});
  g->childType = GroupChildType::dropdown;
  g->optionsList = std::make_shared<QStringList>(QStringList{"a", "b"});
  show(g, {std::make_shared<DropdownComponent>("p", 0, 0, 80, 40, QStringList{"x"})});
  EXPECT_EQ(state.fieldText("group_options_g"), "a|b");
  EXPECT_EQ(state.fieldText("group_display_labels_g"), "");
  struct Case {
    const char* typed;
    QStringList options;
    QStringList labels;
  };
  const Case cases[] = {{" a || b ", {"a", "b"}, {"a", "", "b"}},
                        {" | | ", {}, {}},
                        {"", {}, {}},
                        {"x", {"x"}, {"x"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    groups.clear();
    state.controller("group_options_g")->edit(QString::fromUtf8(c.typed));
    GroupLabelTemplateForm(state).optionsEdited(group);
    state.controller("group_display_labels_g")->edit(QString::fromUtf8(c.typed));
    GroupLabelTemplateForm(state).displayLabelsEdited(group);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(*groups[0]->optionsList, c.options);
    EXPECT_EQ(*groups[1]->optionsDisplayLabels, c.labels);
    EXPECT_EQ(*groups[1]->optionsList, QStringList({"a", "b"}));  // one field each
  }
}

TEST(GroupLabelTemplate, HintsAndThePreview) {
  auto grid = makeGroup({}, {}, 2);
  EXPECT_EQ(group_labels::labelHint(*grid), "Use {{rowIndex}}, {{colIndex}} or add Label Index Mappings below");
  auto row = makeGroup({}, {mapping("a", "index"), mapping("b", "index")}, std::nullopt);
  EXPECT_EQ(group_labels::labelHint(*row), "Available for labels: {{a}}, {{b}}");
  *row->customLabelIds = QStringList{"a", "b"};
  EXPECT_EQ(group_labels::customLabelsLine(*row), "2 cell(s) have custom labels (preserved)");
  row->childType = GroupChildType::toggleButton;
  EXPECT_EQ(group_labels::customLabelsLine(*row), "");

  auto offset = mapping("input", "index", Op::offset);
  offset->offset = 1;
  auto g = makeGroup({offset}, {mapping("input", "index")}, std::nullopt);
  g->commandTemplate = "IN {{input}} {{zone}} {{var:v}}";
  g->customValueMappings = std::make_shared<Json>(Json{{"zone", "3"}});
  // Index 0 through the command mappings (not the label ones).
  EXPECT_EQ(group_labels::commandTemplatePreview(*g), "IN 1 3 {{var:v}}");
}

}  // namespace
}  // namespace group_label_template_test
}  // namespace brelo::kx7::label_template_test
