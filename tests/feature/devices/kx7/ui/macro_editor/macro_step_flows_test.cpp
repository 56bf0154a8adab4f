// What the step list shows of each step, which dialog each step opens from
// each place, and the steps that replace edited ones: nothing the dialog
// does not show is lost, and a step's command edit stays in the step.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "feature/devices/kx7/pages/macro_editor_state.h"
#include "feature/devices/kx7/pages/macro_step_flows.h"
#include "feature/devices/kx7/pages/macro_step_titles.h"

namespace brelo::kx7::test {
namespace macro_step_flows_test {

namespace {

MacroStepPtr step(const char* json) { return MacroStep::fromJson(Json::parse(json)); }

class MacroStepFlows : public ::testing::Test {
 protected:
  void SetUp() override {
    layout->commands->push_back(LayoutCommand::fromJson(Json::parse(
        R"({"id":"c1","name":"Power","type":"custom","protocol":"tcp","payload":"50","payloadString":"P",
            "target":"127.0.0.1","port":9000})")));
    layout->macros->push_back(LayoutMacro::fromJson(Json::parse(R"({"id":"m1","name":"Scene"})")));
    layout->variables->push_back(
        std::make_shared<LayoutVariable>("lv", "Level", VariableType::number, std::make_shared<Json>(0)));
    layout->pages->first()->name = QStringLiteral("Lobby");
    state = std::make_unique<MacroEditorState>(nullptr, layout.get());
    state->addMacroVariable();
    state->variables.first()->id = QStringLiteral("mv");
    state->variables.first()->name = QStringLiteral("i");
  }
  std::unique_ptr<LayoutModel> layout = LayoutModel::empty();
  std::unique_ptr<MacroEditorState> state;
};

TEST_F(MacroStepFlows, StepTilesNameEachKindAndTheirFallbacks) {
  const QString page = layout->pages->first()->id;
  const std::string jump = R"({"stepType":"pageJump","targetPageId":")" + page.toStdString() + R"("})";
  const struct {
    std::string json;
    StepIcon icon;
    const char* title;
    const char* subtitle;  // nullptr: none
    const char* bodyTitle;
  } cases[] = {
      {R"({"stepType":"tcpWaitFor","parameters":{"pattern":"ok>","target":"10.0.0.5","port":23}})", StepIcon::terminal,
       "TCP wait: ok>", "10.0.0.5:23", "TCP wait: ok>"},
      {R"({"stepType":"tcpWaitFor"})", StepIcon::terminal, "TCP wait: (pattern)", nullptr, "TCP wait: ?"},
      {R"({"stepType":"tcpSend","commandId":"c1"})", StepIcon::send, "TCP send: Power", nullptr, "TCP send (cmd)"},
      {R"({"stepType":"tcpSend","commandId":"gone"})", StepIcon::send, "TCP send: gone", nullptr, "TCP send (cmd)"},
      {R"({"stepType":"tcpSend"})", StepIcon::send, "TCP send: (payload)", nullptr, "TCP send"},
      {R"({"stepType":"tcpCapture","parameters":{"captureVariableId":"lv"}})", StepIcon::clipboard,
       "TCP capture → Level", nullptr, "TCP capture"},
      {R"({"stepType":"tcpCapture","parameters":{"captureVariableId":"old"}})", StepIcon::clipboard,
       "TCP capture → old", nullptr, "TCP capture"},
      {R"({"stepType":"tcpDelay"})", StepIcon::hourglass, "TCP delay 0ms", nullptr, "TCP delay 0ms"},
      {R"({"setVariableId":"lv","setVariableOperation":"INCREMENT"})", StepIcon::sliders, "Set layout:Level += 1",
       nullptr, "Set layout:Level += 1"},
      {jump, StepIcon::openInNew, "Go to page: Lobby", nullptr, "Go to page: Lobby"},
      {R"({"stepType":"pageJump"})", StepIcon::openInNew, "Go to page: ?", nullptr, "Go to page: ?"},
      {R"({"delayMs":250})", StepIcon::timer, "Wait 250ms", nullptr, "Wait 250ms"},
      {R"({"delayMs":0})", StepIcon::play, "Select Command", nullptr, "Select command"},
      {R"({"commandId":"gone","parameters":{"port":8080}})", StepIcon::play, "Select Command", "Override: :8080",
       "Select command"},
      {R"({"commandId":"c1","parameters":{"target":"10.0.0.5"}})", StepIcon::play, "Power", "Override: 10.0.0.5",
       "Power"},
      {R"({"macroId":"m1"})", StepIcon::tree, "Run Macro: Scene", nullptr, "Macro: Scene"},
      {R"({"macroId":"x"})", StepIcon::tree, "Run Macro: (select macro)", nullptr, "Macro"},
      {R"({"macroId":""})", StepIcon::play, "Select Command", nullptr, "Select command"},
      {R"({"loopType":"for","loopCount":3})", StepIcon::play, "Select Command", nullptr, "For loop: 3 times"},
  };
  for (const auto& c : cases) {
    const MacroStepPtr s = MacroStep::fromJson(Json::parse(c.json));
    const StepTileText t = stepTileText(*state, *s);
    EXPECT_EQ(t.title, QString::fromUtf8(c.title)) << c.json;
    EXPECT_EQ(t.subtitle, c.subtitle ? std::optional(QString::fromUtf8(c.subtitle)) : std::nullopt) << c.json;
    EXPECT_EQ(t.icon, c.icon) << c.json;
    EXPECT_EQ(bodyStepTileText(*state, *s).title, QString::fromUtf8(c.bodyTitle)) << c.json;
    EXPECT_EQ(bodyStepTileText(*state, *s).subtitle, std::nullopt) << c.json;
  }
}

TEST_F(MacroStepFlows, LoopHeadersAndDialogRowsCountWhatTheLoopHolds) {
  const MacroStepPtr bare = step(R"({"loopType":"for"})");
  EXPECT_EQ(forLoopHeaderTitle(*state, *bare), QString("For loop: 0 times (?)"));
  EXPECT_EQ(forLoopHeaderSubtitle(*bare), QString("0 step(s) — tap to select; chevron expands body"));
  const MacroStepPtr full = step(R"({"loopType":"for","loopCount":4,"loopVariableId":"mv","bodySteps":[{},{}]})");
  EXPECT_EQ(forLoopHeaderTitle(*state, *full), QString("For loop: 4 times (macro:i)"));
  EXPECT_EQ(forLoopHeaderSubtitle(*full).left(2), QString("2 "));

  const struct {
    const char* json;
    const char* title;
  } rows[] = {{"{}", "Select step"},
              {R"({"macroId":""})", "Select step"},
              {R"({"commandId":"c1"})", "Command: Power"},
              {R"({"commandId":"gone"})", "Command"},
              {R"({"macroId":"m1"})", "Macro: Scene"},
              {R"({"stepType":"tcpSend","commandId":"c1"})", "TCP send"},
              {R"({"loopType":"for","loopCount":2})", "For loop: 2 times"},
              {R"({"delayMs":5})", "Wait 5ms"}};
  for (const auto& r : rows)
    EXPECT_EQ(forLoopDialogBodyTitle(*state, *step(r.json)), QString::fromUtf8(r.title)) << r.json;
}

TEST_F(MacroStepFlows, EachPlaceOpensTheEditorItsStepCallsFor) {
  const struct {
    const char* json;
    StepEditor topLevel, loopBody, forLoopDialog;
  } cases[] = {
      {"{}", StepEditor::command, StepEditor::chooser, StepEditor::bodyChooser},
      {R"({"delayMs":0})", StepEditor::command, StepEditor::chooser, StepEditor::bodyChooser},
      {R"({"delayMs":10})", StepEditor::wait, StepEditor::wait, StepEditor::wait},
      {R"({"macroId":""})", StepEditor::nestedMacro, StepEditor::nestedMacro, StepEditor::nestedMacro},
      {R"({"setVariableId":"lv","setVariableOperation":"set"})", StepEditor::setVariable, StepEditor::setVariable,
       StepEditor::setVariable},
      {R"({"stepType":"pageJump"})", StepEditor::pageJump, StepEditor::pageJump, StepEditor::pageJump},
      {R"({"loopType":"for"})", StepEditor::command, StepEditor::forLoop, StepEditor::forLoop},
      {R"({"commandId":"c1"})", StepEditor::command, StepEditor::commandEditor, StepEditor::commandEditor},
      {R"({"commandId":"gone"})", StepEditor::command, StepEditor::command, StepEditor::command},
      // TCP dialog steps open their own dialogs wherever they are edited.
      {R"({"stepType":"tcpSend","commandId":"c1"})", StepEditor::tcpSend, StepEditor::tcpSend, StepEditor::tcpSend},
      {R"({"stepType":"tcpWaitFor"})", StepEditor::tcpWaitFor, StepEditor::tcpWaitFor, StepEditor::tcpWaitFor},
      {R"({"stepType":"tcpCapture"})", StepEditor::tcpCapture, StepEditor::tcpCapture, StepEditor::tcpCapture},
      {R"({"stepType":"tcpDelay","delayMs":5})", StepEditor::tcpDelay, StepEditor::tcpDelay, StepEditor::tcpDelay},
  };
  for (const auto& c : cases) {
    const MacroStepPtr s = step(c.json);
    EXPECT_EQ(editorForStep(*s, StepEditPlace::topLevel, layout.get()), c.topLevel) << c.json;
    EXPECT_EQ(editorForStep(*s, StepEditPlace::loopBody, layout.get()), c.loopBody) << c.json;
    EXPECT_EQ(editorForStep(*s, StepEditPlace::forLoopDialog, layout.get()), c.forLoopDialog) << c.json;
  }
  EXPECT_EQ(chooserEntries(true).size(), 10);
  EXPECT_FALSE(chooserEntries(false).contains(ChooserEntry::tcpSend));
}

TEST_F(MacroStepFlows, ReplacementsKeepTheConditionRulesAndHiddenParameters) {
  const char* extras = R"("condition":{"variableId":"lv","operator":"equals","value":1},"responseParsingRules":{"r":1})";
  auto with = [&](const std::string& fields) { return step(("{" + fields + "," + extras + "}").c_str()); };

  const MacroStepPtr wait = with(R"("delayMs":10,"parameters":{"note":"x"})");
  const MacroStepPtr waited = step_replacement::wait(*wait, 20);
  const MacroStepPtr cmd = with(R"("commandId":"c1","parameters":{"target":"a","port":1,"payload":"X"})");
  CommandStepForm::Result result;
  result.commandId = QStringLiteral("c1");
  result.port = 2;
  const MacroStepPtr commanded = step_replacement::command(*cmd, result);
  const MacroStepPtr tcp = with(R"("stepType":"tcpWaitFor","parameters":{"pattern":"a","target":"h","stripAnsi":true})");
  TcpWaitForStepForm form(tcp->parameters);
  form.targetText.clear();
  const MacroStepPtr waitedFor = step_replacement::tcpWaitFor(*tcp, form.parameters());

  for (const MacroStepPtr& r : {waited, commanded, waitedFor}) {
    ASSERT_TRUE(r->condition);
    EXPECT_EQ(r->condition->variableId, QString("lv"));
    ASSERT_TRUE(r->responseParsingRules);
    EXPECT_EQ(r->responseParsingRules->dump(), R"({"r":1})");
  }
  EXPECT_EQ(waited->parameters->dump(), R"({"note":"x"})");
  EXPECT_EQ(commanded->parameters->dump(), R"({"payload":"X","port":2})");
  EXPECT_EQ(waitedFor->parameters->dump(), R"({"pattern":"a","timeoutMs":10000,"stripAnsi":true})")
      << "the cleared target goes, the runner option stays";

  // An inline payload replaces a command given as parameter too.
  const MacroStepPtr send = step(R"({"stepType":"tcpSend","parameters":{"commandId":"c1","responseWaitMs":0}})");
  const MacroStepPtr sent = step_replacement::tcpSend(*send, std::nullopt, Json::parse(R"({"payload":"hi"})"));
  EXPECT_EQ(sent->parameters->dump(), R"({"payload":"hi","responseWaitMs":0})");
  EXPECT_EQ(sent->commandId, std::nullopt);

  const MacroStepPtr only = step(R"({"commandId":"c1","parameters":{"target":"a","port":1}})");
  EXPECT_EQ(step_replacement::command(*only, {QStringLiteral("c1"), std::nullopt, std::nullopt, nullptr})->parameters,
            nullptr);
}

TEST_F(MacroStepFlows, TheCommandEditorsChangesBecomeTheStepsOverridesOnly) {
  const LayoutCommandPtr library = layout->commands->first();
  const MacroStepPtr s = step(R"({"commandId":"c1","parameters":{"port":9100,"note":"mine"},
                                  "placeholderOverrides":{"x":{"type":"literal","value":"1"}}})");
  const LayoutCommandPtr opened = commandForEditor(*s, layout.get());
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->port, 9100) << "the editor opens with the step's overrides";
  EXPECT_EQ(library->port, 9000);

