#include "feature/devices/kx7/variables/variable_bindings.h"

#include <gtest/gtest.h>

#include "common/json.h"
#include "feature/devices/kx7/models/component_variable_bindings.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"

namespace brelo::kx7 {
namespace variable_bindings_test {

namespace {

LayoutVariablePtr findVar(const LayoutModel& layout, const QString& id) {
  for (const auto& v : *layout.variables)
    if (v->id == id) return v;
  return nullptr;
}

class EnsureVariablesTest : public ::testing::Test {
 protected:
  std::unique_ptr<LayoutModel> layout = LayoutModel::empty();
};

TEST_F(EnsureVariablesTest, EachControlKindGetsItsVariable) {
  struct Case {
    ComponentPtr component;
    const char* name;
    VariableType type;
    Json value;  // null: none
  };
  auto slider = std::make_shared<SliderComponent>("sl", 0, 0, 10, 10);
  slider->min = 40;
  slider->max = -20;  // reversed range: the bottom is -20
  auto discrete = std::make_shared<SliderComponent>("sd", 0, 0, 10, 10);
  discrete->valueMode = SliderValueMode::discrete;
  discrete->levels = {" -6 ", "0", "6"};
  StreamUrlTable urls;
  const Case cases[] = {
      {slider, "Slider sl", VariableType::number, -20.0},
      {discrete, "Slider sd", VariableType::number, -6.0},
      {std::make_shared<RTSPComponent>("st", 0, 0, 10, 10, urls), "Stream st", VariableType::string, "0"},
      {std::make_shared<TextComponent>("tx", "Hello", 0, 0, 10, 10), "Text tx", VariableType::string, "Hello"},
      {std::make_shared<ToggleGroupComponent>("tg", 0, 0, 10, 10, QStringList{"A", "B"}, QStringList{"a", "b"},
                                              QList<std::optional<QString>>{}),
       "Toggle group tg", VariableType::string, "a"},
      {std::make_shared<ToggleButtonComponent>("tb", 0, 0, 10, 10, QStringList{}, QStringList{},
                                               QList<std::optional<QString>>{}),
       "Toggle tb", VariableType::string, ""},
      {std::make_shared<DropdownComponent>("dd", 0, 0, 10, 10, QStringList{"x"}), "Dropdown dd", VariableType::string,
       ""},
      {std::make_shared<DropdownWithLabelComponent>("dl", 0, 0, 10, 10), "Dropdown dl", VariableType::string, ""},
      {std::make_shared<ButtonComponent>("bt", std::nullopt, 0, 0, 10, 10), "Button bt", VariableType::string, ""},
  };
  for (const Case& c : cases) {
    ensureVariablesForComponent(*c.component, QStringLiteral("p1"), *layout);
    const auto v = findVar(*layout, c.component->id);
    ASSERT_TRUE(v) << c.name;
    EXPECT_EQ(v->name, c.name);
    EXPECT_EQ(v->type, c.type) << c.name;
    EXPECT_EQ(v->pageId, "p1");
    EXPECT_EQ(v->componentId, c.component->id);
    ASSERT_TRUE(v->value()) << c.name;
    EXPECT_EQ(*v->value(), c.value) << c.name;
    EXPECT_EQ(v->value()->type(), c.value.type()) << c.name;
    // Bound to it.
    EXPECT_EQ(c.component->toJson().value("variableId", std::string()), c.component->id.toStdString()) << c.name;
  }
  EXPECT_EQ(layout->variables->size(), qsizetype(std::size(cases)));

  // A second pass changes nothing: every binding names an existing variable.
  slider->variableId = "sl";
  findVar(*layout, "sl")->setValue(Json(12.0));
  for (const Case& c : cases) ensureVariablesForComponent(*c.component, QStringLiteral("p1"), *layout);
  EXPECT_EQ(layout->variables->size(), qsizetype(std::size(cases)));
  EXPECT_EQ(*findVar(*layout, "sl")->value(), Json(12.0));
}

TEST_F(EnsureVariablesTest, DropdownBoundToADeletedVariableGetsANewOne) {
  DropdownComponent dropdown("dd1", 0, 0, 10, 10, {"a"});
  dropdown.variableId = "volume";
  ensureVariablesForComponent(dropdown, std::nullopt, *layout);
  const auto v = findVar(*layout, "volume");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->name, "Dropdown dd1");
  EXPECT_EQ(v->type, VariableType::string);
  EXPECT_EQ(v->componentId, "dd1");
  EXPECT_FALSE(v->pageId.has_value());
  EXPECT_EQ(dropdown.variableId, "volume");
  EXPECT_EQ(findVar(*layout, "dd1"), nullptr);
}

TEST_F(EnsureVariablesTest, UnboundSliderTakesOverTheVariableOfItsIdAndResetsIt) {
  auto existing = std::make_shared<LayoutVariable>("s1", "Level", VariableType::number, makeJsonPtr(Json(77)));
  layout->variables->append(existing);
  SliderComponent slider("s1", 0, 0, 10, 10);
  slider.min = 5;
  ensureVariablesForComponent(slider, QStringLiteral("p"), *layout);
  EXPECT_EQ(layout->variables->size(), 1);
  EXPECT_EQ(slider.variableId, "s1");
  EXPECT_EQ(existing->name, "Level");
  EXPECT_EQ(*existing->value(), Json(5.0));
}

TEST_F(EnsureVariablesTest, RadioGroupKeepsItsBindingAndValue) {
  RadioGroupComponent radio("r1", 0, 0, 10, 10, {"a", "b"}, "choice");
  ensureVariablesForComponent(radio, QStringLiteral("p"), *layout);
  const auto v = findVar(*layout, "choice");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->name, "Radio r1");
  EXPECT_EQ(v->type, VariableType::number);
  EXPECT_EQ(v->value(), nullptr);
  EXPECT_EQ(radio.variableId, "choice");
}

TEST_F(EnsureVariablesTest, PageRunsEveryComponentAndSkipsKindsWithoutVariables) {
  auto page = std::make_shared<OperationPage>(
      "pg", "Page",
      QList<ComponentPtr>{std::make_shared<PlaceholderComponent>("ph", 0, 0, 1, 1),
                          std::make_shared<ButtonComponent>("b1", QStringLiteral("On"), 0, 0, 1, 1),
                          std::make_shared<TextComponent>("t1", "T", 0, 0, 1, 1)});
  ensureVariablesForPage(*page, *layout);
  ASSERT_EQ(layout->variables->size(), 2);
  EXPECT_EQ(layout->variables->at(0)->id, "b1");
  EXPECT_EQ(layout->variables->at(1)->id, "t1");
  EXPECT_EQ(layout->variables->at(1)->pageId, "pg");
}

TEST_F(EnsureVariablesTest, CopiesGetTheirOwnVariablesAfterReset) {
  ButtonComponent original("b1", QStringLiteral("On"), 0, 0, 1, 1);
  ensureVariablesForComponent(original, QStringLiteral("p"), *layout);
  ButtonComponent copy("b2", QStringLiteral("On"), 0, 0, 1, 1);
  copy.variableId = original.variableId;
  resetComponentVariableBindings(copy);
  ensureVariablesForComponent(copy, QStringLiteral("p"), *layout);
  EXPECT_EQ(copy.variableId, "b2");
  EXPECT_EQ(layout->variables->size(), 2);
}

}  // namespace
}  // namespace variable_bindings_test
}  // namespace brelo::kx7
