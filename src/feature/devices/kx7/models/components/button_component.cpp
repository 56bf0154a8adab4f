#include "feature/devices/kx7/models/components/button_component.h"

#include "common/json.h"
#include "feature/devices/kx7/models/component_json.h"
#include "feature/devices/kx7/models/component_keys.h"

namespace brelo {

namespace cj = component_json;
namespace ck = ComponentKeys;

ButtonComponent::ButtonComponent(QString id, std::optional<QString> text, double x, double y, double width,
                                 double height)
    : UIComponent(ComponentTypes::kButton, std::move(id), x, y, width, height), text(std::move(text)) {}

std::shared_ptr<ButtonComponent> ButtonComponent::fromJson(const Json& map) {
  auto b = std::make_shared<ButtonComponent>(cj::requiredText(map, ck::kId), std::nullopt,
                                             cj::requiredNumber(map, ck::kX), cj::requiredNumber(map, ck::kY),
                                             cj::requiredNumber(map, ck::kWidth), cj::requiredNumber(map, ck::kHeight));
  b->readZIndexAndStyle(map);
  b->text = cj::optionalText(map, ck::kText);
  b->icon = cj::readIcon(map);
  b->commandId = cj::optionalText(map, ck::kCommandId);
  b->macroId = cj::optionalText(map, ck::kMacroId);
  b->variableId = cj::optionalText(map, ck::kVariableId);
  b->selectionValue = cj::optionalText(map, ck::kSelectionValue);
  b->buttonType = cj::readButtonType(map);
  b->backgroundColor = cj::colorFromJson(cj::present(map, ck::kBackgroundColor), ck::kBackgroundColor);
  b->shape = cj::readButtonShape(map);
  b->borderRadius = cj::numberOr(map, ck::kBorderRadius, 4.0);
  b->customValueMappings = cj::readCustomValueMappingsLenient(map);
  b->groupIndexValues = cj::readGroupIndexValues(map);
  b->overrideCommandId = cj::optionalText(map, ck::kOverrideCommandId);
  b->variableShowSelected = cj::boolOr(map, ck::kVariableShowSelected, true);
  b->activeValue = cj::optionalText(map, ck::kActiveValue);
  b->activeColor = cj::colorFromJson(cj::present(map, ck::kActiveColor), ck::kActiveColor);
  static_cast<LabelTypography&>(*b) = cj::readTypography(map);
  return b;
}

Json ButtonComponent::toJson() const {
  Json m = commonJson();
  m[ck::kText] = cj::textJson(text);
  m[ck::kIcon] = cj::iconJson(icon);
  m[ck::kCommandId] = cj::textJson(commandId);
  m[ck::kMacroId] = cj::textJson(macroId);
  m[ck::kVariableId] = cj::textJson(variableId);
  m[ck::kSelectionValue] = cj::textJson(selectionValue);
  m[ck::kButtonType] = buttonTypeName(buttonType).toStdString();
  m[ck::kBackgroundColor] = cj::colorJson(backgroundColor);
  m[ck::kShape] = buttonShapeName(shape).toStdString();
  m[ck::kBorderRadius] = borderRadius;
  m[ck::kCustomValueMappings] = *customValueMappings;
  m[ck::kGroupIndexValues] = cj::groupIndexValuesJson(groupIndexValues);
  m[ck::kOverrideCommandId] = cj::textJson(overrideCommandId);
  m[ck::kVariableShowSelected] = variableShowSelected;
  m[ck::kActiveValue] = cj::textJson(activeValue);
  m[ck::kActiveColor] = cj::colorJson(activeColor);
  cj::putTypographyJson(m, static_cast<const LabelTypography&>(*this));
  return m;
}

}  // namespace brelo
