// Placeholder replacement and variable binding reset over all types.
#include <gtest/gtest.h>

#include "component_test_util.h"
#include "feature/devices/kx7/models/component_variable_bindings.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"

using namespace brelo;
using namespace brelo::test;

namespace component_factory_test {

namespace {

PlaceholderComponent samplePlaceholder() {
  return PlaceholderComponent("ph1", 1, 2, 30, 40, 3, JsonValue(parseMap(R"({"rtspShowBoundary":true})")),
                              QString("mystery"), QString("err"), JsonValue(parseMap(R"({"id":"ph1","q":1})")));
}

struct MaterializeCase {
  const char* type;
  std::string tail;  // the written keys after the eight common ones
};

class Materialize : public ::testing::TestWithParam<MaterializeCase> {};

TEST_P(Materialize, KeepsTheBoxAndTakesTheDefaults) {
  const MaterializeCase& c = GetParam();
  const ComponentPtr made = materializePlaceholderAs(samplePlaceholder(), c.type);
  EXPECT_EQ(made->type, c.type);
  const std::string common = std::string(R"({"id":"ph1","type":")") + c.type +
                             R"(","x":1.0,"y":2.0,"width":30.0,"height":40.0,"zIndex":3,)"
                             R"("style":{"rtspShowBoundary":true})";
  EXPECT_EQ(jsonEncodeUtf8(made->toJson()), common + c.tail);
}

INSTANTIATE_TEST_SUITE_P(
    Factory, Materialize,
    ::testing::Values(
        MaterializeCase{"button", R"(,"text":"Button","icon":null,"commandId":null,"macroId":null,"variableId":null,)"
                                  R"("selectionValue":null,"buttonType":"elevated","backgroundColor":null,)"
                                  R"("shape":"roundedRectangle","borderRadius":4.0,"customValueMappings":{},)"
                                  R"("groupIndexValues":null,"overrideCommandId":null,"variableShowSelected":true,)"
                                  R"("activeValue":null,"activeColor":null})"},
        MaterializeCase{"text", R"(,"text":"Text","variableId":null,"fontSize":null,"color":null,"alignment":"left",)"
                                R"("borderColor":null,"backgroundColor":null,"bold":false,"italic":false,)"
                                R"("underline":false,"strikethrough":false})"},
        MaterializeCase{"dropdown",
                        R"(,"options":["A","B"],"variableId":null,"commandId":null,"groupIndexValues":null,)"
                        R"("customValueMappings":{},"overrideCommandId":null})"},
        MaterializeCase{"dropdownWithLabel",
                        R"(,"label":"Label","options":["A","B"],"variableId":null,"commandId":null,"macroId":null,)"
                        R"("groupIndexValues":null,"customValueMappings":{},"overrideCommandId":null,)"
                        R"("labelColor":null,"backgroundColor":null,"valueColor":null,"shape":"roundedRectangle",)"
                        R"("borderRadius":4.0})"},
        MaterializeCase{"radioGroup",
                        R"(,"options":["A","B"],"optionValues":["0","1"],"variableId":"ph1",)"
                        R"("shape":"roundedRectangle","borderRadius":4.0,"horizontal":true,"commandId":null,)"
                        R"("macroId":null,"customValueMappings":{}})"},
        MaterializeCase{"toggleButton",
                        R"(,"stateLabels":["Off","On"],"stateValues":["0","1"],"commandIdsOnEdge":[null,null],)"
                        R"("variableId":null,"customValueMappings":{}})"},
        MaterializeCase{"toggleGroup", R"(,"labels":["A","B"],"stateValues":["0","1"],"selectCommandIds":[null,null],)"
                                       R"("variableId":null,"customValueMappings":{}})"},
        MaterializeCase{"image", R"(,"imagePath":"","imageSource":"online","fit":"cover","locked":true})"},
        MaterializeCase{"rtsp", R"(,"streamUrlByValue":{}})"},
        MaterializeCase{"slider",
                        R"(,"min":0.0,"max":100.0,"step":1.0,"variableId":null,"commandId":null,"macroId":null,)"
                        R"("customValueMappings":{},"showValue":true,"commandOnDragEnd":true,"vertical":false,)"
                        R"("valueMode":"linear","curveType":"logarithmic"})"},
        MaterializeCase{"pageJumpButton",
                        R"(,"text":"Go to page","icon":null,"targetPageId":null,"macroId":null,)"
                        R"("buttonType":"elevated","backgroundColor":null,"shape":"roundedRectangle",)"
                        R"("borderRadius":4.0})"},
        MaterializeCase{"devicePanelButton",
                        R"(,"text":"Remote","icon":null,"targetDeviceId":null,"buttonType":"elevated",)"
                        R"("backgroundColor":null,"shape":"roundedRectangle","borderRadius":4.0})"},
        MaterializeCase{"pageJumpDropdown", R"(,"label":"Pages","macroId":null})"},
        MaterializeCase{"popupMenu", R"(,"label":"Menu"})"}),
    [](const auto& info) { return std::string(info.param.type); });

TEST(ComponentFactory, EveryTypeReadsItsOwnOutput) {
  // Each materialised component written and read again gives the same text.
  for (const char* type :
       {"button", "text", "dropdown", "dropdownWithLabel", "radioGroup", "toggleButton", "toggleGroup", "image", "rtsp",
        "slider", "pageJumpButton", "devicePanelButton", "pageJumpDropdown", "popupMenu"}) {
    const Json written = materializePlaceholderAs(samplePlaceholder(), type)->toJson();
    EXPECT_EQ(jsonEncodeUtf8(createComponentFromJson(written)->toJson()), jsonEncodeUtf8(written)) << type;
  }
  const Json placeholder = samplePlaceholder().toJson();
  EXPECT_EQ(jsonEncodeUtf8(createComponentFromJson(placeholder)->toJson()), jsonEncodeUtf8(placeholder));
}

TEST(ComponentVariableBindings, ResetPerType) {
  const auto variableOf = [](const std::string& text) {
    ComponentPtr c = createComponentFromJson(parseMap(text));
    resetComponentVariableBindings(*c);
    return c->toJson();
  };
  for (const char* type : {"button", "slider", "rtsp", "toggleButton", "toggleGroup", "dropdownWithLabel"}) {
    const Json out = variableOf(box(type, R"("variableId":"v")"));
    EXPECT_TRUE(!out.contains("variableId") || out["variableId"].is_null()) << type;
  }
  EXPECT_TRUE(variableOf(box("text", R"("text":"t","variableId":"v")"))["variableId"].is_null());
  EXPECT_TRUE(variableOf(box("dropdown", R"("options":[],"variableId":"v")"))["variableId"].is_null());
  EXPECT_EQ(variableOf(box("radioGroup", R"("options":[],"variableId":"v")"))["variableId"], "c1");
  // Types without a variable binding are left as they are.
  const std::string menu = box("popupMenu", R"("items":[{"setVariableId":"v","label":"x"}])");
  EXPECT_EQ(jsonEncodeUtf8(variableOf(menu)), roundTrip(menu));
}

}  // namespace

}  // namespace component_factory_test
