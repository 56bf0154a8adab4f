#include "feature/devices/kx-7/models/components/button_component.h"

#include "common/json.h"
#include "feature/devices/kx-7/models/component_json.h"
#include "feature/devices/kx-7/models/component_keys.h"

namespace brelo {

using namespace component_json;
using namespace ComponentKeys;

ButtonComponent::ButtonComponent(QString id, std::optional<QString> text, double x, double y, double width,
                                 double height)
    : UIComponent(ComponentTypes::kButton, std::move(id), x, y, width, height), text(std::move(text)) {}

std::shared_ptr<ButtonComponent> ButtonComponent::fromJson(const Json& map) {
  auto b = std::make_shared<ButtonComponent>(requiredText(map, kId), std::nullopt, requiredNumber(map, kX),
                                             requiredNumber(map, kY), requiredNumber(map, kWidth),
                                             requiredNumber(map, kHeight));
  b->readZIndexAndStyle(map);
  b->text = optionalText(map, kText);
  b->icon = readIcon(map);
  b->commandId = optionalText(map, kCommandId);
  b->macroId = optionalText(map, kMacroId);
  b->variableId = optionalText(map, kVariableId);
  b->selectionValue = optionalText(map, kSelectionValue);
  b->buttonType = readButtonType(map);
  b->backgroundColor = colorFromJson(present(map, kBackgroundColor), kBackgroundColor);
  b->shape = readButtonShape(map);
  b->borderRadius = numberOr(map, kBorderRadius, 4.0);
  b->customValueMappings = readCustomValueMappingsLenient(map);
  b->groupIndexValues = readGroupIndexValues(map);
  b->overrideCommandId = optionalText(map, kOverrideCommandId);
  b->variableShowSelected = boolOr(map, kVariableShowSelected, true);
  b->activeValue = optionalText(map, kActiveValue);
  b->activeColor = colorFromJson(present(map, kActiveColor), kActiveColor);
  static_cast<LabelTypography&>(*b) = readTypography(map);
  return b;
}

Json ButtonComponent::toJson() const {
  Json m = commonJson();
  m[kText] = textJson(text);
  m[kIcon] = iconJson(icon);
  m[kCommandId] = textJson(commandId);
  m[kMacroId] = textJson(macroId);
  m[kVariableId] = textJson(variableId);
  m[kSelectionValue] = textJson(selectionValue);
  m[kButtonType] = buttonTypeName(buttonType).toStdString();
  m[kBackgroundColor] = colorJson(backgroundColor);
  m[kShape] = buttonShapeName(shape).toStdString();
  m[kBorderRadius] = borderRadius;
  m[kCustomValueMappings] = *customValueMappings;
  m[kGroupIndexValues] = groupIndexValuesJson(groupIndexValues);
  m[kOverrideCommandId] = textJson(overrideCommandId);
  m[kVariableShowSelected] = variableShowSelected;
  m[kActiveValue] = textJson(activeValue);
  m[kActiveColor] = colorJson(activeColor);
  putTypographyJson(m, static_cast<const LabelTypography&>(*this));
  return m;
}

}  // namespace brelo
