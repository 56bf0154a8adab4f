#include <gtest/gtest.h>

#include <QSignalSpy>

#include "feature/devices/kx7/components/toggle_button_logic.h"
#include "feature/devices/kx7/components/toggles/toggle_rig.h"
#include "support/test_support.h"

namespace brelo::kx7::control_test {
namespace toggle_button_logic_test {

namespace {

// Toggles over two commands A and B, a command without a target and one
// with a custom-value placeholder.
Json tglLayout() {
  return J(R"({"version":"1.0.0","canvasWidth":400,"canvasHeight":300,
    "variables":[{"id":"pw","name":"Power","type":"string","value":"off"},
                 {"id":"mv","name":"Move","type":"string","value":""}],
    "commands":[{"id":"A","name":"A","type":"custom","protocol":"tcp","payload":"A","payloadString":"A","target":"127.0.0.1","port":23},
                {"id":"B","name":"B","type":"custom","protocol":"tcp","payload":"B","payloadString":"B","target":"127.0.0.1","port":24},
                {"id":"X","name":"X","type":"custom","protocol":"tcp","payload":"X","payloadString":"X","target":"","port":23},
                {"id":"M","name":"M","type":"custom","protocol":"tcp","payload":"Z{{zone}}","payloadString":"Z{{zone}}","target":"127.0.0.1","port":23}],
    "pages":[{"id":"p1","name":"Main","canvasWidth":400,"canvasHeight":300,"components":[
      {"type":"toggleButton","id":"pwr","x":0,"y":0,"width":120,"height":48,"stateLabels":["Off","On"],
       "stateValues":["off","on"],"commandIdsOnEdge":["A","B"],"variableId":"pw"},
      {"type":"toggleButton","id":"loc","x":0,"y":0,"width":120,"height":48,"stateLabels":["1","2","3"],
       "stateValues":["1","2","3"],"commandIdsOnEdge":["","unknown","M"],"customValueMappings":{"zone":"7"}},
      {"type":"toggleButton","id":"one","x":0,"y":0,"width":120,"height":48,"stateLabels":["Only"],
       "stateValues":["only"],"commandIdsOnEdge":["A"]},
      {"type":"toggleButton","id":"blind","x":0,"y":0,"width":120,"height":48,"stateLabels":["Off","On"],
       "stateValues":["off","on"],"commandIdsOnEdge":["X","B"],"variableId":"pw"},
      {"type":"toggleButton","id":"hold","x":0,"y":0,"width":120,"height":48,"stateLabels":["Idle","Moving"],
       "stateValues":["idle","moving"],"commandIdsOnEdge":["A","B"],"variableId":"mv","pressAndHold":true}
    ]}]})");
}

class ToggleButtonLogicTest : public ::testing::Test {
 protected:
  ControlRig rig{tglLayout()};

