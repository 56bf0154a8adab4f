#include <gtest/gtest.h>

#include <QCoroTimer>

#include "common/debug_log.h"
#include "common/command_errors.h"
#include "macro_test_rig.h"
#include "support/test_support.h"

namespace brelo::kx7::macro_test {
namespace macro_engine_test {

namespace {

class MacroEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { DebugLog::clearRecent(); }
  MacroRig rig;
};

TEST_F(MacroEngineTest, RunsCommandStepsInOrderAndWaitsForEachReply) {
  rig.addCommand("a", "A");
  rig.addCommand("b", "B", QStringLiteral("127.0.0.9"));
  rig.commands["b"]->port = 4001;
  rig.devicePort = 23;
  rig.addMacro(J(R"({"id":"m","steps":[{"commandId":"a"},{"commandId":"missing"},{"commandId":"b"}]})"));
  auto engine = rig.engine();
  // The missing command fails the run but the next step still runs.
  EXPECT_FALSE(rig.run(engine, "m"));
  ASSERT_EQ(rig.sentPayloads(), QStringList({"A", "B"}));
  EXPECT_EQ(rig.sent[0].deviceIp, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(rig.sent[0].port, 23);  // the device port when the command has none
  EXPECT_EQ(rig.sent[1].port, 4001);
  EXPECT_FALSE(engine->isMacroInProgress("m"));
}

TEST_F(MacroEngineTest, MissingDisabledAndCyclicMacros) {
  rig.addMacro(J(R"({"id":"off","enabled":false,"steps":[]})"));
  rig.addMacro(J(R"({"id":"self","steps":[{"macroId":"self"},{"setVariableId":"after","setVariableValue":1}]})"));
  rig.addMacro(J(R"({"id":"outer","steps":[{"macroId":"inner"}]})"));
  rig.addMacro(J(R"({"id":"inner","steps":[{"macroId":"outer"}]})"));
  rig.addVariable("after", VariableType::number, 0);
  auto engine = rig.engine();
  EXPECT_FALSE(rig.run(engine, "nope"));
  EXPECT_TRUE(DebugLog::contains("Macro nope not found or disabled"));
  EXPECT_FALSE(rig.run(engine, "off"));
  EXPECT_TRUE(DebugLog::contains("Macro off not found or disabled"));

  // The inner call fails, the outer run goes on with its next step.
  EXPECT_FALSE(rig.run(engine, "self"));
  EXPECT_TRUE(DebugLog::contains("MacroEngine: cycle detected at self"));
  EXPECT_EQ(*rig.store->getVariableValue("after"), 1);

  DebugLog::clearRecent();
  EXPECT_FALSE(rig.run(engine, "outer"));
  EXPECT_TRUE(DebugLog::contains("MacroEngine: cycle detected at outer"));
  EXPECT_FALSE(engine->isMacroInProgress("outer"));
  EXPECT_FALSE(engine->isMacroInProgress("inner"));
}

TEST_F(MacroEngineTest, DisableIfInProgressSkipsASecondStart) {
  rig.addCommand("a", "A");
  rig.addMacro(J(R"({"id":"m","disableIfInProgress":true,"steps":[{"commandId":"a"}]})"));
  rig.addMacro(J(R"({"id":"free","steps":[{"commandId":"a"}]})"));
  auto engine = rig.engine();
  rig.gate->close();
  std::optional<bool> first;
  auto firstRun = startRun(engine, "m", &first);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return rig.sent.size() == 1; }));
  EXPECT_TRUE(engine->isMacroInProgress("m"));
  EXPECT_TRUE(rig.run(engine, "m"));  // true at once, nothing sent
  EXPECT_TRUE(DebugLog::contains("Macro m already in progress, skipping"));
  EXPECT_EQ(rig.sent.size(), 1);

