#include "feature/devices/kx7/models/components/toggle_components.h"

#include <gtest/gtest.h>

#include "component_test_util.h"

using namespace brelo;
using namespace brelo::test;

namespace toggle_components_test {

namespace {

class ToggleButtonGolden : public ::testing::TestWithParam<GoldenCase> {};
TEST_P(ToggleButtonGolden, ReadThenWrite) { checkGolden(GetParam()); }

const std::string kTb = commonOut("toggleButton");

INSTANTIATE_TEST_SUITE_P(
    Toggle, ToggleButtonGolden,
    ::testing::Values(
        GoldenCase{"noLists", box("toggleButton"),
                   kTb + R"(,"stateLabels":["A","B","C"],"stateValues":["0","1","2"],)"
                         R"("commandIdsOnEdge":[null,null,null],"variableId":null,"customValueMappings":{}})"},
        GoldenCase{"missingValueIsItsPosition",
                   box("toggleButton", R"("stateLabels":["On","Off"],"stateValues":["1"])"),
                   kTb + R"(,"stateLabels":["On","Off"],"stateValues":["1","1"],"commandIdsOnEdge":[null,null],)"
                         R"("variableId":null,"customValueMappings":{}})"},
        GoldenCase{"surplusCut",
                   box("toggleButton", R"("stateLabels":["On","Off"],"stateValues":["a","b","c"],)"
                                       R"("commandIdsOnEdge":[null,"c1","c2","c3"])"),
                   kTb + R"(,"stateLabels":["On","Off"],"stateValues":["a","b"],"commandIdsOnEdge":[null,"c1"],)"
                         R"("variableId":null,"customValueMappings":{}})"},
        GoldenCase{"listElementsAsText", box("toggleButton", R"("stateLabels":[1,null,true],"commandIdsOnEdge":[2])"),
                   kTb + R"(,"stateLabels":["1","","true"],"stateValues":["0","1","2"],)"
                         R"("commandIdsOnEdge":["2",null,null],"variableId":null,"customValueMappings":{}})"},
        GoldenCase{"pressAndHoldClampsToTwo",
                   box("toggleButton", R"("pressAndHold":true,"stateLabels":["A","B","C"],)"
                                       R"("commandIdsOnEdge":["e0","e1","e2"],"stateBackgroundArgb":[1,2,3],)"
                                       R"("stateForegroundArgb":[5])"),
                   kTb + R"(,"stateLabels":["A","B"],"stateValues":["0","1"],"commandIdsOnEdge":["e0","e1"],)"
                         R"("variableId":null,"customValueMappings":{},"pressAndHold":true,)"
                         R"("stateBackgroundArgb":[1,2],"stateForegroundArgb":[5,null]})"},
        GoldenCase{"pressAndHoldSingleLabel", box("toggleButton", R"("pressAndHold":true,"stateLabels":["Go"])"),
                   kTb + R"(,"stateLabels":["Go","Moving"],"stateValues":["0","1"],"commandIdsOnEdge":[null,null],)"
                         R"("variableId":null,"customValueMappings":{},"pressAndHold":true})"},
        GoldenCase{"pressAndHoldText", box("toggleButton", R"("pressAndHold":"yes")"), "FAIL"},
        GoldenCase{"pressAndHoldFalseNotWritten", box("toggleButton", R"("pressAndHold":false,"stateLabels":["x"])"),
                   kTb + R"(,"stateLabels":["x"],"stateValues":["0"],"commandIdsOnEdge":[null],)"
                         R"("variableId":null,"customValueMappings":{}})"},
        GoldenCase{"mappingsListFails", box("toggleButton", R"("customValueMappings":[])"), "FAIL"},
        GoldenCase{"argbAllNullNotWritten",
                   box("toggleButton", R"("stateLabels":["x"],"stateBackgroundArgb":[null,null],)"
                                       R"("stateForegroundArgb":"red")"),
                   kTb + R"(,"stateLabels":["x"],"stateValues":["0"],"commandIdsOnEdge":[null],)"
                         R"("variableId":null,"customValueMappings":{}})"},
        GoldenCase{
            "argbWrittenWhole",
            box("toggleButton", R"("stateLabels":["x"],"stateBackgroundArgb":[null,4278190080,"255",1.5])"),
            kTb + R"(,"stateLabels":["x"],"stateValues":["0"],"commandIdsOnEdge":[null],)"
                  R"("variableId":null,"customValueMappings":{},"stateBackgroundArgb":[null,4278190080,255,null]})"},
        GoldenCase{"colorsAndTypography",
                   box("toggleButton", R"("stateLabels":["x"],"backgroundColor":"4278190080","foregroundColor":-1,)"
                                       R"("fontSize":"9","bold":true,"underline":true,"labelOutline":true,)"
                                       R"("variableId":"v","customValueMappings":{"k":2})"),
                   kTb + R"(,"stateLabels":["x"],"stateValues":["0"],"commandIdsOnEdge":[null],"variableId":"v",)"
                         R"("customValueMappings":{"k":2},"backgroundColor":4278190080,"foregroundColor":4294967295,)"
                         R"("fontSize":9.0,"bold":true,"underline":true})"},
        GoldenCase{"badColor", box("toggleButton", R"("backgroundColor":"nope")"), "FAIL"}),
    goldenName);

TEST(ToggleButton, ClampPressAndHold) {
  const auto r = clampToggleButtonPressAndHold({}, {}, {"7", "8", "9"});
  EXPECT_EQ(r.stateLabels, QStringList({"Idle", "Moving"}));
  EXPECT_EQ(r.stateValues, QStringList({"7", "8"}));
  EXPECT_EQ(r.commandIdsOnEdge.size(), 2);
  EXPECT_EQ(r.stateBackgroundArgb, (QList<std::optional<qint64>>{std::nullopt, std::nullopt}));
  EXPECT_EQ(r.stateForegroundArgb.size(), 2);
}

class ToggleGroupGolden : public ::testing::TestWithParam<GoldenCase> {};
TEST_P(ToggleGroupGolden, ReadThenWrite) { checkGolden(GetParam()); }

const std::string kTg = commonOut("toggleGroup");

INSTANTIATE_TEST_SUITE_P(
    Toggle, ToggleGroupGolden,
    ::testing::Values(
        GoldenCase{"noLists", box("toggleGroup"),
                   kTg + R"(,"labels":["1","2","3"],"stateValues":["0","1","2"],)"
                         R"("selectCommandIds":[null,null,null],"variableId":null,"customValueMappings":{}})"},
        GoldenCase{"singleLabelGetsASecond", box("toggleGroup", R"("labels":["Only"])"),
                   kTg + R"(,"labels":["Only","2"],"stateValues":["0","1"],"selectCommandIds":[null,null],)"
                         R"("variableId":null,"customValueMappings":{}})"},
        GoldenCase{"surplusValuesCut", box("toggleGroup", R"("labels":["a","b"],"stateValues":["x","y","z"])"),
                   kTg + R"(,"labels":["a","b"],"stateValues":["x","y"],"selectCommandIds":[null,null],)"
                         R"("variableId":null,"customValueMappings":{}})"},
        GoldenCase{"shortValuesFilled",
                   box("toggleGroup", R"("labels":["a","b","c"],"stateValues":["x"],"selectCommandIds":["c1"],)"
                                      R"("variableId":"v")"),
                   kTg + R"(,"labels":["a","b","c"],"stateValues":["x","1","2"],"selectCommandIds":["c1",null,null],)"
                         R"("variableId":"v","customValueMappings":{}})"},
        GoldenCase{"mappingsListFails", box("toggleGroup", R"("customValueMappings":[])"), "FAIL"},
        GoldenCase{"variableIdNumberFails", box("toggleGroup", R"("variableId":1)"), "FAIL"}),
    goldenName);

class TextGolden : public ::testing::TestWithParam<GoldenCase> {};
TEST_P(TextGolden, ReadThenWrite) { checkGolden(GetParam()); }

const std::string kTx = commonOut("text");

INSTANTIATE_TEST_SUITE_P(
    Toggle, TextGolden,
    ::testing::Values(
        GoldenCase{"minimal", box("text", R"("text":"Hi")"),
                   kTx + R"(,"text":"Hi","variableId":null,"fontSize":null,"color":null,"alignment":"left",)"
                         R"("borderColor":null,"backgroundColor":null,"bold":false,"italic":false,"underline":false,)"
                         R"("strikethrough":false})"},
        GoldenCase{"missingTextFails", box("text"), "FAIL"},
        GoldenCase{"nullTextFails", box("text", R"("text":null)"), "FAIL"},
        GoldenCase{"alignmentKept", box("text", R"("text":"","alignment":"middle","fontSize":14,"color":-16777216)"),
                   kTx + R"(,"text":"","variableId":null,"fontSize":14.0,"color":4278190080,"alignment":"middle",)"
                         R"("borderColor":null,"backgroundColor":null,"bold":false,"italic":false,"underline":false,)"
                         R"("strikethrough":false})"},
        GoldenCase{"colorTextFails", box("text", R"("text":"a","color":"4278190080")"), "FAIL"},
        GoldenCase{"fontSizeTextFails", box("text", R"("text":"a","fontSize":"14")"), "FAIL"},
        GoldenCase{"flags",
                   box("text", R"("text":"a","strikethrough":true,"italic":true,"borderColor":1,)"
                               R"("backgroundColor":2,"variableId":"v")"),
                   kTx + R"(,"text":"a","variableId":"v","fontSize":null,"color":null,"alignment":"left",)"
                         R"("borderColor":1,"backgroundColor":2,"bold":false,"italic":true,"underline":false,)"
                         R"("strikethrough":true})"}),
    goldenName);

}  // namespace

}  // namespace toggle_components_test
