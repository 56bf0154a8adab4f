// The step dialogs' forms: number reading, the set-variable keys and
// defaults, command-step bindings, page and macro choices, the for-loop
// dialog's result and the parameters the TCP dialogs write.
#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "feature/devices/kx7/pages/macro_step_forms.h"

namespace brelo::kx7::test {
namespace macro_step_forms_test {

namespace {

MacroVariablePtr macroVar(const QString& id, const QString& name, std::optional<QString> placeholder = std::nullopt) {
  auto v = std::make_shared<MacroVariable>();
  v->id = id;
  v->name = name;
  v->initialValue = std::make_shared<Json>(0);
  v->placeholderName = std::move(placeholder);
  return v;
}

LayoutVariablePtr layoutVar(const QString& id, const QString& name) {
  return std::make_shared<LayoutVariable>(id, name, VariableType::number, std::make_shared<Json>(0));
}

LayoutCommandPtr command(const QString& id, const QString& name, const QString& payload,
                         Protocol protocol = Protocol::tcp) {
  auto c = std::make_shared<LayoutCommand>();
  c->id = id;
  c->name = name;
  c->protocol = protocol;
  c->payloadString = payload;
  return c;
}

JsonPtr params(const char* json) { return std::make_shared<Json>(Json::parse(json)); }

TEST(MacroStepForms, NumbersAndLiteralsReadAsTheDialogsRead) {
  const struct {
    const char* text;
    std::optional<qint64> integer;
  } integers[] = {{" 42 ", 42},  {"-3", -3}, {"+7", 7}, {"0x10", 16}, {"-0x10", -16}, {"9223372036854775807", INT64_MAX},
                  {"-9223372036854775808", INT64_MIN}, {"9223372036854775808", std::nullopt}, {"2.5", std::nullopt},
                  {"", std::nullopt}, {"0x", std::nullopt}, {"12abc", std::nullopt}, {"abc", std::nullopt}};
  for (const auto& c : integers) EXPECT_EQ(parseStepInteger(QString::fromUtf8(c.text)), c.integer) << c.text;

  const struct {
    const char* text;
    const char* op;
    Json value;
  } literals[] = {{"", "set", 0},          {"  ", "increment", 1}, {"", "decrement", 1}, {" 42 ", "set", 42},
                  {"2.5", "set", 2.5},     {"0x10", "set", 16},    {"1e3", "set", 1000.0}, {"abc", "set", "abc"},
                  {" on ", "set", "on"},   {"inf", "set", "inf"}};
  for (const auto& c : literals) {
    const Json got = parseStepLiteral(QString::fromUtf8(c.text), QString::fromUtf8(c.op));
    EXPECT_EQ(got, c.value) << c.text;
    EXPECT_EQ(got.is_number_float(), c.value.is_number_float()) << c.text;
  }
}

TEST(MacroStepForms, DelayFallsBackTo1000OnlyForNonNumbers) {
  const struct {
    const char* text;
    qint64 delay;
  } cases[] = {{"", 1000}, {"abc", 1000}, {"0", 0}, {"-5", -5}, {" 250 ", 250}};
  for (const auto& c : cases) {
    DelayStepForm f(1000);
    f.delayText = QString::fromUtf8(c.text);
    EXPECT_EQ(f.delay(), c.delay) << c.text;
  }
}

TEST(MacroStepForms, SetVariableListsMacroVariablesFirstAndPrefersLayoutIds) {
  // "x" is both a layout and a macro variable id.
  SetVariableStepForm f({macroVar("x", "mx"), macroVar("m2", "m2")}, {layoutVar("x", "lx"), layoutVar("l2", "l2")},
                        QStringLiteral("x"), QStringLiteral("set"), nullptr, std::nullopt);
  QStringList keys;
  for (const StepChoice& c : f.items()) keys << c.key + (c.enabled ? "" : "!");
  EXPECT_EQ(keys, (QStringList{"__hdr_macro__!", "m:x", "m:m2", "__hdr_layout__!", "l:x", "l:l2"}));
  EXPECT_EQ(f.shownDestination(), QString("l:x"));
  EXPECT_EQ(f.valueText, QString());

  f.chooseDestination(QStringLiteral("__hdr_layout__"));  // headers cannot be chosen
  EXPECT_EQ(f.destinationKey(), QString("l:x"));
  f.chooseOperation(QStringLiteral("copy"));
  EXPECT_EQ(f.sourceKey(), QString("l:l2")) << "the first other layout variable";
  f.chooseDestination(QStringLiteral("l:l2"));
  EXPECT_EQ(f.sourceKey(), QString("l:x")) << "the source moves off the new destination";
  const auto r = f.result();
  EXPECT_EQ(r.destinationId, QString("l2"));
  EXPECT_EQ(r.operation, QString("copy"));
  EXPECT_EQ(r.sourceId, QString("x"));
  EXPECT_EQ(r.value, nullptr);
}

TEST(MacroStepForms, SetVariableSaveNeedsADestinationAndCopyASource) {
  {
    SetVariableStepForm none({}, {}, std::nullopt, QStringLiteral("set"), nullptr, std::nullopt);
    EXPECT_FALSE(none.hasVariables());
    EXPECT_FALSE(none.canSave());
  }
  {
    SetVariableStepForm gone({macroVar("m", "m")}, {}, QStringLiteral("deleted"), QStringLiteral("set"), nullptr,
                             std::nullopt);
    EXPECT_EQ(gone.shownDestination(), std::nullopt);
    EXPECT_FALSE(gone.canSave());
  }
  {
    // One variable: copying it onto itself is proposed and allowed.
    SetVariableStepForm single({}, {layoutVar("v", "Level")}, std::nullopt, QStringLiteral("set"), nullptr, std::nullopt);
    single.valueText = QStringLiteral("  ");
    single.chooseOperation(QStringLiteral("increment"));
    EXPECT_EQ(single.valueText, QString("  ")) << "the field keeps its text";
    EXPECT_EQ(*single.result().value, Json(1));
    single.chooseOperation(QStringLiteral("copy"));
    EXPECT_EQ(single.sourceKey(), QString("l:v"));
    EXPECT_TRUE(single.canSave());
  }
  {
    SetVariableStepForm inc({macroVar("m", "m")}, {}, QStringLiteral("m"), QStringLiteral("increment"), nullptr,
                            std::nullopt);
    EXPECT_EQ(inc.valueText, QString("1"));
    EXPECT_EQ(inc.valueLabel(), QString("Amount (default 1)"));
  }
}

TEST(MacroStepForms, CommandStepBindsPlaceholdersAndKeepsEarlierCommandsBindings) {
  const RecordList<LayoutCommand> commands{command("a", "A", "SET {{x}} {{y}} {{x}}"), command("b", "B", "Z{{z}}"),
                                           command("plain", "Plain", "PWR ON", Protocol::http)};
  const QList<MacroVariablePtr> vars{macroVar("mv", "level var", QStringLiteral("{{y}}"))};
  CommandStepForm f(commands, vars, {}, std::nullopt, std::nullopt, nullptr, nullptr);
  EXPECT_FALSE(f.canSave());
  f.chooseCommand(QStringLiteral("a"));
  EXPECT_EQ(f.placeholders(), (QStringList{"x", "y"}));
  EXPECT_EQ(f.binding("x")->type, QString("literal"));
  EXPECT_EQ(f.binding("y")->type, QString("macroVar")) << "a braced placeholder name binds by default";
  EXPECT_EQ(f.binding("y")->variableId, QString("mv"));
  f.setBinding(QStringLiteral("x"), placeholder_binding_row::literal(QStringLiteral("7")));
  f.chooseCommand(QStringLiteral("b"));
  f.targetText = QStringLiteral("   ");
  f.portText = QStringLiteral("abc");
  const auto r = f.result();
  EXPECT_EQ(r.commandId, QString("b"));
  EXPECT_EQ(r.target, std::nullopt);
  EXPECT_EQ(r.port, std::nullopt);
  ASSERT_TRUE(r.overrides);
  QStringList names;
  for (const auto& [name, binding] : *r.overrides) names << name;
  EXPECT_EQ(names, (QStringList{"x", "y", "z"}));
  EXPECT_EQ(*r.overrides->first().second->value, Json("7"));

  f.chooseCommand(QStringLiteral("plain"));
  EXPECT_EQ(f.result().overrides, nullptr) << "a command without placeholders stores no overrides";
}

TEST(MacroStepForms, SwitchingABindingToAVariableBindsTheVariableShown) {
  const QList<MacroVariablePtr> vars{macroVar("m1", "first"), macroVar("m2", "second")};
  const RecordList<LayoutVariable> layoutVars{layoutVar("l1", "Level")};
  PlaceholderBinding literal;
  literal.value = std::make_shared<Json>("keep");
  const auto toMacro = placeholder_binding_row::withKind(literal, QStringLiteral("macroVar"), vars, layoutVars);
  EXPECT_EQ(toMacro->variableId, QString("m1"));
  EXPECT_EQ(placeholder_binding_row::shownVariableId(*toMacro, vars, layoutVars), toMacro->variableId);
  EXPECT_EQ(*toMacro->value, Json("keep"));
  const auto toLayout = placeholder_binding_row::withKind(*toMacro, QStringLiteral("layoutVar"), vars, layoutVars);
  EXPECT_EQ(toLayout->variableId, QString("l1"));
  const auto noneThere = placeholder_binding_row::withKind(literal, QStringLiteral("macroVar"), {}, layoutVars);
  EXPECT_EQ(noneThere->variableId, std::nullopt);
  const auto back = placeholder_binding_row::withKind(*toLayout, QStringLiteral("literal"), vars, layoutVars);
  EXPECT_EQ(back->variableId, std::nullopt);
}

TEST(MacroStepForms, PageAndMacroChoicesFallBackAsTheDialogsShowThem) {
  const RecordList<OperationPage> pages{std::make_shared<OperationPage>("p1", "One"),
                                        std::make_shared<OperationPage>("p2", "Two")};
  EXPECT_EQ(PageJumpStepForm(pages, QStringLiteral("p2")).selected, QString("p2"));
  EXPECT_EQ(PageJumpStepForm(pages, QStringLiteral("deleted")).selected, QString("p1"));
  EXPECT_FALSE(PageJumpStepForm({}, std::nullopt).canSave());

  auto other = std::make_shared<LayoutMacro>();
  other->id = QStringLiteral("m2");
  other->name = QStringLiteral("Other");
  NestedMacroStepForm gone({other}, QStringLiteral("m9"));
  EXPECT_EQ(gone.shownIndex(), 0) << "\"Select macro...\"";
  EXPECT_TRUE(gone.canSave()) << "the stored id is kept";
  gone.chooseIndex(1);
  EXPECT_EQ(gone.selected, QString("m2"));
  EXPECT_EQ(NestedMacroStepForm::itemText(*other), QString("Other (m2)"));
  gone.chooseIndex(0);
  EXPECT_FALSE(gone.canSave());
  EXPECT_FALSE(NestedMacroStepForm({}, std::nullopt).canSave());
}

TEST(MacroStepForms, ForLoopSavesDefaultsForNonNumbersAndKeepsWhatItDoesNotShow) {
  MacroStep loop;
  loop.loopType = QStringLiteral("for");
  loop.condition = std::make_shared<MacroCondition>();
  loop.responseParsingRules = params(R"({"r":1})");
  loop.bodySteps = std::make_shared<MacroStepList>(MacroStepList{std::make_shared<MacroStep>()});
  ForLoopStepForm f(loop, {macroVar("m1", "i")});
  EXPECT_EQ(f.loopVariableId, QString("m1"));
  EXPECT_EQ(f.countText, QString("8"));
  EXPECT_NE(f.body.first(), loop.bodySteps->first()) << "the body is a working copy";
  f.countText = QStringLiteral("abc");
  f.startText = QStringLiteral("-3");
  f.stepText = QStringLiteral("0x2");
  f.removeBodyStep(0);
  const MacroStepPtr r = f.result();
  EXPECT_EQ(r->loopCount, 8);
  EXPECT_EQ(r->loopStart, -3);
  EXPECT_EQ(r->loopStep, 2);
  EXPECT_EQ(r->bodySteps, nullptr) << "an empty body is stored as none";
  EXPECT_EQ(r->condition, loop.condition);
  EXPECT_EQ(r->responseParsingRules, loop.responseParsingRules);
  EXPECT_EQ(ForLoopStepForm(MacroStep(), {}).result()->loopVariableId, std::nullopt);
}

TEST(MacroStepForms, TcpDialogsWriteTheirKeysInOrder) {
  {
    TcpWaitForStepForm blank(nullptr);
    EXPECT_EQ(blank.parameters().dump(), R"({"pattern":"","timeoutMs":10000})");
    TcpWaitForStepForm f(params(R"({"pattern":"login:","stripAnsi":true,"timeoutMs":500})"));
    f.patternText = QStringLiteral("   ");
    f.portText = QStringLiteral("abc");
    f.targetText = QStringLiteral(" host ");
    f.timeoutText = QStringLiteral("x");
    EXPECT_EQ(f.parameters().dump(), R"({"pattern":"","target":"host","port":null,"timeoutMs":10000})");
  }
  {
    const RecordList<LayoutCommand> commands{command("c1", "Status", "STATUS"),
                                             command("h1", "Web", "GET", Protocol::http)};
    TcpSendStepForm f(commands, nullptr, std::nullopt);
    EXPECT_EQ(f.items().size(), 2) << "inline payload and the TCP command only";
    f.payloadText = QStringLiteral(" hi ");
    EXPECT_EQ(f.parameters().dump(), R"({"payload":" hi "})");
    f.chooseIndex(1);
    EXPECT_FALSE(f.showsPayload());
    f.portText = QStringLiteral("23");
    EXPECT_EQ(f.parameters().dump(), R"({"port":23})");
    EXPECT_EQ(f.selectedCommandId, QString("c1"));
    f.chooseIndex(0);
    EXPECT_EQ(f.payloadText, QString(" hi ")) << "the payload comes back";

    TcpSendStepForm foreign(commands, nullptr, QStringLiteral("h1"));
    EXPECT_EQ(foreign.shownIndex(), std::nullopt);
    EXPECT_FALSE(foreign.showsPayload());
    EXPECT_EQ(foreign.selectedCommandId, QString("h1"));
  }
  {
    TcpCaptureStepForm none({}, nullptr);
    EXPECT_FALSE(none.canSave());
    TcpCaptureStepForm gone({layoutVar("v1", "Out")}, params(R"({"captureVariableId":"deleted"})"));
    EXPECT_EQ(gone.shownIndex(), std::nullopt);
    EXPECT_TRUE(gone.canSave());
    gone.chooseIndex(0);
    gone.patternText = QStringLiteral(" VOL=(\\d+) ");
    EXPECT_EQ(gone.parameters().dump(), R"J({"captureVariableId":"v1","capturePattern":"VOL=(\\d+)"})J");
  }
}

}  // namespace
}  // namespace macro_step_forms_test
}  // namespace brelo::kx7::test