  // Without the flag the same macro may run twice at once.
  std::optional<bool> second;
  auto secondRun = startRun(engine, "free", &second);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return rig.sent.size() == 2; }));
  std::optional<bool> third;
  auto thirdRun = startRun(engine, "free", &third);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return rig.sent.size() == 3; }));

  rig.gate->open();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return first && second && third; }));
  EXPECT_TRUE(*first && *second && *third);
  EXPECT_FALSE(engine->isMacroInProgress("m"));
}

TEST_F(MacroEngineTest, Conditions) {
  rig.addCommand("a", "A");
  rig.addVariable("power", VariableType::string, "on");
  rig.addMacro(J(R"({"id":"m","variables":[{"id":"loc","name":"L","initialValue":3.0}],"steps":[
      {"condition":{"variableId":" power ","operator":"equals","value":"off"},"commandId":"a"},
      {"condition":{"variableId":"loc","operator":"equals","value":3},"setVariableId":"power","setVariableValue":"x"},
      {"condition":{"variableId":"ghost","operator":"equals","value":1},"commandId":"a"},
      {"commandId":"a"}]})"));
  auto engine = rig.engine();
  EXPECT_FALSE(rig.run(engine, "m"));
  // The false condition skipped its step only; the local condition held;
  // the unknown variable ended the list before the last step.
  EXPECT_TRUE(DebugLog::contains("Condition not met, skipping step"));
  EXPECT_TRUE(DebugLog::contains("Variable ghost not found"));
  EXPECT_EQ(*rig.store->getVariableValue("power"), "x");
  EXPECT_TRUE(rig.sent.isEmpty());
}

TEST_F(MacroEngineTest, UnknownConditionEndsOnlyTheInnerList) {
  rig.addCommand("a", "A");
  rig.addMacro(J(R"({"id":"inner","steps":[{"condition":{"variableId":"","operator":"equals","value":1}},
      {"commandId":"a"}]})"));
  rig.addMacro(J(R"({"id":"outer","steps":[{"macroId":"inner"},{"commandId":"a"}]})"));
  auto engine = rig.engine();
  EXPECT_FALSE(rig.run(engine, "outer"));
  EXPECT_EQ(rig.sentPayloads(), QStringList({"A"}));
}

TEST_F(MacroEngineTest, ForLoopCountsALocalLoopVariable) {
  rig.addVariable("seen", VariableType::list, Json::array());
  rig.addVariable("live", VariableType::string, "");
  rig.addMacro(J(R"({"id":"m","steps":[
      {"loopType":"for","loopCount":3,"loopStart":1,"loopStep":2,"loopVariableId":" i ",
       "bodySteps":[{"setVariableId":"last","setVariableOperation":"copy","setVariableSourceId":"i"},
                    {"setVariableId":"copies","setVariableOperation":"increment"}]},
      {"setVariableId":"live","setVariableOperation":"copy","setVariableSourceId":"i"},
      {"loopType":"for","loopCount":2,"loopVariableId":"live","bodySteps":[{"delayMs":0}]},
      {"setVariableId":"seen","setVariableOperation":"copy","setVariableSourceId":"last"}]})"));
  auto engine = rig.engine();
  EXPECT_TRUE(rig.run(engine, "m"));
  // The local counter was 1, 3, 5 inside the passes and 7 after the last.
  EXPECT_EQ(*rig.store->getVariableValue("seen"), J(R"(["5"])"));
  // A string live loop variable: its text "0" is no number, so start + step x j.
  EXPECT_EQ(*rig.store->getVariableValue("live"), "2");
}

TEST_F(MacroEngineTest, ForLoopFinalValueAndFailingBody) {
  rig.addCommand("a", "A");
  rig.addVariable("out", VariableType::number, 0);
  rig.addMacro(J(R"({"id":"m","steps":[
      {"loopType":"for","loopCount":3,"loopStart":1,"loopStep":2,"loopVariableId":"i",
       "bodySteps":[{"commandId":"missing"},{"commandId":"a"}]},
      {"setVariableId":"out","setVariableOperation":"copy","setVariableSourceId":"i"},
      {"loopType":"for","loopCount":0,"bodySteps":[{"commandId":"a"}]},
      {"loopType":"for","loopCount":2,"bodySteps":[]}]})"));
  auto engine = rig.engine();
  EXPECT_FALSE(rig.run(engine, "m"));  // the body failed each pass, the loop went on
  EXPECT_EQ(rig.sent.size(), 3);
  EXPECT_EQ(*rig.store->getVariableValue("out"), 7);
}

