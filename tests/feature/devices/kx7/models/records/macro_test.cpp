#include <gtest/gtest.h>

#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/models/macro.h"
#include "records_test_util.h"

namespace brelo::kx7 {
namespace macro_test {

namespace {

using test::J;
using test::compact;

TEST(LayoutMacro, DefaultsAndStepElements) {
  const auto m = LayoutMacro::fromJson(
      J(R"({"id":"m","name":"M","trigger":"Timer","steps":[{"delayMs":100},5],"variables":[{"id":"a","name":"A",)"
        R"("placeholderName":""},7,{"id":"b","name":"B","initialValue":2.0,"placeholderName":"p"}],"x":1})"));
  EXPECT_EQ(compact(m->toJson()),
            R"({"id":"m","name":"M","steps":[)"
            R"({"commandId":null,"macroId":null,"delayMs":100,"condition":null,"parameters":null,)"
            R"("responseParsingRules":null,"loopType":null,"loopVariableId":null,"loopCount":null,"loopStart":null,)"
            R"("loopStep":null,"setVariableId":null,"setVariableOperation":null,"setVariableValue":null},)"
            R"({"commandId":null,"macroId":null,"delayMs":null,"condition":null,"parameters":null,)"
            R"("responseParsingRules":null,"loopType":null,"loopVariableId":null,"loopCount":null,"loopStart":null,)"
            R"("loopStep":null,"setVariableId":null,"setVariableOperation":null,"setVariableValue":null}],)"
            R"("variables":[{"id":"a","name":"A","initialValue":null},)"
            R"({"id":"b","name":"B","initialValue":2.0,"placeholderName":"p"}],)"
            R"("trigger":"manual","intervalSeconds":null,"enabled":true,"showOverlay":false,)"
            R"("overlayTimeoutMs":null,"overlayMessage":null,"disableIfInProgress":false})");
}

TEST(MacroStep, FullStepRoundTrips) {
  const char* full =
      R"({"stepType":"tcpSend","commandId":"c","macroId":"m","delayMs":5,)"
      R"("condition":{"variableId":"v","operator":"greaterThan","value":3.5},)"
      R"("parameters":{"target":"h","port":"23"},"responseParsingRules":{"v":{"jsonPath":"$.a"}},)"
      R"("placeholderOverrides":{"p":{"type":"layoutVar","variableId":"v"},"q":{"type":"literal","value":[1]}},)"
      R"("loopType":"for","loopVariableId":"i","loopCount":3,"loopStart":0,"loopStep":1,)"
      R"("bodySteps":[{"commandId":"c","macroId":null,"delayMs":null,"condition":null,"parameters":null,)"
      R"("responseParsingRules":null,"loopType":null,"loopVariableId":null,"loopCount":null,"loopStart":null,)"
      R"("loopStep":null,"setVariableId":null,"setVariableOperation":null,"setVariableValue":null}],)"
      R"("setVariableId":"v","setVariableOperation":"copy","setVariableValue":{"a":1},"setVariableSourceId":"w",)"
      R"("targetPageId":"p1"})";
  EXPECT_EQ(compact(MacroStep::fromJson(J(full))->toJson()), full);
}

TEST(MacroStep, ContainersThatAreNotMapsGiveNone) {
  const auto s = MacroStep::fromJson(J(R"({"condition":5,"parameters":[1],"responseParsingRules":"x",)"
                                       R"("placeholderOverrides":{"a":1,"b":{}},"bodySteps":[1,{}],"stepType":""})"));
  EXPECT_FALSE(s->condition);
  EXPECT_FALSE(s->parameters);
  EXPECT_FALSE(s->responseParsingRules);
  ASSERT_EQ(s->placeholderOverrides->size(), 1);
  EXPECT_EQ(compact(s->placeholderOverrides->first().second->toJson()), R"({"type":"literal"})");
  EXPECT_EQ(s->bodySteps->size(), 1);
  EXPECT_FALSE(s->toJson().contains("stepType"));
}

TEST(MacroRecords, RejectWrongKinds) {
  const char* bad[] = {
      R"({"name":"M"})",
      R"({"id":"m","name":"M","trigger":1})",
      R"({"id":"m","name":"M","intervalSeconds":1.5})",
      R"({"id":"m","name":"M","enabled":"yes"})",
      R"({"id":"m","name":"M","overlayMessage":5})",
      R"({"id":"m","name":"M","variables":[{"id":"a"}]})",
      R"({"id":"m","name":"M","steps":[{"delayMs":100.0}]})",
      R"({"id":"m","name":"M","steps":[{"commandId":3}]})",
      R"({"id":"m","name":"M","steps":[{"condition":{"variableId":"v"}}]})",
      R"({"id":"m","name":"M","steps":[{"placeholderOverrides":{"p":{"type":1}}}]})",
  };
  for (const char* text : bad) EXPECT_THROW(LayoutMacro::fromJson(J(text)), LayoutFormatError) << text;
}

TEST(MacroStep, KindGettersAndCopy) {
  const auto s = MacroStep::fromJson(J(R"({"stepType":"tcpDelay","loopVariableId":"i","loopStart":2,)"
                                       R"("bodySteps":[{"delayMs":1}],"parameters":{"a":1}})"));
  EXPECT_TRUE(s->isTcpDelay());
  EXPECT_TRUE(s->isTcpDialogStep());
  EXPECT_FALSE(s->isTcpSend());
  const auto c = s->copyWith({.loopCount = 4});
  EXPECT_EQ(c->loopCount, 4);
  EXPECT_EQ(c->loopStart, 2);
  EXPECT_EQ(c->loopVariableId.value(), QStringLiteral("i"));
  EXPECT_EQ(c->bodySteps.get(), s->bodySteps.get());
  EXPECT_EQ(c->parameters.get(), s->parameters.get());
}

struct ConditionCase {
  const char* op;
  const char* current;
  const char* value;
  bool holds;
};

class MacroConditionCases : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(MacroConditionCases, Evaluates) {
  Json m = J(R"({"variableId":"v"})");
  m["operator"] = GetParam().op;
  m["value"] = J(GetParam().value);
  EXPECT_EQ(MacroCondition::fromJson(m)->evaluate(J(GetParam().current)), GetParam().holds)
      << GetParam().op << " " << GetParam().current << " " << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MacroConditionCases,
    ::testing::Values(ConditionCase{"equals", R"(" 42 ")", "42", true}, ConditionCase{"equals", "1", "1.0", true},
                      ConditionCase{"equals", R"("1.0")", "1", true}, ConditionCase{"equals", "true", R"("true")", false},
                      ConditionCase{"equals", R"("0x10")", "16", true}, ConditionCase{"equals", "null", "null", true},
                      ConditionCase{"equals", R"("abc")", R"("abc")", true}, ConditionCase{"equals", "[1]", "[1]", false},
                      ConditionCase{"notEquals", "1", "2", true}, ConditionCase{"NOTEQUALS", "1", "2", false},
                      ConditionCase{"greaterThan", R"("10")", "5", false}, ConditionCase{"greaterThan", "10", "5", true},
                      ConditionCase{"lessThanOrEqual", "5", "5.0", true}, ConditionCase{"lessThan", "5", "5", false},
                      ConditionCase{"greaterThanOrEqual", "4.5", "5", false},
                      ConditionCase{"contains", R"(["abc"])", R"("a")", false},
                      ConditionCase{"contains", R"("Power On")", R"("On")", true},
                      ConditionCase{"contains", R"("Power On")", R"("on")", false}));

TEST(MacroCondition, WritesOperatorByName) {
  EXPECT_EQ(compact(MacroCondition::fromJson(J(R"({"operator":"contains","variableId":"v"})"))->toJson()),
            R"({"variableId":"v","operator":"contains","value":null})");
  EXPECT_THROW(MacroCondition::fromJson(J(R"({"variableId":"v"})")), LayoutFormatError);
}

}  // namespace
}  // namespace macro_test
}  // namespace brelo::kx7
