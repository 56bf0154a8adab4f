#include <gtest/gtest.h>

#include "feature/devices/kx7/editor/property_panel/group_settings.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/toggle_components.h"

namespace brelo::kx7 {
namespace group_settings_test {

namespace {

namespace gs = group_settings;

LayoutCommandPtr command(const char* id, Protocol protocol, std::optional<QString> payload,
                         std::optional<QString> advanced = std::nullopt) {
  LayoutCommand::CustomArgs a;
  a.id = id;
  a.name = id;
  a.protocol = protocol;
  a.payloadString = payload;
  a.payload = payload.value_or(QString());
  a.httpAdvancedRequest = advanced;
  LayoutCommandPtr c = LayoutCommand::custom(a);
  c->payloadString = payload;  // none stays none
  return c;
}

struct Topology {
  std::optional<qint64> columns, rows, cells;
};

class GroupSettings : public ::testing::Test {
 protected:
  void show(QList<ComponentPtr> members, std::optional<qint64> grid = std::nullopt) {
    page = members;
    QStringList ids;
    for (const auto& m : members) ids.push_back(m->id);
    group = std::make_shared<ButtonGroup>("g", "G", std::make_shared<QStringList>(ids), "OLD {{i}}",
                                          std::make_shared<IndexMappingList>(), std::make_shared<IndexMappingList>(),
                                          Protocol::tcp, QString("c0"));
    group->gridColumns = grid;
    group->target = "group-target";
    group->appendCrlf = true;
    group->udpFrame = "mvtp";
    group->sharedMacroId = "m";
    inputs.group = group;
    inputs.pageComponents = page;
    inputs.layoutModel = std::shared_ptr<LayoutModel>(LayoutModel::empty().release());
    inputs.onGroupUpdated = [this](const ButtonGroupPtr& g) { groups.push_back(g); };
    inputs.onComponentsUpdated = [this](const QList<ComponentPtr>& list) { batches.push_back(list); };
    inputs.onGroupTopologyChanged = [this](const ButtonGroupPtr&, std::optional<qint64> columns,
                                           std::optional<qint64> rows, std::optional<qint64> cells) {
      resizes.push_back({columns, rows, cells});
    };
    state.setInputs(inputs);
    GroupSettingsForm(state).ensureFields();
  }
  static QList<ComponentPtr> buttons(int n) {
    QList<ComponentPtr> out;
    for (int i = 0; i < n; ++i)
      out.push_back(std::make_shared<ButtonComponent>(QStringLiteral("b%1").arg(i), "B", 60.0 * i, 0, 50, 50));
    return out;
  }
  GroupSettingsForm form() { return GroupSettingsForm(state); }