struct SetCase {
  const char* name;
  const char* step;
  Json before;        // initial value of the local "v"; null: no such local
  const char* after;  // "v" copied into a string variable (its text form)
  bool ok;
  const char* log;
};

TEST_F(MacroEngineTest, SetVariableOperationsOnLocals) {
  const std::vector<SetCase> cases = {
      {"set makes a whole real an int", R"({"setVariableId":"v","setVariableValue":2.0})", 1, "2", true, nullptr},
      {"set keeps a real", R"({"setVariableId":"v","setVariableValue":2.5})", 1, "2.5", true, nullptr},
      {"a text counts as 0", R"({"setVariableId":"v","setVariableOperation":"increment","setVariableValue":2})",
       "5", "2", true, nullptr},
      {"default step 1", R"({"setVariableId":"v","setVariableOperation":" Increment "})", 4, "5", true, nullptr},
      {"decrement", R"({"setVariableId":"v","setVariableOperation":"decrement","setVariableValue":0.5})", 4, "3.5",
       true, nullptr},
      {"creates a local", R"({"setVariableId":"v","setVariableOperation":"increment"})", nullptr, "1", true,
       nullptr},
      {"unknown operation acts as set",
       R"({"setVariableId":"v","setVariableOperation":"swap","setVariableValue":"z"})", 1, "z", true,
       R"(MacroEngine: setVariable step[0] unknown operation "swap" (dest=v); treating as set)"},
      {"copy without source", R"({"setVariableId":"v","setVariableOperation":"copy"})", 1, "1", false,
       "MacroEngine: setVariable step[0] copy missing setVariableSourceId (dest=v)"},
      {"copy of an unknown source",
       R"({"setVariableId":"v","setVariableOperation":"copy","setVariableSourceId":"q"})", 1, "1", false,
       R"(MacroEngine: setVariable step[0] unknown source "q" (tried layout then macro context; dest=v))"},
      {"blank destination", R"({"setVariableId":"  ","setVariableValue":1})", 1, "1", false,
       "MacroEngine: setVariable step[0] empty destination id"},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.name);
    DebugLog::clearRecent();
    MacroRig local;
    local.addVariable("result", VariableType::string, "");
    Json macro = J(R"({"id":"m","steps":[]})");
    if (!c.before.is_null()) {
      macro["variables"] = Json::array({Json{{"id", "v"}, {"name", "v"}, {"initialValue", c.before}}});
    }
    macro["steps"].push_back(Json::parse(c.step));
    macro["steps"].push_back(J(R"({"setVariableId":"result","setVariableOperation":"copy","setVariableSourceId":"v"})"));
    local.addMacro(macro);
    EXPECT_EQ(local.run(local.engine(), "m"), c.ok);
    EXPECT_EQ(*local.store->getVariableValue("result"), c.after);
    if (c.log) {
      EXPECT_TRUE(DebugLog::contains(c.log)) << DebugLog::recent().join('\n').toStdString();
    }
  }
}

TEST_F(MacroEngineTest, SetVariableWritesLiveVariablesCoercedAndLocalsExactly) {
  rig.addVariable("num", VariableType::number, 0);
  rig.addVariable("flag", VariableType::boolean, false);
  rig.addVariable("copyOfLocal", VariableType::string, "");
  rig.addMacro(J(R"({"id":"m","variables":[{"id":"loc","name":"L","initialValue":"5"}],"steps":[
      {"setVariableId":"num","setVariableValue":"2.5"},
      {"setVariableId":"num","setVariableOperation":"increment","setVariableValue":0.5},
      {"setVariableId":"flag","setVariableValue":"TRUE"},
      {"setVariableId":"loc","setVariableOperation":"increment","setVariableValue":2},
      {"setVariableId":"copyOfLocal","setVariableOperation":"copy","setVariableSourceId":"loc"}]})"));
  EXPECT_TRUE(rig.run(rig.engine(), "m"));
  EXPECT_EQ(*rig.store->getVariableValue("num"), 3);
  EXPECT_TRUE(rig.store->getVariableValue("num")->is_number_integer());
  EXPECT_EQ(*rig.store->getVariableValue("flag"), true);
  // "5" + 2 with the text counting as 0 gives 2.
  EXPECT_EQ(*rig.store->getVariableValue("copyOfLocal"), "2");
}

