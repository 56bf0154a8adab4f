#include "feature/devices/kx7/models/components/popup_menu_component.h"

#include <gtest/gtest.h>

#include "component_test_util.h"
#include "feature/devices/kx7/models/layout_action_item.h"

using namespace brelo;
using namespace brelo::test;

namespace popup_menu_component_test {

namespace {

std::string itemTrip(const std::string& text) {
  return jsonEncodeUtf8(LayoutActionItem::fromJson(parseMap(text)).toJson());
}

TEST(LayoutActionItem, ReadThenWrite) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"{}", R"({"label":"Action"})"},
      {R"({"label":5})", R"({"label":"5"})"},
      {R"({"label":true,"openDeviceId":-1})", R"({"label":"true"})"},
      {R"({"openDeviceId":"7"})", R"({"label":"Action","openDeviceId":7})"},
      {R"({"openDeviceId":7.8})", R"({"label":"Action","openDeviceId":7})"},
      {R"({"openDeviceId":"x","parameterOverrides":[1]})", R"({"label":"Action"})"},
      {R"({"commandId":"","macroId":"","targetPageId":"","setVariableId":""})", R"({"label":"Action"})"},
      {R"({"setVariableValue":false})", R"({"label":"Action","setVariableValue":false})"},
      {R"({"setVariableValue":""})", R"({"label":"Action","setVariableValue":""})"},
      {R"({"setVariableId":"  ","setVariableValue":{"a":[1]}})",
       R"({"label":"Action","setVariableId":"  ","setVariableValue":{"a":[1]}})"},
      {R"({"setVariableValue":null,"openDeviceId":0,"parameterOverrides":{"port":23}})",
       R"({"label":"Action","openDeviceId":0,"parameterOverrides":{"port":23}})"},
      {R"({"parameterOverrides":{"p":1},"setVariableValue":2.5,"setVariableId":"v","openDeviceId":3,)"
       R"("targetPageId":"t","macroId":"m","commandId":"c","label":"L"})",
       R"({"label":"L","commandId":"c","macroId":"m","targetPageId":"t","openDeviceId":3,"parameterOverrides":{"p":1},)"
       R"("setVariableId":"v","setVariableValue":2.5})"},
  };
  for (const auto& c : cases) EXPECT_EQ(itemTrip(c.in), c.out) << c.in;
  for (const char* bad :
       {R"({"commandId":1})", R"({"macroId":[]})", R"({"targetPageId":true})", R"({"setVariableId":2})"})
    EXPECT_THROW(itemTrip(bad), ComponentTypeError) << bad;
}

TEST(LayoutActionItem, HasSetVariable) {
  LayoutActionItem item("a");
  EXPECT_FALSE(item.hasSetVariable());
  item.setVariableId = QString("  ");
  EXPECT_FALSE(item.hasSetVariable());
  item.setVariableId = QString(" v ");
  EXPECT_TRUE(item.hasSetVariable());
}

TEST(LayoutActionItem, CopyWith) {
  LayoutActionItem item = LayoutActionItem::fromJson(
      parseMap(R"({"label":"L","commandId":"c","macroId":"m","openDeviceId":4,"parameterOverrides":{"p":1},)"
               R"("setVariableId":"v","setVariableValue":3})"));
  EXPECT_EQ(jsonEncodeUtf8(item.copyWith().toJson()), jsonEncodeUtf8(item.toJson()));

  const LayoutActionItem cleared = item.copyWith({.commandId = QString("new"), .clearCommandId = true});
  EXPECT_EQ(cleared.commandId, std::nullopt);
  EXPECT_EQ(cleared.macroId, QString("m"));

  const LayoutActionItem changed = item.copyWith({.label = QString("N"),
                                                  .macroId = QString("m2"),
                                                  .setVariableValue = JsonValue(Json("x")),
                                                  .clearOpenDeviceId = true,
                                                  .clearSetVariableId = true});
  EXPECT_EQ(jsonEncodeUtf8(changed.toJson()),
            R"({"label":"N","commandId":"c","macroId":"m2","parameterOverrides":{"p":1},"setVariableValue":"x"})");
  EXPECT_EQ(item.copyWith({.clearSetVariableValue = true}).setVariableValue.isNull(), true);
}

TEST(LayoutActionItem, ListReading) {
  const Json mixed = parseMap(R"(["x",{"label":"a"},null,3,[{}],{"commandId":"c"}])");
  const auto items = LayoutActionItem::listFromJson(&mixed);
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0].label, "a");
  EXPECT_EQ(items[1].commandId, QString("c"));
  EXPECT_EQ(jsonEncodeUtf8(LayoutActionItem::listToJson(items)),
            R"([{"label":"a"},{"label":"Action","commandId":"c"}])");
  const Json map = parseMap(R"({"a":{}})");
  EXPECT_TRUE(LayoutActionItem::listFromJson(&map).isEmpty());
  const Json bad = parseMap(R"([{"commandId":5}])");
  EXPECT_THROW(LayoutActionItem::listFromJson(&bad), ComponentTypeError);
}

class PopupMenuGolden : public ::testing::TestWithParam<GoldenCase> {};
TEST_P(PopupMenuGolden, ReadThenWrite) { checkGolden(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Popup, PopupMenuGolden,
    ::testing::Values(
        GoldenCase{"minimal", box("popupMenu"), commonOut("popupMenu") + "}"},
        GoldenCase{"itemsFiltered", box("popupMenu", R"("items":["t",{"label":"One"},null],"label":"Menu")"),
                   commonOut("popupMenu") + R"(,"label":"Menu","items":[{"label":"One"}]})"},
        GoldenCase{"itemsMap", box("popupMenu", R"("items":{"label":"x"},"label":"")"), commonOut("popupMenu") + "}"},
        GoldenCase{
            "colorsAndTypography",
            box("popupMenu", R"("backgroundColor":"4278190080","textColor":1,"bold":true,"fontSize":11.5)"),
            commonOut("popupMenu") + R"(,"backgroundColor":4278190080,"fontSize":11.5,"bold":true,"textColor":1})"},
        GoldenCase{"labelNumberFails", box("popupMenu", R"("label":1)"), "FAIL"},
        GoldenCase{"badItemFails", box("popupMenu", R"("items":[{"macroId":1}])"), "FAIL"},
        GoldenCase{"badColorFails", box("popupMenu", R"("backgroundColor":"x")"), "FAIL"}),
    goldenName);

TEST(PopupMenu, ItemsChangeInPlace) {
  auto menu = readAs<PopupMenuComponent>(box("popupMenu", R"("items":[{"commandId":"gone"}])"));
  menu->items[0].commandId.reset();
  EXPECT_EQ(jsonEncodeUtf8(menu->toJson()), commonOut("popupMenu") + R"(,"items":[{"label":"Action"}]})");
}

}  // namespace

}  // namespace popup_menu_component_test
