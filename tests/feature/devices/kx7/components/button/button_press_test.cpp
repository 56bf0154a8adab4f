#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "feature/devices/kx7/components/button_press.h"
#include "feature/devices/kx7/components/button/control_rig.h"
#include "support/test_support.h"

namespace brelo::kx7::control_test {
namespace button_press_test {

namespace {

// A page of buttons: two group members, a plain button, a variable-only
// button, a radio-like option and a remote command without a target.
Json buttonLayout() {
  return J(R"({"version":"1.0.0","name":"Buttons","canvasWidth":800,"canvasHeight":600,
    "variables":[{"id":"src","name":"Source","type":"string","value":""},
                 {"id":"lvl","name":"Level","type":"number","value":3}],
    "commands":[{"id":"pwr","name":"Power","type":"custom","protocol":"tcp","payload":"PWR","payloadString":"PWR","target":"127.0.0.9","port":23},
                {"id":"bare","name":"Bare","type":"custom","protocol":"tcp","payload":"X{{index}}","payloadString":"X{{index}}","port":23},
                {"id":"blank","name":"Blank","type":"custom","protocol":"tcp","payload":"B","payloadString":"B","target":"","port":23},
                {"id":"grp","name":"","type":"custom","protocol":"tcp","payload":""},
                {"id":"rem","name":"Remote","type":"custom","protocol":"remote","payload":"KEY_OK","payloadString":"KEY_OK"},
                {"id":"lvlcmd","name":"Level","type":"custom","protocol":"tcp","payload":"L{{var:lvl}}","payloadString":"L{{var:lvl}}","target":"127.0.0.9","port":23}],
    "macros":[{"id":"m1","name":"Start","steps":[{"setVariableId":"src","setVariableValue":"macro"}]}],
    "buttonGroups":[{"id":"g1","name":"Inputs","componentIds":["in1","in2"],"commandTemplate":"IN{{n}}",
                     "target":"127.0.0.8","port":4000,"sharedVariableId":"src","sharedCommandId":"grp",
                     "indexMappings":[{"placeholderName":"n","indexName":"index","indexValue":0,"operationType":"offset","offset":1}]},
                    {"id":"g2","name":"Plain","componentIds":["pl1"],"commandTemplate":"","sharedCommandId":"bare",
                     "indexMappings":[{"placeholderName":"index","indexName":"index","indexValue":0}]},
                    {"id":"g3","name":"Orphans","componentIds":["orphan"],"commandTemplate":"T{{index}}","target":"127.0.0.8"}],
    "pages":[{"id":"p1","name":"Main","canvasWidth":800,"canvasHeight":600,"components":[
      {"type":"button","id":"in1","text":"In 1","x":0,"y":0,"width":100,"height":50},
      {"type":"button","id":"in2","text":"In 2","x":110,"y":0,"width":100,"height":50},
      {"type":"button","id":"orphan","text":"O","x":220,"y":0,"width":100,"height":50},
      {"type":"button","id":"pl1","text":"P","x":0,"y":60,"width":100,"height":50},
      {"type":"button","id":"pwr","text":"Power","x":0,"y":120,"width":100,"height":50,"commandId":"pwr"},
      {"type":"button","id":"only","text":"Only","x":0,"y":180,"width":100,"height":50,"variableId":"src","selectionValue":"hdmi"},
      {"type":"button","id":"mac","text":"M","x":0,"y":240,"width":100,"height":50,"macroId":"m1"},
      {"type":"button","id":"gone","text":"G","x":0,"y":300,"width":100,"height":50,"macroId":"missing"},
      {"type":"button","id":"blank","text":"B","x":0,"y":360,"width":100,"height":50,"commandId":"blank"},
      {"type":"button","id":"rem","text":"OK","x":0,"y":420,"width":100,"height":50,"commandId":"rem"},
      {"type":"button","id":"lvl","text":"Lvl","x":0,"y":480,"width":100,"height":50,"commandId":"lvlcmd",
       "variableId":"lvl","activeValue":"3"}
    ]}]})");
}

class ButtonPressTest : public ::testing::Test {
 protected:
  ControlRig rig{buttonLayout()};
  qint64 clock = 1700000000123;