TEST_F(MacroEngineTest, PageJumps) {
  rig.pageExists = [](const QString& page) { return page == "p1"; };
  rig.addVariable("after", VariableType::number, 0);
  rig.addMacro(J(R"({"id":"m","steps":[{"stepType":"pageJump","targetPageId":" p1 "},
      {"stepType":"pageJump","targetPageId":"p2"},{"stepType":"pageJump","targetPageId":"  "},
      {"setVariableId":"after","setVariableValue":1}]})"));
  EXPECT_FALSE(rig.run(rig.engine(), "m"));
  EXPECT_EQ(rig.pageJumps, QStringList({"p1", "p2"}));
  EXPECT_TRUE(DebugLog::contains("MacroEngine: pageJump step missing targetPageId"));
  EXPECT_EQ(*rig.store->getVariableValue("after"), 1);
}

TEST_F(MacroEngineTest, TcpDialogStepsGoToTheRunnerAndFailuresAreLogged) {
  rig.addCommand("a", "A");
  rig.addMacro(J(R"({"id":"m","steps":[{"stepType":"tcpSend","commandId":"a","parameters":{"payload":"x"}},
      {"stepType":"tcpWaitFor","parameters":{"throw":true}},{"stepType":"tcpDelay"}]})"));
  EXPECT_FALSE(rig.run(rig.engine(), "m"));
  ASSERT_EQ(rig.dialogSteps.size(), 3);
  EXPECT_TRUE(rig.sent.isEmpty());  // a dialog step never reaches the queue
  EXPECT_TRUE(DebugLog::contains("Error executing TCP dialog step tcpWaitFor: Exception: dialog broke"));
}

TEST_F(MacroEngineTest, CommandPlaceholdersFromOverridesLocalsAndLiveVariables) {
  rig.addVariable("room", VariableType::string, "hall");
  rig.addVariable("vol", VariableType::number, 7);
  auto cmd = rig.addCommand("in", "IN {{ch}} {{out}} {{var:vol}} {{left}}", QStringLiteral("{{host}}"));
  cmd->httpAdvancedRequest = QStringLiteral("GET /{{out}}/{{var:room}}");
  rig.addMacro(J(R"({"id":"m","variables":[{"id":"o","name":"O","initialValue":4.0,"placeholderName":" out "},
      {"id":"h","name":"H","initialValue":"127.0.0.5","placeholderName":"host"}],
      "steps":[{"commandId":"in","placeholderOverrides":{"ch":{"type":"literal","value":2.0},
                "left":{"type":"layoutVar","variableId":"nope"}}}]})"));
  EXPECT_TRUE(rig.run(rig.engine(), "m"));
  ASSERT_EQ(rig.sent.size(), 1);
  const LayoutCommand& sent = *rig.sent[0].command;
  EXPECT_EQ(sent.payloadString, QStringLiteral("IN 2 4 7 "));
  EXPECT_EQ(sent.payload, LayoutCommand::stringToHex("IN 2 4 7 "));
  EXPECT_EQ(sent.httpAdvancedRequest, QStringLiteral("GET /4/hall"));
  EXPECT_EQ(sent.target, QStringLiteral("127.0.0.5"));
  // The stored command is never changed.
  EXPECT_EQ(cmd->payloadString, QStringLiteral("IN {{ch}} {{out}} {{var:vol}} {{left}}"));
}