  std::unique_ptr<ToggleButtonLogic> make(const QString& id, QueueCommandFn queue = {}) {
    auto c = componentAs<ToggleButtonComponent>(rig, id);
    EXPECT_TRUE(c) << id.toStdString();
    QList<LayoutCommandPtr> edges;
    for (const auto& cid : c->commandIdsOnEdge) edges.append(rig.env->command(cid));
    ToggleInputs in;
    in.variable = rig.env->variable(c->variableId);
    in.deviceIp = rig.env->deviceIp;
    in.variableManager = rig.env->variableManager;
    return std::make_unique<ToggleButtonLogic>(c, edges, in, queue ? queue : rig.env->queueCommand);
  }
};

TEST_F(ToggleButtonLogicTest, TapSendsTheEdgeOfTheStateItLeavesThenMovesOn) {
  auto t = make("pwr");
  QSignalSpy frames(t.get(), &ToggleStateLogic::feedback);
  t->onTap();
  ASSERT_EQ(payloadsOf(rig), QStringList{"A"});
  EXPECT_EQ(rig.queued.first().command->port, 23);
  EXPECT_EQ(*rig.value("pw"), "on");
  EXPECT_EQ(t->shownLabel(), "On");
  t->onTap();  // leaving "on" sends B and wraps to "off"
  EXPECT_EQ(payloadsOf(rig), (QStringList{"A", "B"}));
  EXPECT_EQ(*rig.value("pw"), "off");
  ASSERT_EQ(frames.size(), 2);
  EXPECT_TRUE(frames.at(0).at(0).toBool());
  EXPECT_TRUE(frames.at(1).at(0).toBool());
}

TEST_F(ToggleButtonLogicTest, ActiveIndexComparesTrimmedTextOnly) {
  struct Case {
    const char* name;
    Json value;
    int index;
  } cases[] = {
      {"padded", Json(" on "), 1},
      {"no match", Json("standby"), 0},
      {"null", Json(nullptr), 0},
      {"number 1.0 is not \"1\"", Json(1.0), 0},
  };
  const QStringList states{"0", "on", "1"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(toggleActiveIndex(std::make_shared<Json>(c.value), states), c.index);
  }
  EXPECT_EQ(toggleActiveIndex(nullptr, states), 0);
  EXPECT_EQ(toggleActiveIndex(std::make_shared<Json>(1), states), 2);  // an int's text is "1"
}

TEST_F(ToggleButtonLogicTest, UnknownValueShowsTheFirstStateAndStepsFromIt) {
  rig.env->variableManager->setVariableValue("pw", Json("standby"));
  auto t = make("pwr");
  EXPECT_EQ(t->activeIndex(), 0);
  EXPECT_EQ(t->shownLabel(), "Off");
  t->onTap();
  EXPECT_EQ(payloadsOf(rig), QStringList{"A"});
  EXPECT_EQ(*rig.value("pw"), "on");
}

TEST_F(ToggleButtonLogicTest, LocalStateWithMissingEdgesAndPlaceholders) {
  auto t = make("loc");
  QSignalSpy changed(t.get(), &ToggleStateLogic::stateChanged);
  QSignalSpy frames(t.get(), &ToggleStateLogic::feedback);
  t->onTap();  // empty edge id: moves at once, sends nothing, no frame
  t->onTap();  // unknown edge id: the same
  EXPECT_TRUE(rig.queued.isEmpty());
  EXPECT_TRUE(frames.isEmpty());
  EXPECT_EQ(changed.size(), 2);
  EXPECT_EQ(t->activeIndex(), 2);
  t->onTap();  // leaving the last state sends its command, placeholder filled
  EXPECT_EQ(payloadsOf(rig), QStringList{"Z7"});
  EXPECT_EQ(t->activeIndex(), 0);
}

TEST_F(ToggleButtonLogicTest, SingleStateDoesNothing) {
  auto t = make("one");
  t->onTap();
  EXPECT_TRUE(rig.queued.isEmpty());
  EXPECT_EQ(t->activeIndex(), 0);
}

TEST_F(ToggleButtonLogicTest, NoTargetOrFailedSendKeepsTheStateAndFramesGrey) {
  {
    auto t = make("blind");
    QSignalSpy frames(t.get(), &ToggleStateLogic::feedback);
    t->onTap();
    EXPECT_TRUE(rig.queued.isEmpty());
    EXPECT_EQ(*rig.value("pw"), "off");
    ASSERT_EQ(frames.size(), 1);
    EXPECT_FALSE(frames.first().first().toBool());
  }
  {
    rig.reply = [](const LayoutCommand&) { return QStringLiteral("FAIL"); };
    auto t = make("pwr");
    QSignalSpy frames(t.get(), &ToggleStateLogic::feedback);
    t->onTap();
    EXPECT_EQ(payloadsOf(rig), QStringList{"A"});
    EXPECT_EQ(*rig.value("pw"), "off");
    ASSERT_EQ(frames.size(), 1);
    EXPECT_FALSE(frames.first().first().toBool());
  }
}

TEST_F(ToggleButtonLogicTest, StateWaitsForTheEdgeCommandAndIsNotWrittenAfterTheControlWent) {
  HeldQueue held;
  auto t = make("pwr", held.fn());
  t->onTap();
  t->onTap();  // computed from the unchanged state: the same edge again
  ASSERT_EQ(held.held.size(), 2);
  EXPECT_EQ(held.held.at(1)->payloadString, "A");
  EXPECT_EQ(*rig.value("pw"), "off");
  held.release();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return held.answered == 2; }));
  EXPECT_EQ(*rig.value("pw"), "on");

  // A control gone before its command answered leaves the variable alone.
  rig.env->variableManager->setVariableValue("pw", Json("off"));
  t->onTap();
  t.reset();
  held.release();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return held.answered == 3; }));
  EXPECT_EQ(*rig.value("pw"), "off");
}

