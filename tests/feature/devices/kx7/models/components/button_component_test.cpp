#include "feature/devices/kx7/models/components/button_component.h"

#include <gtest/gtest.h>

#include "component_test_util.h"

using namespace brelo;
using brelo::test::box;
using brelo::test::commonOut;
using brelo::test::readAs;
using brelo::test::roundTrip;

namespace button_component_test {

namespace {

const std::string kMinimal = R"({"id":"b","x":0,"y":0,"width":10,"height":10,"type":"button"})";
const std::string kMinimalOut =
    R"({"id":"b","type":"button","x":0.0,"y":0.0,"width":10.0,"height":10.0,"zIndex":0,"style":null,)"
    R"("text":null,"icon":null,"commandId":null,"macroId":null,"variableId":null,"selectionValue":null,)"
    R"("buttonType":"elevated","backgroundColor":null,"shape":"roundedRectangle","borderRadius":4.0,)"
    R"("customValueMappings":{},"groupIndexValues":null,"overrideCommandId":null,"variableShowSelected":true,)"
    R"("activeValue":null,"activeColor":null})";

TEST(ButtonComponent, MinimalMapGivesDefaults) {
  auto b = readAs<ButtonComponent>(kMinimal);
  EXPECT_EQ(b->type, "button");
  EXPECT_EQ(b->buttonType, ButtonType::elevated);
  EXPECT_EQ(b->shape, ButtonShape::roundedRectangle);
  EXPECT_EQ(b->borderRadius, 4.0);
  EXPECT_TRUE(b->variableShowSelected);
  EXPECT_TRUE(b->customValueMappings->empty());
  EXPECT_FALSE(b->groupIndexValues);
  EXPECT_EQ(jsonEncodeUtf8(b->toJson()), kMinimalOut);
}

TEST(ButtonComponent, FullMapRoundTripsExactly) {
  const std::string full =
      R"({"id":"b","type":"button","x":1.5,"y":2.0,"width":3.0,"height":4.0,"zIndex":7,"style":{"k":"v"},)"
      R"("text":"Go","icon":58356,"commandId":"c","macroId":"m","variableId":"v","selectionValue":"1",)"
      R"("buttonType":"text","backgroundColor":4278190080,"shape":"circle","borderRadius":8.5,)"
      R"("customValueMappings":{"p":1,"q":"x"},"groupIndexValues":{"index":2},"overrideCommandId":"o",)"
      R"("variableShowSelected":false,"activeValue":"2","activeColor":16777215,"fontSize":12.0,"bold":true,)"
      R"("italic":true,"underline":true,"labelOutline":true,"labelOutlineColor":1,"textColor":2})";
  EXPECT_EQ(roundTrip(full), full);
}

struct ButtonCase {
  const char* name;
  std::string extra;
  std::string tail;  // expected keys replacing the default output, "" = read fails
};

class ButtonCases : public ::testing::TestWithParam<ButtonCase> {};

std::string withDefaults(const std::string& changes) {
  // The default button output for box(), with the given key texts replaced.
  std::string out = commonOut("button") +
                    R"(,"text":null,"icon":null,"commandId":null,"macroId":null,"variableId":null,)"
                    R"("selectionValue":null,"buttonType":"elevated","backgroundColor":null,)"
                    R"("shape":"roundedRectangle","borderRadius":4.0,"customValueMappings":{},)"
                    R"("groupIndexValues":null,"overrideCommandId":null,"variableShowSelected":true,)"
                    R"("activeValue":null,"activeColor":null})";
  if (changes.empty()) return out;
  // changes: "key=value;key=value" replacing `"key":<old>` entries, or "+..."
  // appended before the closing brace.
  std::string rest = changes;
  while (!rest.empty()) {
    const auto semi = rest.find(';');
    const std::string item = rest.substr(0, semi);
    rest = semi == std::string::npos ? "" : rest.substr(semi + 1);
    if (item[0] == '+') {
      out.insert(out.size() - 1, item.substr(1));
      continue;
    }
    const auto eq = item.find('=');
    const std::string key = "\"" + item.substr(0, eq) + "\":";
    const auto at = out.find(key);
    const auto end = out.find_first_of(",}", at + key.size());
    out.replace(at + key.size(), end - at - key.size(), item.substr(eq + 1));
  }
  return out;
}

TEST_P(ButtonCases, ReadThenWrite) {
  const ButtonCase& c = GetParam();
  const std::string in = box("button", c.extra);
  if (c.tail == "FAIL") {
    EXPECT_THROW(roundTrip(in), ComponentError) << c.name;
  } else {
    EXPECT_EQ(roundTrip(in), withDefaults(c.tail)) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Button, ButtonCases,
    ::testing::Values(
        ButtonCase{"buttonTypeText", R"("buttonType":"text")", R"(buttonType="text")"},
        ButtonCase{"buttonTypeNumber", R"("buttonType":1)", "FAIL"},
        ButtonCase{"buttonTypeNull", R"("buttonType":null)", ""},
        ButtonCase{"buttonTypeCase", R"("buttonType":"TEXT")", ""},
        ButtonCase{"shapeSquare", R"("shape":"square")", R"(shape="square")"},
        ButtonCase{"shapeUnknown", R"("shape":"oval")", ""},
        ButtonCase{"borderRadiusInt", R"("borderRadius":8)", "borderRadius=8.0"},
        ButtonCase{"borderRadiusNull", R"("borderRadius":null)", ""},
        ButtonCase{"borderRadiusText", R"("borderRadius":"8")", "FAIL"},
        ButtonCase{"variableShowSelectedNull", R"("variableShowSelected":null)", ""},
        ButtonCase{"variableShowSelectedFalse", R"("variableShowSelected":false)", "variableShowSelected=false"},
        ButtonCase{"variableShowSelectedText", R"("variableShowSelected":"no")", "FAIL"},
        ButtonCase{"colorText", R"("backgroundColor":"4278190080")", "backgroundColor=4278190080"},
        ButtonCase{"colorNegative", R"("activeColor":-16777216)", "activeColor=4278190080"},
        ButtonCase{"colorWide", R"("activeColor":4294967297)", "activeColor=1"},
        ButtonCase{"colorReal", R"("activeColor":1.5)", "FAIL"},
        ButtonCase{"mappingsText", R"("customValueMappings":"x")", ""},
        ButtonCase{"mappingsList", R"("customValueMappings":[])", ""},
        ButtonCase{"groupIndexList", R"("groupIndexValues":[])", ""},
        ButtonCase{"groupIndexMixed", R"("groupIndexValues":{"i":1.9,"s":"3","j":-4})",
                   R"(groupIndexValues={"i":1,"j":-4})"},
        ButtonCase{"iconReal", R"("icon":1.0)", "FAIL"}, ButtonCase{"iconKnown", R"("icon":57419)", "icon=57419"},
        ButtonCase{"iconUnknown", R"("icon":1)", "icon=59447"}, ButtonCase{"textNumber", R"("text":12)", "FAIL"},
        ButtonCase{"commandIdNumber", R"("commandId":3)", "FAIL"},
        ButtonCase{"unknownKeyDropped", R"("label":"x")", ""},
        ButtonCase{"outlineWithoutColor", R"("labelOutline":true)", "+,\"labelOutline\":true"},
        ButtonCase{"fontSizeText", R"("fontSize":"14","bold":false)", "+,\"fontSize\":14.0"},
        ButtonCase{"fontSizeBad", R"("fontSize":"big")", "FAIL"}, ButtonCase{"boldNumber", R"("bold":1)", "FAIL"},
        ButtonCase{"textColorHex", R"("textColor":"0xff")", "+,\"textColor\":255"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonComponent, MaterializedFromPlaceholder) {
  PlaceholderComponent ph("p", 1, 2, 3, 4, 9, JsonValue(Json::object({{"a", 1}})), QString("x"), QString("e"));
  auto made = std::dynamic_pointer_cast<ButtonComponent>(materializePlaceholderAs(ph, "button"));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->id, "p");
  EXPECT_EQ(made->text, QString("Button"));
  EXPECT_EQ(made->zIndex, 9);
  EXPECT_EQ(jsonEncodeUtf8(*made->style), R"({"a":1})");
  EXPECT_EQ(made->width, 3.0);
}

}  // namespace

}  // namespace button_component_test