  LayoutCommandPtr saved = std::make_shared<LayoutCommand>(*opened);
  saved->port = 9000;  // back to the library's
  saved->target = QStringLiteral("127.0.0.2");
  saved->name = QStringLiteral("Renamed");
  const MacroStepPtr r = step_replacement::fromCommandEditor(*s, *library, *saved);
  EXPECT_EQ(r->commandId, QString("c1"));
  EXPECT_EQ(r->parameters->dump(), R"({"target":"127.0.0.2","note":"mine"})");
  EXPECT_EQ(r->placeholderOverrides, s->placeholderOverrides);
  const MacroStepPtr unchanged = step_replacement::fromCommandEditor(*step(R"({"commandId":"c1"})"), *library, *library);
  EXPECT_EQ(unchanged->parameters, nullptr);

  // The editor's update of a group that shares the command lands in its own list.
  auto group = std::make_shared<ButtonGroup>("g1", "Group", std::make_shared<QStringList>(), "P", nullptr, nullptr,
                                             Protocol::tcp, QStringLiteral("c1"));
  layout->buttonGroups->push_back(group);
  std::shared_ptr<LayoutModel> shared(LayoutModel::empty());
  shared->commands = layout->commands;
  shared->buttonGroups = layout->buttonGroups;
  const auto view = layoutForStepCommandEditor(shared);
  EXPECT_EQ(view->commands, shared->commands);
  (*view->buttonGroups)[0] = std::make_shared<ButtonGroup>("g1", "Group", std::make_shared<QStringList>(), "CHANGED",
                                                           nullptr, nullptr, Protocol::tcp, QStringLiteral("c1"));
  view->buttonGroups->first()->target = QStringLiteral("elsewhere");
  EXPECT_EQ(shared->buttonGroups->first(), group);
  EXPECT_EQ(group->commandTemplate, QString("P"));
  EXPECT_EQ(group->target, std::nullopt);
}

TEST_F(MacroStepFlows, NestedMacroChoicesLeaveOutTheMacroBeingEdited) {
  layout->macros->push_back(LayoutMacro::fromJson(Json::parse(R"({"id":"me","name":"Me"})")));
  QStringList ids;
  for (const LayoutMacroPtr& m : offeredMacros(layout.get(), QStringLiteral("me"))) ids << m->id;
  EXPECT_EQ(ids, QStringList{"m1"});
}

}  // namespace
}  // namespace macro_step_flows_test
}  // namespace brelo::kx7::test