TEST_F(MacroEngineTest, StepParametersOverrideCommandFieldsButPlaceholdersWin) {
  auto cmd = rig.addCommand("c", "P {{x}}");
  cmd->port = 10;
  rig.addMacro(J(R"({"id":"m","steps":[{"commandId":"c","parameters":{"port":"4002","payloadString":"ignored"},
      "placeholderOverrides":{"x":{"value":"y"}}},{"commandId":"c","parameters":{"target":"127.0.0.8"}}]})"));
  EXPECT_TRUE(rig.run(rig.engine(), "m"));
  ASSERT_EQ(rig.sent.size(), 2);
  EXPECT_EQ(rig.sent[0].command->payloadString, QStringLiteral("P y"));
  EXPECT_EQ(rig.sent[0].port, 4002);
  // No binding: the word placeholder stays as it is.
  EXPECT_EQ(rig.sent[1].command->payloadString, QStringLiteral("P {{x}}"));
  EXPECT_EQ(rig.sent[1].command->target, QStringLiteral("127.0.0.8"));
  EXPECT_EQ(rig.sent[1].port, 10);
}

TEST_F(MacroEngineTest, RepliesAreParsedIntoLiveVariablesAndFailuresLogged) {
  rig.addCommand("q", "Q");
  rig.addCommand("bad", "BAD");
  rig.addVariable("power", VariableType::string, "");
  rig.addVariable("level", VariableType::number, 0);
  rig.reply = [](const LayoutCommand& c) -> QString {
    if (c.id == "bad") throw CommandError(QStringLiteral("TCP command failed: boom"));
    return QStringLiteral(R"({"status":{"power":"on","level":"42"}})");
  };
  rig.addMacro(J(R"({"id":"m","variables":[{"id":"loc","name":"L"}],"steps":[
      {"commandId":"bad"},
      {"commandId":"q","responseParsingRules":{"power":{"jsonPath":"status.power"},
        "level":{"pattern":"\"level\":\"(\\d+)\""},"loc":{"jsonPath":"status.power"}}}]})"));
  EXPECT_FALSE(rig.run(rig.engine(), "m"));
  EXPECT_TRUE(DebugLog::contains("Error executing command bad: Exception: TCP command failed: boom"));
  EXPECT_EQ(*rig.store->getVariableValue("power"), "on");
  EXPECT_EQ(*rig.store->getVariableValue("level"), 42);
}

TEST_F(MacroEngineTest, InvalidateDuringADelayStopsTheRun) {
  rig.addCommand("a", "A");
  rig.addMacro(J(R"({"id":"m","steps":[{"delayMs":30},{"commandId":"a"}]})"));
  auto engine = rig.engine();
  std::optional<bool> result;
  auto running = startRun(engine, "m", &result);
  engine->invalidate();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(*result);
  EXPECT_TRUE(rig.sent.isEmpty());
  EXPECT_FALSE(engine->isMacroInProgress("m"));
  EXPECT_FALSE(rig.run(engine, "m"));  // no way back
}

TEST_F(MacroEngineTest, ACommandInFlightIsSentButTheRunEndsWhenInvalidatedAndTheOwnerLetsGo) {
  rig.addCommand("a", "A");
  rig.addVariable("v", VariableType::string, "");
  rig.addMacro(J(R"J({"id":"m","steps":[{"commandId":"a","responseParsingRules":{"v":{"pattern":"(.+)"}}},
      {"commandId":"a"}]})J"));
  auto engine = rig.engine();
  rig.gate->close();
  std::optional<bool> result;
  auto running = startRun(engine, "m", &result);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return rig.sent.size() == 1; }));
  engine->invalidate();
  engine.reset();  // the running macro keeps its engine
  rig.gate->open();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(*result);
  EXPECT_EQ(rig.sent.size(), 1);
  EXPECT_EQ(*rig.store->getVariableValue("v"), "");  // no parsing after invalidation
}

}  // namespace
}  // namespace macro_engine_test
}  // namespace brelo::kx7::macro_test
