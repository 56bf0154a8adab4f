#include "feature/devices/kx7/models/components/dropdown_components.h"

#include <gtest/gtest.h>

#include "component_test_util.h"

using namespace brelo;
using namespace brelo::test;

namespace dropdown_components_test {

namespace {

class DropdownGolden : public ::testing::TestWithParam<GoldenCase> {};
TEST_P(DropdownGolden, ReadThenWrite) { checkGolden(GetParam()); }

const std::string kDd = commonOut("dropdown");
const std::string kDdTail = R"(,"variableId":null,"commandId":null,"groupIndexValues":null,)"
                            R"("customValueMappings":{},"overrideCommandId":null})";

INSTANTIATE_TEST_SUITE_P(
    Dropdown, DropdownGolden,
    ::testing::Values(
        GoldenCase{"missingOptionsFails", box("dropdown"), "FAIL"},
        GoldenCase{"nullOptionsFails", box("dropdown", R"("options":null)"), "FAIL"},
        GoldenCase{"numberOptionFails", box("dropdown", R"("options":["a",1])"), "FAIL"},
        GoldenCase{"noDisplayLabelsNotWritten", box("dropdown", R"("options":["a","b"])"),
                   kDd + R"(,"options":["a","b"])" + kDdTail},
        GoldenCase{"emptyDisplayLabelsWritten", box("dropdown", R"("options":[],"displayLabels":[])"),
                   kDd + R"(,"options":[],"displayLabels":[])" + kDdTail},
        GoldenCase{"displayLabelsTextFails", box("dropdown", R"("options":[],"displayLabels":"a")"), "FAIL"},
        GoldenCase{"groupIndexMixed",
                   box("dropdown", R"("options":["a"],"groupIndexValues":{"i":2.9,"t":"x","b":true})"),
                   kDd + R"(,"options":["a"],"variableId":null,"commandId":null,"groupIndexValues":{"i":2},)"
                         R"("customValueMappings":{},"overrideCommandId":null})"},
        GoldenCase{"groupIndexList", box("dropdown", R"("options":["a"],"groupIndexValues":[1])"),
                   kDd + R"(,"options":["a"])" + kDdTail},
        GoldenCase{"mappingsListLenient", box("dropdown", R"("options":["a"],"customValueMappings":[1])"),
                   kDd + R"(,"options":["a"])" + kDdTail},
        GoldenCase{"idsKept",
                   box("dropdown", R"("options":["a"],"variableId":"v","commandId":"c","overrideCommandId":"o")"),
                   kDd + R"(,"options":["a"],"variableId":"v","commandId":"c","groupIndexValues":null,)"
                         R"("customValueMappings":{},"overrideCommandId":"o"})"},
        GoldenCase{"commandIdNumberFails", box("dropdown", R"("options":["a"],"commandId":5)"), "FAIL"}),
    goldenName);

class DropdownWithLabelGolden : public ::testing::TestWithParam<GoldenCase> {};
TEST_P(DropdownWithLabelGolden, ReadThenWrite) { checkGolden(GetParam()); }

const std::string kDwlTail =
    R"(,"variableId":null,"commandId":null,"macroId":null,"groupIndexValues":null,"customValueMappings":{},)"
    R"("overrideCommandId":null,"labelColor":null,"backgroundColor":null,"valueColor":null,)"
    R"("shape":"roundedRectangle","borderRadius":4.0)";

INSTANTIATE_TEST_SUITE_P(
    Dropdown, DropdownWithLabelGolden,
    ::testing::Values(
        GoldenCase{"defaultsWithoutBoxSize", R"({"id":"d","type":"dropdownWithLabel","x":1,"y":2})",
                   R"({"id":"d","type":"dropdownWithLabel","x":1.0,"y":2.0,"width":100.0,"height":50.0,"zIndex":0,)"
                   R"("style":null,"label":"Label","options":[])" +
                       kDwlTail + "}"},
        GoldenCase{"xStillRequired", R"({"id":"d","type":"dropdownWithLabel","y":2})", "FAIL"},
        GoldenCase{"colorsAsTextAndTypography",
                   box("dropdownWithLabel", R"("label":"L","options":["a"],"displayLabels":["A"],)"
                                            R"("labelColor":"255","valueColor":1,"shape":"circle",)"
                                            R"("borderRadius":2,"bold":false,"italic":true,"labelOutline":true,)"
                                            R"("labelOutlineColor":3,"textColor":9,"macroId":"m")"),
                   commonOut("dropdownWithLabel") +
                       R"(,"label":"L","options":["a"],"displayLabels":["A"],"variableId":null,"commandId":null,)"
                       R"("macroId":"m","groupIndexValues":null,"customValueMappings":{},"overrideCommandId":null,)"
                       R"("labelColor":255,"backgroundColor":null,"valueColor":1,"shape":"circle",)"
                       R"("borderRadius":2.0,"italic":true,"labelOutline":true,"labelOutlineColor":3})"},
        GoldenCase{"labelNumberFails", box("dropdownWithLabel", R"("label":5)"), "FAIL"},
        GoldenCase{"optionElementFails", box("dropdownWithLabel", R"("options":[null])"), "FAIL"},
        GoldenCase{"borderRadiusTextFails", box("dropdownWithLabel", R"("borderRadius":"4")"), "FAIL"}),
    goldenName);

class RadioGroupGolden : public ::testing::TestWithParam<GoldenCase> {};
TEST_P(RadioGroupGolden, ReadThenWrite) { checkGolden(GetParam()); }

const std::string kRg = commonOut("radioGroup");
const std::string kRgTail = R"(,"borderRadius":4.0,"horizontal":true,"commandId":null,"macroId":null,)"
                            R"("customValueMappings":{}})";

INSTANTIATE_TEST_SUITE_P(
    Dropdown, RadioGroupGolden,
    ::testing::Values(
        GoldenCase{"indexValues", box("radioGroup", R"("options":["A","B","C"],"variableId":"v")"),
                   kRg +
                       R"(,"options":["A","B","C"],"optionValues":["0","1","2"],"variableId":"v",)"
                       R"("shape":"roundedRectangle")" +
                       kRgTail},
        GoldenCase{"shortValuesExtended",
                   box("radioGroup", R"("options":["A","B","C"],"optionValues":["x"],"variableId":"v")"),
                   kRg +
                       R"(,"options":["A","B","C"],"optionValues":["x","1","2"],"variableId":"v",)"
                       R"("shape":"roundedRectangle")" +
                       kRgTail},
        GoldenCase{"longValuesCut",
                   box("radioGroup", R"("options":["A","B","C"],"optionValues":["p","q","r","s"],"variableId":"v")"),
                   kRg +
                       R"(,"options":["A","B","C"],"optionValues":["p","q","r"],"variableId":"v",)"
                       R"("shape":"roundedRectangle")" +
                       kRgTail},
        GoldenCase{"noVariableFails", box("radioGroup", R"("options":["A"])"), "FAIL"},
        GoldenCase{"textColorFails", box("radioGroup", R"("options":["A"],"variableId":"v","backgroundColor":"255")"),
                   "FAIL"},
        GoldenCase{"mappingsListFails",
                   box("radioGroup", R"("options":["A"],"variableId":"v","customValueMappings":[])"), "FAIL"},
        GoldenCase{"horizontalTextFails", box("radioGroup", R"("options":["A"],"variableId":"v","horizontal":"no")"),
                   "FAIL"},
        GoldenCase{"allFields",
                   box("radioGroup", R"("options":["A"],"variableId":"v","backgroundColor":-1,"shape":"square",)"
                                     R"("borderRadius":0,"horizontal":false,"commandId":"c","macroId":"m",)"
                                     R"("customValueMappings":{"a":null})"),
                   kRg + R"(,"options":["A"],"optionValues":["0"],"variableId":"v","shape":"square",)"
                         R"("backgroundColor":4294967295,"borderRadius":0.0,"horizontal":false,"commandId":"c",)"
                         R"("macroId":"m","customValueMappings":{"a":null}})"}),
    goldenName);

TEST(RadioGroup, ConstructorFillsIndexValues) {
  RadioGroupComponent r("r", 0, 0, 1, 1, {"a", "b"}, "v");
  EXPECT_EQ(r.optionValues, QStringList({"0", "1"}));
  RadioGroupComponent given("r", 0, 0, 1, 1, {"a", "b"}, "v", QStringList{"x"});
  EXPECT_EQ(given.optionValues, QStringList({"x"}));  // not fitted by the constructor
}

}  // namespace

}  // namespace dropdown_components_test
