#include <gtest/gtest.h>

#include <QSignalSpy>

#include "feature/devices/kx7/components/toggle_group_logic.h"
#include "feature/devices/kx7/components/toggles/toggle_rig.h"
#include "support/test_support.h"

namespace brelo::kx7::control_test {
namespace toggle_group_logic_test {

namespace {

Json tgrLayout() {
  return J(R"({"version":"1.0.0","canvasWidth":400,"canvasHeight":300,
    "variables":[{"id":"in","name":"Input","type":"string","value":"hdmi9"}],
    "commands":[{"id":"S0","name":"S0","type":"custom","protocol":"tcp","payload":"S0","payloadString":"S0","target":"127.0.0.1","port":23},
                {"id":"S1","name":"S1","type":"custom","protocol":"tcp","payload":"IN{{n}}","payloadString":"IN{{n}}","target":"127.0.0.1","port":23},
                {"id":"S2","name":"S2","type":"custom","protocol":"tcp","payload":"S2","payloadString":"S2","target":"","port":23}],
    "pages":[{"id":"p1","name":"Main","canvasWidth":400,"canvasHeight":300,"components":[
      {"type":"toggleGroup","id":"loc","x":0,"y":0,"width":240,"height":40,"labels":["1","2","3"],
       "stateValues":["0","1","2"],"selectCommandIds":["S0","S1",""],"customValueMappings":{"n":"4"}},
      {"type":"toggleGroup","id":"var","x":0,"y":0,"width":240,"height":40,"labels":["A","B","C"],
       "stateValues":["a","b","2"],"selectCommandIds":["S0","S1","S2"],"variableId":"in"}
    ]}]})");
}

class ToggleGroupLogicTest : public ::testing::Test {
 protected:
  ControlRig rig{tgrLayout()};

  std::unique_ptr<ToggleGroupLogic> make(const QString& id, bool editMode = false) {
    auto c = componentAs<ToggleGroupComponent>(rig, id);
    EXPECT_TRUE(c) << id.toStdString();
    QList<LayoutCommandPtr> commands;
    for (const auto& cid : c->selectCommandIds) commands.append(rig.env->command(cid));
    ToggleInputs in;
    in.variable = rig.env->variable(c->variableId);
    in.deviceIp = rig.env->deviceIp;
    in.variableManager = rig.env->variableManager;
    in.isEditMode = editMode;
    return std::make_unique<ToggleGroupLogic>(c, commands, in, rig.env->queueCommand);
  }
};

TEST_F(ToggleGroupLogicTest, LocalSelectionStartsAtTheFirstSegmentAndMovesAfterItsCommand) {
  auto g = make("loc");
  QSignalSpy frames(g.get(), &ToggleStateLogic::feedback);
  EXPECT_EQ(g->n(), 3);
  EXPECT_EQ(g->selectedIndex(), 0);
  g->onSegmentTapped(0);  // already selected: nothing
  EXPECT_TRUE(rig.queued.isEmpty());
  g->onSegmentTapped(1);
  EXPECT_EQ(payloadsOf(rig), QStringList{"IN4"});
  EXPECT_EQ(g->selectedIndex(), 1);
  ASSERT_EQ(frames.size(), 1);
  EXPECT_TRUE(frames.first().first().toBool());
  g->onSegmentTapped(2);  // no command: selected at once, no frame
  EXPECT_EQ(g->selectedIndex(), 2);
  EXPECT_EQ(rig.queued.size(), 1);
  EXPECT_EQ(frames.size(), 1);
}

TEST_F(ToggleGroupLogicTest, UnmatchedVariableShowsTheFirstSegment) {
  auto g = make("var");
  EXPECT_EQ(g->selectedIndex(), 0);
  g->onSegmentTapped(0);
  EXPECT_TRUE(rig.queued.isEmpty());
  g->onSegmentTapped(1);
  EXPECT_EQ(payloadsOf(rig), QStringList{"IN{{n}}"});  // no mapping for n: left as written
  EXPECT_EQ(*rig.value("in"), "b");
  rig.env->variableManager->setVariableValue("in", Json("2 "));  // trimmed before comparing
  EXPECT_EQ(g->selectedIndex(), 2);
}

TEST_F(ToggleGroupLogicTest, IgnoredTapsAndFailuresKeepTheSelection) {
  {
    auto g = make("var", true);
    g->onSegmentTapped(1);  // edit mode
    EXPECT_EQ(*rig.value("in"), "hdmi9");
  }
  auto g = make("var");
  QSignalSpy frames(g.get(), &ToggleStateLogic::feedback);
  g->onSegmentTapped(-1);
  g->onSegmentTapped(3);
  EXPECT_TRUE(frames.isEmpty());
  g->onSegmentTapped(2);  // its command has no target
  EXPECT_TRUE(rig.queued.isEmpty());
  EXPECT_EQ(*rig.value("in"), "hdmi9");
  rig.reply = [](const LayoutCommand&) { return QStringLiteral("FAIL"); };
  g->onSegmentTapped(1);
  EXPECT_EQ(rig.queued.size(), 1);
  EXPECT_EQ(*rig.value("in"), "hdmi9");
  ASSERT_EQ(frames.size(), 2);
  EXPECT_FALSE(frames.at(0).at(0).toBool());
  EXPECT_FALSE(frames.at(1).at(0).toBool());
}

TEST_F(ToggleGroupLogicTest, LastCommandToAnswerDecidesAndAGoneControlWritesNothing) {
  HeldQueue held;
  auto c = componentAs<ToggleGroupComponent>(rig, "var");
  ToggleInputs in;
  in.variable = rig.env->variable(c->variableId);
  in.deviceIp = rig.env->deviceIp;
  auto g = std::make_unique<ToggleGroupLogic>(
      c, QList<LayoutCommandPtr>{rig.env->command("S0"), rig.env->command("S1"), nullptr}, in, held.fn());
  rig.env->variableManager->setVariableValue("in", Json("2"));
  g->onSegmentTapped(1);
  g->onSegmentTapped(0);
  EXPECT_EQ(held.held.size(), 2);
  EXPECT_EQ(*rig.value("in"), "2");
  held.release();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return held.answered == 2; }));
  EXPECT_EQ(*rig.value("in"), "a");  // both answered in turn; the later tap's value stays
  g->onSegmentTapped(1);
  g.reset();
  held.release();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return held.answered == 3; }));
  EXPECT_EQ(*rig.value("in"), "a");
}

}  // namespace
}  // namespace toggle_group_logic_test
}  // namespace brelo::kx7::control_test
