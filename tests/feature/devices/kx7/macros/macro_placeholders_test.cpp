#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "feature/devices/kx7/macros/macro_placeholders.h"
#include "feature/devices/kx7/macros/response_parser.h"
#include "macro_test_rig.h"

namespace brelo::kx7::macro_test {
namespace macro_placeholders_test {

namespace {

PlaceholderBindingPtr binding(const char* type, std::optional<QString> variableId, const Json& value = nullptr) {
  auto b = std::make_shared<PlaceholderBinding>();
  b->type = type;
  b->variableId = std::move(variableId);
  if (!value.is_null()) b->value = makeJsonPtr(value);
  return b;
}

TEST(MacroPlaceholders, NamesAreWordsInOrderOfFirstAppearance) {
  EXPECT_EQ(placeholderNamesFromTemplate("{{b}} {{a}} {{b}} {{var:x}} {{ a }} {{a-b}} {{_1}}"),
            QStringList({"b", "a", "_1"}));
  EXPECT_TRUE(placeholderNamesFromTemplate("no placeholders").isEmpty());
}

TEST(MacroPlaceholders, EffectiveBindingsAddMacroVariablesForUnboundNames) {
  const PlaceholderOverrides overrides = {{"ch", binding("literal", std::nullopt, 2)}};
  const MacroPlaceholderMap placeholders = {{"ch", "localCh"}, {"out", "localOut"}, {"unused", "u"}};
  // No placeholder in the template: nothing, even with overrides.
  EXPECT_TRUE(effectiveMacroPlaceholderBindings(&overrides, placeholders, "PLAIN").isEmpty());

  const PlaceholderOverrides eff = effectiveMacroPlaceholderBindings(&overrides, placeholders, "{{out}} {{ch}} {{x}}");
  ASSERT_EQ(eff.size(), 2);
  EXPECT_EQ(eff[0].first, "ch");  // the override wins over the macro variable
  EXPECT_EQ(eff[0].second->type, "literal");
  EXPECT_EQ(eff[1].first, "out");
  EXPECT_EQ(eff[1].second->type, "macroVar");
  EXPECT_EQ(eff[1].second->variableId, QStringLiteral("localOut"));

  // Target and advanced request names are added over the payload's.
  const PlaceholderOverrides all =
      buildEffectiveMacroBindings(QStringLiteral("/{{unused}}"), placeholders, "{{ch}}", nullptr, QStringLiteral("{{out}}"));
  QStringList names;
  for (const auto& [name, b] : all) names.append(name);
  EXPECT_EQ(names, QStringList({"ch", "unused", "out"}));
}

TEST(MacroPlaceholders, SubstitutionValues) {
  MacroRig rig;
  rig.addVariable("live", VariableType::string, "L");
  const MacroLocals locals = {{"i", makeJsonPtr(Json(3))}, {"r", makeJsonPtr(Json(2.5))}};
  const PlaceholderOverrides bindings = {
      {"lit", binding("literal", std::nullopt, 2.0)},  {"real", binding("macroVar", QStringLiteral("r"))},
      {"loc", binding("macroVar", QStringLiteral("i"))}, {"lv", binding("layoutVar", QStringLiteral("live"))},
      {"gone", binding("layoutVar", QStringLiteral("nope"))}, {"none", binding("macroVar", std::nullopt)},
      {"self", binding("literal", std::nullopt, "{{lit}}")},
  };
  EXPECT_EQ(substituteMacroWordPlaceholders("{{lit}}|{{real}}|{{loc}}|{{lv}}|{{gone}}|{{none}}|{{free}}|{{lit}}",
                                            bindings, locals, rig.store.get()),
            "2|2.5|3|L|||{{free}}|2");
  // Inserted text is not resolved again.
  EXPECT_EQ(substituteMacroWordPlaceholders("{{self}}", bindings, locals, rig.store.get()), "{{lit}}");
  EXPECT_EQ(macroValueToSubstitutionString(nullptr), "");
  EXPECT_EQ(macroValueToSubstitutionString(makeJsonPtr(Json(true))), "true");
  EXPECT_EQ(applyLayoutVarPlaceholdersToMacroText("{{var: live }}-{{lit}}", rig.store), "L-{{lit}}");
}

TEST(MacroPlaceholders, OverridesOnlyForChangedFields) {
  MacroRig rig;
  auto cmd = rig.addCommand("c", "STATIC");
  EXPECT_EQ(resolveMacroCommandTemplateOverrides(*cmd, {}, {}, rig.store), nullptr);

  // A hex payload is read byte by byte and written back as text and hex.
  LayoutCommand::CustomArgs args;
  args.id = "h";
  args.payload = "7B 7B 78 7D 7D";  // "{{x}}"
  args.payloadFormat = PayloadFormat::hex;
  auto hex = LayoutCommand::custom(args);
  hex->payloadString.reset();
  const PlaceholderOverrides bindings = {{"x", binding("literal", std::nullopt, "A")}};
  const JsonPtr o = resolveMacroCommandTemplateOverrides(*hex, bindings, {}, rig.store);
  ASSERT_TRUE(o);
  EXPECT_EQ(*o, J(R"({"payloadString":"A","payload":"41"})"));
}

class ResponseParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DebugLog::clearRecent();
    rig.addVariable("p", VariableType::string, "before");
    rig.addVariable("n", VariableType::number, 0);
  }
  MacroRig rig;
};

TEST_F(ResponseParserTest, JsonPathsWalkObjectsOnly) {
  const QString reply = R"({"status":{"power":"on","level":5,"list":[1,2]}})";
  EXPECT_EQ(*ResponseParser::_extractJsonValue(reply, "status.power"), "on");
  EXPECT_EQ(*ResponseParser::_extractJsonValue(reply, "status.list"), J("[1,2]"));
  EXPECT_EQ(ResponseParser::_extractJsonValue(reply, "status.power.x"), nullptr);
  EXPECT_EQ(ResponseParser::_extractJsonValue(reply, "status.list.0"), nullptr);
  EXPECT_EQ(ResponseParser::_extractJsonValue("[1]", "a"), nullptr);
  EXPECT_EQ(ResponseParser::_extractJsonValue("{not json", "a"), nullptr);
  EXPECT_TRUE(DebugLog::contains("Error extracting JSON value: "));
}

TEST_F(ResponseParserTest, RegexTakesGroupOneCaseSensitively) {
  EXPECT_EQ(*ResponseParser::_extractRegexValue("VOL=42 VOL=7", "VOL=(\\d+)"), "42");
  EXPECT_EQ(ResponseParser::_extractRegexValue("vol=42", "VOL=(\\d+)"), nullptr);
  EXPECT_EQ(ResponseParser::_extractRegexValue("x", "("), nullptr);
  EXPECT_EQ(ResponseParser::_extractRegexValue("VOL=42", "VOL=\\d+"), nullptr);
  EXPECT_EQ(DebugLog::recent().filter("Error extracting regex value: ").size(), 2);
}

TEST_F(ResponseParserTest, RulesWriteKnownLayoutVariablesCoerced) {
  ResponseParser parser(rig.store);
  parser.parseAndUpdate(R"({"a":{"b":"12"},"p":"x"})",
                        J(R"({"n":{"jsonPath":"a.b","pattern":"ignored"},"p":{"jsonPath":"a.missing"},
                             "ghost":{"jsonPath":"p"},"bad":5})"));
  EXPECT_EQ(*rig.store->getVariableValue("n"), 12);
  EXPECT_EQ(*rig.store->getVariableValue("p"), "before");
  EXPECT_FALSE(rig.store->contains("ghost"));
  parser.parseAndUpdate("POWER on", J(R"J({"p":{"pattern":"POWER (\\w+)"}})J"));
  EXPECT_EQ(*rig.store->getVariableValue("p"), "on");
}

}  // namespace
}  // namespace macro_placeholders_test
}  // namespace brelo::kx7::macro_test
