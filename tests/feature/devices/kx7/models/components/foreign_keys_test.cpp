// Keys that belong to another component type are ignored, whatever their
// value: a map edited or converted from another type stays readable.
#include <gtest/gtest.h>

#include <string>

#include "component_test_util.h"

namespace brelo::test {
namespace foreign_keys_test {

namespace {

struct ForeignKeyCase {
  const char* name;
  std::string type;
  std::string own;      // entries the type needs or has, may be empty
  std::string foreign;  // entries of other types, each of a kind this type's readers would refuse
};

void PrintTo(const ForeignKeyCase& c, std::ostream* os) { *os << c.name; }

class ComponentForeignKeys : public ::testing::TestWithParam<ForeignKeyCase> {};

TEST_P(ComponentForeignKeys, AreIgnoredAndNotWrittenBack) {
  const ForeignKeyCase& c = GetParam();
  const std::string plain = box(c.type, c.own);
  const std::string withForeign = box(c.type, c.own.empty() ? c.foreign : c.own + "," + c.foreign);
  const std::string expected = roundTrip(plain);
  std::string got;
  ASSERT_NO_THROW(got = roundTrip(withForeign));
  EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(
    EachType, ComponentForeignKeys,
    ::testing::Values(
        ForeignKeyCase{"dropdownWithLabel", "dropdownWithLabel", R"("bold":true)", R"("textColor":"red")"},
        ForeignKeyCase{"toggleButton", "toggleButton", R"("bold":true)",
                       R"("textColor":"red","labelOutline":"yes","labelOutlineColor":"red")"},
        ForeignKeyCase{"dropdown", "dropdown", R"("options":["a","b"])", R"("textColor":"red","bold":"yes","fontSize":"huge")"},
        ForeignKeyCase{"radioGroup", "radioGroup", R"("options":["a","b"],"variableId":"v")", R"("textColor":"red","bold":"yes")"},
        ForeignKeyCase{"toggleGroup", "toggleGroup", "", R"("textColor":"red","bold":"yes","min":"low")"},
        ForeignKeyCase{"text", "text", R"("text":"Hi")", R"("textColor":"red","labelOutline":"yes")"},
        ForeignKeyCase{"slider", "slider", "", R"("textColor":"red","bold":"yes","options":5)"},
        ForeignKeyCase{"image", "image", "", R"("textColor":"red","options":5,"min":"low")"},
        ForeignKeyCase{"rtsp", "rtsp", "", R"("textColor":"red","label":5,"bold":"yes")"},
        ForeignKeyCase{"pageJumpDropdown", "pageJumpDropdown", "", R"("textColor":"red","bold":"yes")"},
        ForeignKeyCase{"popupMenu", "popupMenu", "", R"("min":"low","options":5)"},
        ForeignKeyCase{"button", "button", "", R"("min":"low","options":5,"labelColor":"red")"},
        ForeignKeyCase{"pageJumpButton", "pageJumpButton", "", R"("min":"low","options":5)"},
        ForeignKeyCase{"devicePanelButton", "devicePanelButton", "", R"("options":5,"min":"low")"}),
    [](const ::testing::TestParamInfo<ForeignKeyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace foreign_keys_test
}  // namespace brelo::test
