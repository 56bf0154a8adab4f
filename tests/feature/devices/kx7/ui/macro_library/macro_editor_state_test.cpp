// The macro editor's working state: new-macro defaults, inserting after the
// selected step, moves and removals that the selection and the open loop
// follow, loop bodies, macro variables, titles and the macro built on Save.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "feature/devices/kx7/pages/macro_editor_state.h"

namespace brelo::kx7::test {
namespace macro_editor_state_test {

namespace {

MacroStepPtr wait(qint64 ms) {
  auto s = std::make_shared<MacroStep>();
  s->delayMs = ms;
  return s;
}

QList<qint64> delays(const MacroStepList& steps) {
  QList<qint64> out;
  for (const MacroStepPtr& s : steps) out << s->delayMs.value_or(-1);
  return out;
}

class MacroEditor : public ::testing::Test {
 protected:
  std::unique_ptr<LayoutModel> layout = LayoutModel::empty();
};

TEST_F(MacroEditor, ANewMacroStartsWithItsDefaultsAndKeepsItsOpeningId) {
  MacroEditorState s(nullptr, layout.get());
  EXPECT_EQ(s.title(), QString("New Macro"));
  EXPECT_EQ(s.nameText, QString("New Macro"));
  EXPECT_EQ(s.trigger, MacroTrigger::manual);
  EXPECT_TRUE(s.enabled);
  EXPECT_FALSE(s.showOverlay);
  EXPECT_FALSE(s.disableIfInProgress);
  EXPECT_TRUE(s.steps.isEmpty());
  const QString id = s.id();
  EXPECT_EQ(s.save()->id, id);
  s.setTrigger(MacroTrigger::timer);
  EXPECT_TRUE(s.disableIfInProgress) << "a new timer macro";
  s.setTrigger(MacroTrigger::manual);
  EXPECT_TRUE(s.disableIfInProgress) << "not switched off again";

  LayoutMacro existing;
  existing.id = "m";
  existing.name = "M";
  MacroEditorState e(&existing, layout.get());
  e.setTrigger(MacroTrigger::timer);
  EXPECT_FALSE(e.disableIfInProgress) << "an existing macro keeps its flag";
  EXPECT_EQ(e.title(), QString("Edit Macro"));
}

TEST_F(MacroEditor, StepsInsertAfterTheSelectedOneInReverseOrder) {
  MacroEditorState s(nullptr, layout.get());
  s.steps = {wait(1), wait(2), wait(3)};
  s.selectStep(1);
  EXPECT_EQ(s.hintText(), QString("Selected step 2: new steps insert after it. Tap again to clear."));
  EXPECT_EQ(s.addMenuLabel(), QString("Insert After"));
  s.addStep(MacroStepType::wait);  // A
  s.steps[2]->delayMs = 100;
  s.addStep(MacroStepType::wait);  // B
  s.steps[2]->delayMs = 200;
  EXPECT_EQ(delays(s.steps), (QList<qint64>{1, 2, 200, 100, 3}));
  s.selectStep(1);
  EXPECT_FALSE(s.selectedIndex) << "tapping again clears";
  EXPECT_EQ(s.addMenuLabel(), QString("Add Step"));
  s.addStep(MacroStepType::wait);
  EXPECT_EQ(s.steps.size(), 6);
  EXPECT_EQ(s.steps.last()->delayMs, 1000);
}

TEST_F(MacroEditor, TheSelectionAndTheOpenLoopFollowMovesAndRemovals) {
  MacroEditorState s(nullptr, layout.get());
  s.steps = {wait(0), wait(1), wait(2), wait(3)};
  const struct {
    int selected;
    int from;
    int slot;
    int expect;
  } moves[] = {{1, 1, 4, 3}, {1, 0, 3, 0}, {1, 3, 0, 2}, {1, 2, 3, 1}, {2, 0, 4, 1}};
  for (const auto& m : moves) {
    s.steps = {wait(0), wait(1), wait(2), wait(3)};
    s.selectedIndex = m.selected;
    s.moveStep(m.from, m.slot);
    EXPECT_EQ(s.selectedIndex, m.expect) << m.from << "->" << m.slot;
  }
  s.steps = {wait(0), wait(1), wait(2), wait(3)};
  s.moveStep(0, 4);
  EXPECT_EQ(delays(s.steps), (QList<qint64>{1, 2, 3, 0}));
  s.selectedIndex = 2;
  s.expandedLoopIndex = 1;
  s.removeStep(0);
  EXPECT_EQ(s.selectedIndex, 1);
  EXPECT_EQ(s.expandedLoopIndex, 0);
  s.removeStep(1);
  EXPECT_FALSE(s.selectedIndex);
  s.duplicateStep(7);  // outside: nothing
  EXPECT_EQ(s.steps.size(), 2);
}

TEST_F(MacroEditor, NewStepsOfEveryType) {
  MacroEditorState bare(nullptr, nullptr);
  EXPECT_TRUE(MacroEditorState::isEmptyStep(*bare.newStepOfType(MacroStepType::command)));
  const MacroStepPtr nested = bare.newStepOfType(MacroStepType::nestedMacro);
  EXPECT_EQ(nested->macroId, QString());
  EXPECT_FALSE(MacroEditorState::isEmptyStep(*nested)) << "an empty macro id counts as present";
  const MacroStepPtr loop = bare.newStepOfType(MacroStepType::forLoop);
  EXPECT_FALSE(loop->loopVariableId);
  EXPECT_EQ(loop->loopCount, 8);
  EXPECT_EQ(loop->loopStart, 0);
  EXPECT_EQ(loop->loopStep, 1);
  EXPECT_TRUE(loop->bodySteps && loop->bodySteps->isEmpty());
  EXPECT_FALSE(bare.newStepOfType(MacroStepType::pageJump)->targetPageId) << "no pages";
  EXPECT_FALSE(bare.newStepOfType(MacroStepType::setVariable)->setVariableId) << "no variables at all";
  bare.addMacroVariable();
  EXPECT_EQ(bare.newStepOfType(MacroStepType::setVariable)->setVariableId, bare.variables.first()->id);

  layout->variables->push_back(std::make_shared<LayoutVariable>("lv1", "Volume", VariableType::number, nullptr));
  MacroEditorState s(nullptr, layout.get());
  s.addMacroVariable();
  EXPECT_EQ(s.newStepOfType(MacroStepType::setVariable)->setVariableId, QString("lv1")) << "layout variables first";
  EXPECT_EQ(s.newStepOfType(MacroStepType::pageJump)->targetPageId, layout->pages->first()->id);
  EXPECT_EQ(s.newStepOfType(MacroStepType::forLoop)->loopVariableId, s.variables.first()->id);
}

TEST_F(MacroEditor, LoopBodiesChangeOnACopyAndDuplicatesOwnTheirBodies) {
  MacroEditorState s(nullptr, layout.get());
  s.addStep(MacroStepType::forLoop);
  const MacroStepPtr before = s.steps[0];
  s.addBodyStep(0);
  EXPECT_NE(s.steps[0], before) << "a new loop step";
  EXPECT_TRUE(before->bodySteps->isEmpty()) << "the old body untouched";
  s.replaceBodyStep(0, 0, wait(5));
  s.addBodyStep(0);
  s.duplicateBodyStep(0, 0);
  EXPECT_EQ(delays(*s.steps[0]->bodySteps), (QList<qint64>{5, 5, -1}));
  s.moveBodyStep(0, 2, 0);
  EXPECT_EQ(delays(*s.steps[0]->bodySteps), (QList<qint64>{-1, 5, 5}));

  s.duplicateStep(0);
  s.replaceBodyStep(1, 0, wait(9));
  EXPECT_EQ(s.steps[0]->bodySteps->at(0)->delayMs, std::nullopt) << "the original loop's body";
  for (int i = 0; i < 3; ++i) s.removeBodyStep(0, 0);
  ASSERT_TRUE(s.steps[0]->bodySteps);
  EXPECT_TRUE(s.steps[0]->bodySteps->isEmpty());

  s.updateForLoopParams(0, 4, std::nullopt, 2, QStringLiteral("v"));
  EXPECT_EQ(s.steps[0]->loopCount, 4);
  EXPECT_EQ(s.steps[0]->loopStart, 0);
  EXPECT_EQ(s.steps[0]->loopStep, 2);
  s.steps.push_back(wait(1));
  s.updateForLoopParams(2, 99, 99, 99, std::nullopt);
  EXPECT_FALSE(s.steps[2]->loopCount) << "not a loop";
}

TEST_F(MacroEditor, MacroVariablesAndTheirEditDialog) {
  MacroEditorState s(nullptr, layout.get());
  s.addMacroVariable();
  s.addMacroVariable();
  EXPECT_EQ(s.variables[1]->name, QString("var_2"));
  EXPECT_EQ(MacroEditorState::variableSubtitle(*s.variables[0]), QString("Initial: 0"));
  const struct {
    const char* initial;
    Json stored;
  } values[] = {{"42", 42}, {" 42 ", 42}, {"4.2", "4.2"}, {"on", "on"}, {"  ", ""}};
  for (const auto& v : values) {
    const MacroVariablePtr edited =
        MacroEditorState::editedVariable(*s.variables[0], "  ", QString::fromLatin1(v.initial), " rowIndex ");
    EXPECT_EQ(*edited->initialValue, v.stored) << v.initial;
    EXPECT_EQ(edited->name, QString("var_1")) << "a blank name keeps the old one";
    EXPECT_EQ(edited->placeholderName, QString("rowIndex"));
    EXPECT_EQ(edited->id, s.variables[0]->id);
  }
  s.updateMacroVariable(0, MacroEditorState::editedVariable(*s.variables[0], "count", "3", "rowIndex"));
  EXPECT_EQ(MacroEditorState::variableSubtitle(*s.variables[0]), QString("Initial: 3  → {{rowIndex}}"));
  s.removeMacroVariable(0);
  EXPECT_EQ(s.variables.size(), 1);
}

TEST_F(MacroEditor, SetVariableTitlesNameTheirScope) {
  layout->variables->push_back(std::make_shared<LayoutVariable>("lv1", "Volume", VariableType::number, nullptr));
  MacroEditorState s(nullptr, layout.get());
  s.addMacroVariable();
  s.variables[0]->id = "mv1";
  auto step = [](const char* id, const char* op, Json value, const char* source = nullptr) {
    MacroStep st;
    if (id) st.setVariableId = QString::fromLatin1(id);
    if (op) st.setVariableOperation = QString::fromLatin1(op);
    if (!value.is_null()) st.setVariableValue = std::make_shared<Json>(value);
    if (source) st.setVariableSourceId = QString::fromLatin1(source);
    return st;
  };
  EXPECT_EQ(s.setVariableStepTitle(step("lv1", "set", 5)), QString("Set layout:Volume = 5"));
  EXPECT_EQ(s.setVariableStepTitle(step("mv1", "INCREMENT", nullptr)), QString("Set macro:var_1 += 1"));
  EXPECT_EQ(s.setVariableStepTitle(step("gone", "decrement", 2)), QString("Set gone -= 2"));
  EXPECT_EQ(s.setVariableStepTitle(step(nullptr, nullptr, "x")), QString("Set ? = x"));
  EXPECT_EQ(s.setVariableStepTitle(step("lv1", "copy", nullptr, "mv1")), QString("Copy macro:var_1 → layout:Volume"));
}

TEST_F(MacroEditor, CommandStepParametersKeepOtherOverridesAndTakeTheLastTarget) {
  const JsonPtr existing = std::make_shared<Json>(Json{{"target", "a"}, {"x", 1}, {"port", 23}});
  EXPECT_EQ(*MacroEditorState::mergeCommandStepParams(existing, std::nullopt, std::nullopt), (Json{{"x", 1}}));
  EXPECT_EQ(MacroEditorState::mergeCommandStepParams(nullptr, std::nullopt, std::nullopt), nullptr);
  EXPECT_EQ(*MacroEditorState::mergeCommandStepParams(existing, Json(80), QStringLiteral("b")),
            (Json{{"x", 1}, {"target", "b"}, {"port", 80}}));
}

TEST_F(MacroEditor, SaveBuildsTheMacroFromTheFormAndLeavesTheSourceAlone) {
  LayoutMacro source;
  source.id = "m1";
  source.name = "Old";
  source.steps = {wait(10)};
  MacroEditorState s(&source, layout.get());
  s.nameText = "   ";
  s.setTrigger(MacroTrigger::timer);
  s.setIntervalText(QStringLiteral("30"));
  s.setTrigger(MacroTrigger::manual);
  s.overlayTimeoutText = QStringLiteral(" 500 ");
  s.overlayMessageText = QStringLiteral("  ");
  s.steps[0]->delayMs = 20;
  s.addStep(MacroStepType::wait);
  const LayoutMacroPtr saved = s.save();
  EXPECT_EQ(saved->id, QString("m1"));
  EXPECT_EQ(saved->name, QString("Unnamed Macro"));
  EXPECT_EQ(saved->intervalSeconds, 30) << "kept after switching back to manual";
  EXPECT_EQ(saved->overlayTimeoutMs, 500);
  EXPECT_FALSE(saved->overlayMessage);
  EXPECT_EQ(delays(saved->steps), (QList<qint64>{20, 1000}));
  EXPECT_EQ(delays(source.steps), (QList<qint64>{10})) << "the source macro is untouched";
  s.setIntervalText(QStringLiteral("abc"));
  EXPECT_FALSE(s.save()->intervalSeconds);
}

}  // namespace
}  // namespace macro_editor_state_test
}  // namespace brelo::kx7::test