TEST_F(ToggleButtonLogicTest, PressAndHoldSendsOnPressAndRelease) {
  auto t = make("hold");
  ASSERT_TRUE(t->usePressAndHold());
  QSignalSpy frames(t.get(), &ToggleStateLogic::feedback);
  t->onTap();  // taps do nothing in this mode
  EXPECT_TRUE(rig.queued.isEmpty());
  t->onHoldDown();
  EXPECT_EQ(*rig.value("mv"), "moving");
  t->onHoldDown();  // a second press while holding is ignored
  EXPECT_EQ(payloadsOf(rig), QStringList{"A"});
  t->onHoldUp();
  EXPECT_EQ(*rig.value("mv"), "idle");
  EXPECT_EQ(payloadsOf(rig), (QStringList{"A", "B"}));
  t->onHoldUp();  // not holding any more
  EXPECT_EQ(rig.queued.size(), 2);
  EXPECT_EQ(frames.size(), 2);

  // A failed command does not undo the state the press set.
  rig.reply = [](const LayoutCommand&) { return QStringLiteral("FAIL"); };
  t->onHoldDown();
  EXPECT_EQ(*rig.value("mv"), "moving");
  ASSERT_EQ(frames.size(), 3);
  EXPECT_FALSE(frames.last().first().toBool());
}

TEST_F(ToggleButtonLogicTest, ControlGoneWhileHeldSendsTheStopWithoutAFrame) {
  auto t = make("hold");
  t->onHoldDown();
  QSignalSpy frames(t.get(), &ToggleStateLogic::feedback);
  t.reset();
  EXPECT_EQ(payloadsOf(rig), (QStringList{"A", "B"}));
  EXPECT_EQ(*rig.value("mv"), "idle");
  EXPECT_TRUE(frames.isEmpty());
}

TEST_F(ToggleButtonLogicTest, HoldFlagWithThreeStatesCyclesLikeATap) {
  // Stored layouts cut such a toggle to two states; one built in code may not be.
  auto c = std::make_shared<ToggleButtonComponent>("h3", 0, 0, 100, 40, QStringList{"a", "b", "c"},
                                                   QStringList{"a", "b", "c"},
                                                   QList<std::optional<QString>>{"A", "B", "M"});
  c->pressAndHold = true;
  ToggleButtonLogic t(c, {rig.env->command("A"), rig.env->command("B"), nullptr}, ToggleInputs{},
                      rig.env->queueCommand);
  EXPECT_FALSE(t.usePressAndHold());
  t.onHoldDown();
  EXPECT_TRUE(rig.queued.isEmpty());
  t.onTap();
  EXPECT_EQ(payloadsOf(rig), QStringList{"A"});
  EXPECT_EQ(t.activeIndex(), 1);
}

TEST_F(ToggleButtonLogicTest, StateColoursFallBackToTheComponentsOwn) {
  auto c = std::make_shared<ToggleButtonComponent>("c", 0, 0, 100, 40, QStringList{"a", "b", "c"},
                                                   QStringList{"a", "b", "c"},
                                                   QList<std::optional<QString>>{std::nullopt, std::nullopt, std::nullopt});
  c->backgroundColor = 0xFF112233u;
  c->stateBackgroundArgb = {std::nullopt, qint64(0xFFAABBCC)};  // shorter than the states
  ToggleButtonLogic t(c, {}, ToggleInputs{}, rig.env->queueCommand);
  EXPECT_EQ(t.shownBackground(), Argb(0xFF112233u));
  t.setStateValue("b");
  EXPECT_EQ(t.shownBackground(), Argb(0xFFAABBCCu));
  t.setStateValue("c");
  EXPECT_EQ(t.shownBackground(), Argb(0xFF112233u));
  EXPECT_FALSE(t.shownForeground());
}

}  // namespace
}  // namespace toggle_button_logic_test
}  // namespace brelo::kx7::control_test
