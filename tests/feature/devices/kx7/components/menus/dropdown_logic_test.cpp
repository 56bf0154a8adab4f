#include <gtest/gtest.h>

#include <QObject>

#include "common/async/precise_timer.h"
#include "common/debug_log.h"
#include "feature/devices/kx7/components/button/control_rig.h"
#include "feature/devices/kx7/components/dropdown_logic.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "support/test_support.h"

namespace brelo::kx7::control_test {
namespace dropdown_logic_test {

namespace {

Json dropdownLayout() {
  return J(R"({"version":"1.0.0","canvasWidth":800,"canvasHeight":600,
    "variables":[{"id":"src","name":"Source","type":"string","value":"HDMI1"},
                 {"id":"shared","name":"Shared","type":"string","value":""}],
    "commands":[{"id":"sw","name":"Switch","type":"custom","protocol":"tcp","payload":"","payloadString":"SW {{selectedValue}}",
                 "target":"127.0.0.9","port":23},
                {"id":"blank","name":"Blank","type":"custom","protocol":"tcp","payload":"","payloadString":"B {{selectedValue}}",
                 "target":"","port":23},
                {"id":"child","name":"Child","type":"custom","protocol":"tcp","payload":"",
                 "payloadString":"SW {{selectedValue}} {{index}}","target":"127.0.0.7","port":24}],
    "macros":[{"id":"m1","name":"Set","steps":[{"setVariableId":"shared","setVariableValue":"macro ran"}]}],
    "buttonGroups":[
      {"id":"gd","name":"Zones","childType":"dropdown","componentIds":["z0","z1","z2"],"commandTemplate":"ZONE{{index}} {{selectedValue}}",
       "target":"127.0.0.8","port":4000,"sharedVariableId":"shared","optionsList":["A","B"],
       "indexMappings":[{"placeholderName":"index","indexName":"index","indexValue":0,"operationType":"direct"}]},
      {"id":"gb","name":"Buttons","childType":"button","componentIds":["other"],"commandTemplate":"T","optionsList":["Z"]}],
    "pages":[{"id":"p1","name":"Main","canvasWidth":800,"canvasHeight":600,"components":[
      {"type":"dropdown","id":"d","x":0,"y":0,"width":160,"height":40,"options":["HDMI1","HDMI2","HDMI3"],
       "variableId":"src","commandId":"sw"},
      {"type":"dropdown","id":"z0","x":0,"y":50,"width":160,"height":40,"options":["X"]},
      {"type":"dropdown","id":"z1","x":0,"y":100,"width":160,"height":40,"options":["X"]},
      {"type":"dropdown","id":"z2","x":0,"y":150,"width":160,"height":40,"options":["X"],"overrideCommandId":"child"},
      {"type":"dropdown","id":"other","x":0,"y":200,"width":160,"height":40,"options":["Q"],"commandId":"sw"},
      {"type":"dropdown","id":"blank","x":0,"y":250,"width":160,"height":40,"options":["1"],"commandId":"blank"},
      {"type":"dropdown","id":"none","x":0,"y":300,"width":160,"height":40,"options":["1"]},
      {"type":"dropdownWithLabel","id":"l","x":200,"y":0,"width":160,"height":60,"label":"Input",
       "options":["HDMI1","HDMI2"],"variableId":"src","commandId":"sw"},
      {"type":"dropdownWithLabel","id":"lm","x":200,"y":70,"width":160,"height":60,"label":"Scene",
       "options":["1","2"],"macroId":"m1","commandId":"sw"},
      {"type":"dropdownWithLabel","id":"lgone","x":200,"y":140,"width":160,"height":60,"label":"Gone",
       "options":["1"],"macroId":"missing","commandId":"sw"}
    ]}]})");
}

DropdownInputs dropdownInputsOf(const ControlRig& rig, const QString& id) {
  return dropdownInputsFor(*rig.env, rig.component(id), rig.pageComponents());
}

// ---- shown values ---------------------------------------------------------------

struct ShownCase {
  const char* name;
  std::optional<VariableType> type;  // none: no bound variable
  const char* value;                 // JSON of the variable's value
  QStringList options;
  std::optional<QStringList> labels;
  QString listText;        // what the plain dropdown's button shows
  int listEntries;         // entries in its list
  QString tileValue;       // the labelled control's value line
};

TEST(DropdownLogicTest, ShownValueFollowsTheVariable) {
  const ShownCase cases[] = {
      {"match", VariableType::string, R"("b")", {"a", "b"}, std::nullopt, "b", 2, "b"},
      {"no match: extra dash entry, labelled shows the raw text", VariableType::string, R"("zz")", {"a", "b"},
       std::nullopt, DropdownLogic::kNoMatch, 3, "zz"},
      {"null value", VariableType::string, "null", {"a", "b"}, std::nullopt, DropdownLogic::kNoMatch, 3,
       DropdownLogic::kNoMatch},
      {"number 2 is option 2.0", VariableType::number, "2", {"1", "2.0"}, std::nullopt, "2.0", 2, "2.0"},
      {"no variable: the first option", std::nullopt, "null", {"a", "b"}, std::nullopt, "a", 2, "a"},
      {"no options, no variable", std::nullopt, "null", {}, std::nullopt, "", 0, ""},
      {"no options, bound variable", VariableType::string, R"("x")", {}, std::nullopt, "", 0, "x"},
      {"display labels, empty one falls back", VariableType::string, R"("b")", {"a", "b", "c"},
       QStringList{"Alpha", ""}, "b", 3, "b"},
      {"display label shown", VariableType::string, R"("a")", {"a", "b"}, QStringList{"Alpha", "Beta"}, "Alpha", 2,
       "Alpha"},
  };
  for (const ShownCase& c : cases) {
    LayoutVariablePtr variable;
    if (c.type)
      variable = std::make_shared<LayoutVariable>("v", "V", *c.type, std::make_shared<Json>(Json::parse(c.value)));
    auto plain = std::make_shared<DropdownComponent>("d", 0, 0, 160, 40, c.options);
    plain->displayLabels = c.labels;
    auto labelled = std::make_shared<DropdownWithLabelComponent>("l", 0, 0, 160, 60, "Cap", c.options);
    labelled->displayLabels = c.labels;
    DropdownInputs pin;
    pin.plain = plain;
    pin.variable = variable;
    DropdownInputs lin;
    lin.kind = DropdownKind::withLabel;
    lin.labelled = labelled;
    lin.variable = variable;
    const DropdownLogic p(pin), l(lin);
    const DropdownLogic::ListView view = p.listView();
    EXPECT_EQ(view.shownText(), c.listText) << c.name;
    EXPECT_EQ(view.entries.size(), c.listEntries) << c.name;
    EXPECT_EQ(view.enabled, c.listEntries > 0) << c.name;
    if (view.entries.size() > c.options.size()) {
      EXPECT_EQ(view.entries.first().value, DropdownLogic::kNoMatch) << c.name;
    }
    EXPECT_EQ(l.tileView().valueLine, c.tileValue) << c.name;
    EXPECT_EQ(l.tileView().caption, "Cap") << c.name;
  }
}

TEST(DropdownLogicTest, GroupOptionsOverrideOnlyInAGroupOfTheControlsOwnType) {
  ControlRig rig(dropdownLayout());
  const DropdownLogic member(dropdownInputsOf(rig, "z1"));
  EXPECT_EQ(member.effectiveOptions(), (QStringList{"A", "B"}));
  EXPECT_EQ(member.inputs().variable->id, "shared");  // the group's shared variable
  const DropdownLogic other(dropdownInputsOf(rig, "other"));
  EXPECT_EQ(other.effectiveOptions(), (QStringList{"Q"}));
  EXPECT_FALSE(other.inputs().componentIndexValues.has_value());
}

// A group whose shared variable names no variable does not take the
// member's own variable away.
TEST(DropdownLogicTest, AnUnknownSharedVariableLeavesTheMembersOwnVariable) {
  Json layout = dropdownLayout();
  layout["buttonGroups"][0]["sharedVariableId"] = "gone";
  layout["pages"][0]["components"][2]["variableId"] = "src";
  ControlRig rig(layout);
  const DropdownLogic member(dropdownInputsOf(rig, "z1"));
  ASSERT_TRUE(member.inputs().variable);
  EXPECT_EQ(member.inputs().variable->id, "src");
  const DropdownLogic bare(dropdownInputsOf(rig, "z0"));
  EXPECT_FALSE(bare.inputs().variable);  // neither resolves
}

// ---- choices ------------------------------------------------------------------

TEST(DropdownLogicTest, StandaloneChoiceWritesTheVariableThenSendsTheChosenValue) {
  ControlRig rig(dropdownLayout());
  DropdownLogic logic(dropdownInputsOf(rig, "d"));
  QList<bool> outcomes;
  QObject::connect(&logic, &DropdownLogic::outcome, [&](bool ok) { outcomes.append(ok); });
  rig.reply = [&](const LayoutCommand&) {
    EXPECT_EQ(*rig.value("src"), "HDMI3");  // written before the send
    return QStringLiteral("OK");
  };
  EXPECT_EQ(brelo::test::run(logic.choose("HDMI3")), ControlOutcome::success);
  ASSERT_EQ(rig.queued.size(), 1);
  EXPECT_EQ(rig.queued.first().command->payloadString, "SW HDMI3");
  EXPECT_EQ(rig.queued.first().command->target, "127.0.0.9");
  EXPECT_EQ(outcomes, QList<bool>{true});
}

TEST(DropdownLogicTest, FailedSendFramesGreyAndLogs) {
  ControlRig rig(dropdownLayout());
  rig.reply = [](const LayoutCommand&) { return QStringLiteral("FAIL"); };
  DropdownLogic logic(dropdownInputsOf(rig, "d"));
  DebugLog::clearRecent();
  EXPECT_EQ(brelo::test::run(logic.choose("HDMI2")), ControlOutcome::failure);
  EXPECT_TRUE(DebugLog::contains("Error executing command: Exception: device refused"));
  EXPECT_EQ(*rig.value("src"), "HDMI2");  // the variable keeps the written value
}

TEST(DropdownLogicTest, ChoosingTheDashClearsTheVariableAndSendsNothing) {
  ControlRig rig(dropdownLayout());
  rig.env->variableManager->setVariableValue("src", Json("unknown"));
  DropdownLogic logic(dropdownInputsOf(rig, "d"));
  ASSERT_EQ(logic.listView().shownValue, DropdownLogic::kNoMatch);
  QList<bool> outcomes;
  QObject::connect(&logic, &DropdownLogic::outcome, [&](bool ok) { outcomes.append(ok); });
  EXPECT_EQ(brelo::test::run(logic.choose(DropdownLogic::kNoMatch)), ControlOutcome::none);
  EXPECT_TRUE(rig.value("src") == nullptr || rig.value("src")->is_null());
  EXPECT_TRUE(rig.queued.isEmpty());
  EXPECT_TRUE(outcomes.isEmpty());
}

TEST(DropdownLogicTest, GroupMemberSendsTheResolvedTemplate) {
  ControlRig rig(dropdownLayout());
  // Without a command of its own the member sends the group's template to the group's target.
  DropdownLogic plainMember(dropdownInputsOf(rig, "z1"));
  EXPECT_EQ(brelo::test::run(plainMember.choose("B")), ControlOutcome::success);
  // The override's own payload and target win; its index is its position.
  DropdownLogic overriding(dropdownInputsOf(rig, "z2"));
  EXPECT_EQ(brelo::test::run(overriding.choose("HDMI1")), ControlOutcome::success);
  ASSERT_EQ(rig.queued.size(), 2);
  EXPECT_EQ(rig.queued[0].command->payloadString, "ZONE1 B");
  EXPECT_EQ(rig.queued[0].command->target, "127.0.0.8");
  EXPECT_EQ(rig.queued[0].command->port, 4000);
  EXPECT_EQ(rig.queued[1].command->payloadString, "SW HDMI1 2");
  EXPECT_EQ(rig.queued[1].command->target, "127.0.0.7");
  EXPECT_TRUE(rig.queued[1].command->id.startsWith("z2_resolved_"));
  EXPECT_EQ(*rig.value("shared"), "HDMI1");
}

TEST(DropdownLogicTest, NothingToSendFramesGrey) {
  {
    // A command without a target on a device without an address.
    ControlRig rig(dropdownLayout(), QString());
    DropdownLogic logic(dropdownInputsOf(rig, "blank"));
    DebugLog::clearRecent();
    EXPECT_EQ(brelo::test::run(logic.choose("1")), ControlOutcome::failure);
    EXPECT_TRUE(DebugLog::contains("LayoutDropdown: Cannot execute command \"Blank\" - no target"));
    EXPECT_TRUE(rig.queued.isEmpty());
  }
  {
    // No command at all: grey, nothing logged.
    ControlRig rig(dropdownLayout());
    DropdownLogic logic(dropdownInputsOf(rig, "none"));
    DebugLog::clearRecent();
    EXPECT_EQ(brelo::test::run(logic.choose("1")), ControlOutcome::failure);
    EXPECT_FALSE(DebugLog::contains("LayoutDropdown"));
    EXPECT_TRUE(rig.queued.isEmpty());
  }
}

TEST(DropdownLogicTest, LabelledMacroRunsInsteadOfTheCommandAndFramesByItsAnswer) {
  ControlRig rig(dropdownLayout());
  DropdownLogic ran(dropdownInputsOf(rig, "lm"));
  EXPECT_EQ(brelo::test::run(ran.choose("2")), ControlOutcome::success);
  EXPECT_EQ(*rig.value("shared"), "macro ran");
  // A macro the engine does not run answers false: grey, not green.
  DropdownLogic missing(dropdownInputsOf(rig, "lgone"));
  EXPECT_EQ(brelo::test::run(missing.choose("1")), ControlOutcome::failure);
  EXPECT_TRUE(rig.queued.isEmpty());
}

TEST(DropdownLogicTest, EditModeNeitherOpensNorSends) {
  ControlRig rig(dropdownLayout());
  rig.env->isEditMode = true;
  DropdownLogic logic(dropdownInputsOf(rig, "l"));
  int opened = 0;
  MenuOpener opener = [&](MenuRequest) -> QCoro::Task<std::optional<int>> {
    ++opened;
    co_return 0;
  };
  EXPECT_EQ(brelo::test::run(logic.open(opener)), ControlOutcome::none);
  EXPECT_EQ(brelo::test::run(logic.choose("HDMI2")), ControlOutcome::none);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(*rig.value("src"), "HDMI1");
  EXPECT_TRUE(rig.queued.isEmpty());
}

TEST(DropdownLogicTest, SecondTapWhileTheMenuIsOpeningOpensNoSecondMenu) {
  ControlRig rig(dropdownLayout());
  DropdownLogic logic(dropdownInputsOf(rig, "l"));
  QObject gate;  // its name change lets the open menu answer
  QList<MenuRequest> requests;
  MenuOpener opener = [&](MenuRequest request) -> QCoro::Task<std::optional<int>> {
    requests.append(request);
    co_await preciseWaitForSignal(&gate, &QObject::objectNameChanged, std::chrono::seconds(5));
    co_return 1;
  };
  auto first = logic.open(opener);
  ASSERT_TRUE(logic.isMenuOpen());
  EXPECT_EQ(brelo::test::run(logic.open(opener)), ControlOutcome::none);
  gate.setObjectName("pick");
  EXPECT_EQ(brelo::test::run(std::move(first)), ControlOutcome::success);
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests.first().style, MenuStyle::valueMenu);
  EXPECT_EQ(requests.first().entries, (QStringList{"HDMI1", "HDMI2"}));
  EXPECT_FALSE(logic.isMenuOpen());
  ASSERT_EQ(rig.queued.size(), 1);
  EXPECT_EQ(rig.queued.first().command->payloadString, "SW HDMI2");
}

}  // namespace
}  // namespace dropdown_logic_test
}  // namespace brelo::kx7::control_test