  PropertyPanelState state;
  PropertyPanelInputs inputs;
  ButtonGroupPtr group;
  QList<ComponentPtr> page;
  QList<ButtonGroupPtr> groups;
  QList<QList<ComponentPtr>> batches;
  QList<Topology> resizes;
};

TEST_F(GroupSettings, ChoosingACommandTakesItsTemplateAndTransport) {
  show(buttons(2));
  auto full = command("c1", Protocol::udp, QString("IN {{i}}"));
  full->target = "127.0.0.1";
  full->port = 5000;
  full->appendCrlf = false;
  auto bare = command("c2", Protocol::http, std::nullopt);
  auto advanced = command("c3", Protocol::http, std::nullopt, QString("GET /in/{{i}}"));
  inputs.commands = {full, bare, advanced};
  state.setInputs(inputs);

  ASSERT_TRUE(form().chooseCommand(group, QString("c1")));
  EXPECT_EQ(groups.last()->sharedCommandId, QString("c1"));
  EXPECT_EQ(groups.last()->commandTemplate, "IN {{i}}");
  EXPECT_EQ(groups.last()->protocol, Protocol::udp);
  EXPECT_EQ(groups.last()->target, QString("127.0.0.1"));
  EXPECT_EQ(groups.last()->port, 5000);
  EXPECT_EQ(groups.last()->appendCrlf, false);
  EXPECT_FALSE(groups.last()->udpFrame);  // the command has none

  ASSERT_TRUE(form().chooseCommand(group, QString("c2")));
  EXPECT_EQ(groups.last()->commandTemplate, "OLD {{i}}");  // nothing to take: kept
  EXPECT_EQ(groups.last()->protocol, Protocol::http);
  EXPECT_EQ(groups.last()->target, QString("group-target"));
  EXPECT_FALSE(groups.last()->appendCrlf);

  ASSERT_TRUE(form().chooseCommand(group, QString("c3")));
  EXPECT_EQ(groups.last()->commandTemplate, "GET /in/{{i}}");

  const qsizetype before = groups.size();
  EXPECT_FALSE(form().chooseCommand(group, QString("gone")));
  EXPECT_EQ(groups.size(), before);

  ASSERT_TRUE(form().chooseCommand(group, std::nullopt));
  EXPECT_FALSE(groups.last()->sharedCommandId);
  EXPECT_EQ(groups.last()->commandTemplate, "");
  EXPECT_EQ(group->sharedCommandId, QString("c0"));  // never changed in place
}

TEST_F(GroupSettings, TheOtherChoicesEachWriteTheirField) {
  show(buttons(1));
  form().chooseMacro(group, std::nullopt);
  EXPECT_FALSE(groups.last()->sharedMacroId);
  form().chooseMacro(group, QString("m2"));
  EXPECT_EQ(groups.last()->sharedMacroId, QString("m2"));
  form().chooseVariable(group, QString("v"));
  EXPECT_EQ(groups.last()->sharedVariableId, QString("v"));
  form().chooseVariable(group, std::nullopt);
  EXPECT_FALSE(groups.last()->sharedVariableId);
  form().setVisualFeedback(group, false);
  EXPECT_FALSE(groups.last()->sharedVariableShowSelected);
  form().chooseUdpFrame(group, std::nullopt);
  EXPECT_FALSE(groups.last()->udpFrame);
  form().setAppendCrlf(group, std::nullopt);
  EXPECT_FALSE(groups.last()->appendCrlf);
  // A tap steps off -> on -> unset -> off.
  EXPECT_EQ(gs::nextAppendCrlf(false), true);
  EXPECT_EQ(gs::nextAppendCrlf(true), std::nullopt);
  EXPECT_EQ(gs::nextAppendCrlf(std::nullopt), false);
}

TEST_F(GroupSettings, TheUdpFieldsFollowTheEffectiveProtocol) {
  show(buttons(1));
  const QList<LayoutCommandPtr> commands{command("c0", Protocol::udp, QString("x"))};
  EXPECT_EQ(gs::effectiveProtocol(*group, commands), Protocol::udp);
  EXPECT_EQ(gs::effectiveProtocol(*group, {}), Protocol::tcp);  // no such command: the group's own
  group->protocol = Protocol::udp;
  EXPECT_EQ(gs::effectiveProtocol(*group, {}), Protocol::udp);
}

TEST_F(GroupSettings, FillColourIsMixedSetAndClearedOnStyleMembersOnly) {
  auto red = std::make_shared<ButtonComponent>("r", "R", 0, 0, 50, 50);
  red->backgroundColor = 0xFFFF0000;
  auto unset = std::make_shared<ButtonComponent>("u", "U", 60, 0, 50, 50);
  auto text = std::make_shared<TextComponent>("t", "T", 120, 0, 50, 50);
  show({red, unset, text});
  EXPECT_TRUE(gs::groupFill(*group, page).mixed);
  EXPECT_FALSE(gs::groupFill(*group, page).colour);
  EXPECT_EQ(gs::groupFill(*group, {red}).colour, 0xFFFF0000u);

  form().applyBackgroundColor(group, page, 0xFF00FF00);
  ASSERT_EQ(batches.size(), 1);
  ASSERT_EQ(batches[0].size(), 3);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(dynamic_cast<const ButtonComponent&>(*batches[0][i]).backgroundColor, 0xFF00FF00u);
  EXPECT_EQ(batches[0][2], text);  // other types go along unchanged
  EXPECT_EQ(red->backgroundColor, 0xFFFF0000u);
  form().applyBackgroundColor(group, page, std::nullopt);
  EXPECT_FALSE(dynamic_cast<const ButtonComponent&>(*batches[1][0]).backgroundColor);

  group->childType = GroupChildType::toggleButton;
  form().applyBackgroundColor(group, page, 0xFF00FF00);
  EXPECT_EQ(batches.size(), 2);
}

TEST_F(GroupSettings, TopologyFieldsAreReadOnlyOnApplyWithFallbacksForBadText) {
  struct Case {
    const char* typed;
    std::optional<qint64> read;  // none: the fallback
  };
  const QString longText(4000, QLatin1Char('7'));
  const Case cases[] = {{"", {}},     {"-", {}},   {"1e309", {}}, {"NaN", {}},  {"0x10", {}}, {"   ", {}},
                        {"2.5", {}},  {" 5 ", 5},  {"-3", -3},    {"+4", 4},    {"0", 0}};
  show(buttons(3));
  EXPECT_EQ(state.fieldText("group_topo_cells_g"), "3");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    resizes.clear();
    state.controller("group_topo_cells_g")->edit(QString::fromUtf8(c.typed));
    EXPECT_TRUE(resizes.isEmpty());
    form().applyRowLength(group);
    ASSERT_EQ(resizes.size(), 1);
    EXPECT_EQ(resizes[0].cells, c.read.value_or(3));
    EXPECT_FALSE(resizes[0].columns);
  }
  show(buttons(6), 2);
  EXPECT_EQ(state.fieldText("group_topo_rows_g"), "3");
  EXPECT_EQ(state.fieldText("group_topo_cols_g"), "2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    resizes.clear();
    state.controller("group_topo_rows_g")->edit(QString::fromUtf8(c.typed));
    state.controller("group_topo_cols_g")->edit(QString::fromUtf8(c.typed));
    form().applyGridSize(group, page);
    ASSERT_EQ(resizes.size(), 1);
    EXPECT_EQ(resizes[0].rows, c.read.value_or(3));
    EXPECT_EQ(resizes[0].columns, c.read.value_or(2));
    EXPECT_FALSE(resizes[0].cells);
  }
  // Too long for a number: the fallback too.
  show(buttons(3));
  state.controller("group_topo_cells_g")->edit(longText);
  resizes.clear();
  form().applyRowLength(group);
  ASSERT_EQ(resizes.size(), 1);
  EXPECT_EQ(resizes.last().cells, 3);
}

}  // namespace
}  // namespace group_settings_test
}  // namespace brelo::kx7