  ButtonPress pressOf(const QString& id, bool editMode = false) {
    auto c = std::dynamic_pointer_cast<const ButtonComponent>(rig.component(id));
    EXPECT_TRUE(c) << id.toStdString();
    LayoutButtonInputs in = layoutButtonInputsFor(*rig.env, c, rig.pageComponents());
    in.isEditMode = editMode;
    return ButtonPress(in, rig.env->queueCommand, [this] { return clock; });
  }
  bool press(const QString& id) { return brelo::test::run(pressOf(id).press()); }
};

TEST_F(ButtonPressTest, GroupedMembersWriteTheirPositionAndSendTheResolvedTemplate) {
  EXPECT_TRUE(press("in2"));
  EXPECT_EQ(*rig.value("src"), "1");  // no own selection value: the position in the group
  ASSERT_EQ(rig.queued.size(), 1);
  const LayoutCommand& sent = *rig.queued[0].command;
  EXPECT_EQ(sent.payloadString.value_or(""), "IN2");
  EXPECT_EQ(sent.target.value_or(""), "127.0.0.8");  // the command has none: the group's
  EXPECT_EQ(sent.port.value_or(0), 4000);
  EXPECT_EQ(sent.name, "Resolved Command");
  EXPECT_EQ(sent.id, "in2_resolved_1700000000123");
  // The same millisecond gives the same id.
  EXPECT_TRUE(press("in2"));
  EXPECT_EQ(rig.queued[1].command->id, sent.id);
  // The first member is selected only while the variable holds its position.
  EXPECT_FALSE(pressOf("in1").isSelected());
  EXPECT_TRUE(pressOf("in2").isSelected());
}

TEST_F(ButtonPressTest, EmptyGroupTemplateTakesThePlainPathWithTheGroupsIndexMappings) {
  EXPECT_TRUE(press("pl1"));
  ASSERT_EQ(rig.queued.size(), 1);
  EXPECT_EQ(rig.queued[0].command->payloadString.value_or(""), "X0");
  // Its command has no target at all: the device address is the fallback.
  EXPECT_TRUE(rig.queued[0].command->hasExecutionTarget("127.0.0.1"));
}

struct OutcomeCase {
  const char* id;
  bool success;
  int queued;
};

TEST_F(ButtonPressTest, WhatEachKindOfBindingSendsAndHowItEnds) {
  const OutcomeCase cases[] = {
      {"pwr", true, 1},     // a plain command
      {"only", false, 0},   // only a variable: written, then grey
      {"mac", true, 0},     // a macro that ran
      {"gone", false, 0},   // a missing macro frames grey, not green
      {"blank", false, 0},  // an empty target does not fall back to the device
      {"rem", true, 1},     // remote needs no target
      {"orphan", false, 0}, // a group template alone sends nothing
  };
  for (const auto& c : cases) {
    rig.queued.clear();
    EXPECT_EQ(press(c.id), c.success) << c.id;
    EXPECT_EQ(rig.queued.size(), c.queued) << c.id;
  }
  EXPECT_EQ(*rig.value("src"), "macro");  // the macro ran after "only" wrote "hdmi"
}

TEST_F(ButtonPressTest, VariableOnlyButtonWritesItsSelectionValueBeforeFailing) {
  EXPECT_FALSE(press("only"));
  EXPECT_EQ(*rig.value("src"), "hdmi");
  EXPECT_TRUE(pressOf("only").isSelected());
}

TEST_F(ButtonPressTest, LiveVariablesFillTheCommandAndDriveTheActiveLook) {
  EXPECT_TRUE(pressOf("lvl").isActive());  // 3 equals "3" as a number
  EXPECT_TRUE(press("lvl"));
  EXPECT_EQ(rig.queued[0].command->payloadString.value_or(""), "L3");
  rig.env->variableManager->setVariableValue("lvl", Json(4));
  EXPECT_FALSE(pressOf("lvl").isActive());
}

TEST_F(ButtonPressTest, AFailedSendIsLoggedAndEndsGrey) {
  rig.reply = [](const LayoutCommand&) { return QStringLiteral("FAIL"); };
  DebugLog::clearRecent();
  EXPECT_FALSE(press("pwr"));
  EXPECT_TRUE(DebugLog::recent().join('\n').contains("Error executing command: Exception: device refused"));
}

TEST_F(ButtonPressTest, PressLogBlockNamesTheGroupAndThisButton) {
  const ButtonPress::Plan plan = pressOf("in2").plan();
  ASSERT_EQ(plan.kind, ButtonPress::Plan::Kind::send);
  const QStringList lines = plan.log.split('\n');
  ASSERT_GE(lines.size(), 8);
  EXPECT_EQ(lines[0], "=== Button Press ===");
  EXPECT_EQ(lines[1], "Button ID: in2 | Text: \"In 2\" | X: 110");
  EXPECT_EQ(lines[2], "Group: Inputs (g1)");
  EXPECT_TRUE(lines.contains("  [0]     in1 "));
  EXPECT_TRUE(lines.contains("  [1] >>> in2 (THIS BUTTON)"));
  EXPECT_TRUE(lines.contains("Command: Resolved Command (Protocol.tcp)"));
  EXPECT_TRUE(lines.contains("Target: 127.0.0.8:4000"));
  EXPECT_EQ(lines.last(), "Payload: \"IN2\"");
}

TEST_F(ButtonPressTest, RadioOptionResolvesItsIndexAndEditModeDoesNothing) {
  auto option = std::make_shared<ButtonComponent>("r_opt_2", QStringLiteral("Two"), 0, 0, 80, 40);
  option->commandId = "bare";
  LayoutButtonInputs in = layoutButtonInputsFor(*rig.env, option, rig.pageComponents());
  in.componentIndexValues = ComponentIndexValues{{"index", 2}};
  in.variable = rig.env->variable(QStringLiteral("src"));
  in.selectionValue = "two";
  EXPECT_TRUE(brelo::test::run(ButtonPress(in, rig.env->queueCommand).press()));
  EXPECT_EQ(rig.queued.last().command->payloadString.value_or(""), "X2");

  rig.queued.clear();
  EXPECT_FALSE(brelo::test::run(pressOf("only", /*editMode=*/true).press()));
  EXPECT_EQ(*rig.value("src"), "two");  // nothing written in edit mode
  EXPECT_TRUE(rig.queued.isEmpty());
}

}  // namespace
}  // namespace button_press_test
}  // namespace brelo::kx7::control_test
