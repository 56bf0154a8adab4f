#include "feature/devices/kx-7/models/components/dropdown_components.h"

#include "common/json.h"
#include "feature/devices/kx-7/models/component_json.h"
#include "feature/devices/kx-7/models/component_keys.h"

namespace brelo {

using namespace component_json;
using namespace ComponentKeys;

namespace {
constexpr double kDropdownWithLabelDefaultWidth = 100.0;
constexpr double kDropdownWithLabelDefaultHeight = 50.0;
}  // namespace

// --- Dropdown ---------------------------------------------------------------------

DropdownComponent::DropdownComponent(QString id, double x, double y, double width, double height,
                                     QStringList options_)
    : UIComponent(ComponentTypes::kDropdown, std::move(id), x, y, width, height), options(std::move(options_)) {}

std::shared_ptr<DropdownComponent> DropdownComponent::fromJson(const Json& map) {
  auto d = std::make_shared<DropdownComponent>(requiredText(map, kId), requiredNumber(map, kX),
                                               requiredNumber(map, kY), requiredNumber(map, kWidth),
                                               requiredNumber(map, kHeight), requiredTextList(map, kOptions));
  d->readZIndexAndStyle(map);
  d->displayLabels = optionalTextList(map, kDisplayLabels);
  d->variableId = optionalText(map, kVariableId);
  d->commandId = optionalText(map, kCommandId);
  d->groupIndexValues = readGroupIndexValues(map);
  d->customValueMappings = readCustomValueMappingsLenient(map);
  d->overrideCommandId = optionalText(map, kOverrideCommandId);
  return d;
}

Json DropdownComponent::toJson() const {
  Json m = commonJson();
  m[kOptions] = stringListJson(options);
  if (displayLabels) m[kDisplayLabels] = stringListJson(*displayLabels);
  m[kVariableId] = textJson(variableId);
  m[kCommandId] = textJson(commandId);
  m[kGroupIndexValues] = groupIndexValuesJson(groupIndexValues);
  m[kCustomValueMappings] = *customValueMappings;
  m[kOverrideCommandId] = textJson(overrideCommandId);
  return m;
}

// --- Dropdown with label ------------------------------------------------------------

DropdownWithLabelComponent::DropdownWithLabelComponent(QString id, double x, double y, double width, double height,
                                                       QString label_, QStringList options_)
    : UIComponent(ComponentTypes::kDropdownWithLabel, std::move(id), x, y, width, height),
      label(std::move(label_)),
      options(std::move(options_)) {}

std::shared_ptr<DropdownWithLabelComponent> DropdownWithLabelComponent::fromJson(const Json& map) {
  auto d = std::make_shared<DropdownWithLabelComponent>(
      requiredText(map, kId), requiredNumber(map, kX), requiredNumber(map, kY),
      numberOr(map, kWidth, kDropdownWithLabelDefaultWidth), numberOr(map, kHeight, kDropdownWithLabelDefaultHeight));
  d->readZIndexAndStyle(map);
  d->label = textOr(map, kLabel, QStringLiteral("Label"));
  d->options = optionalTextList(map, kOptions).value_or(QStringList());
  d->displayLabels = optionalTextList(map, kDisplayLabels);
  d->variableId = optionalText(map, kVariableId);
  d->commandId = optionalText(map, kCommandId);
  d->macroId = optionalText(map, kMacroId);
  d->groupIndexValues = readGroupIndexValues(map);
  d->customValueMappings = readCustomValueMappingsLenient(map);
  d->overrideCommandId = optionalText(map, kOverrideCommandId);
  d->labelColor = colorFromJson(present(map, kLabelColor), kLabelColor);
  d->backgroundColor = colorFromJson(present(map, kBackgroundColor), kBackgroundColor);
  d->valueColor = colorFromJson(present(map, kValueColor), kValueColor);
  d->shape = readButtonShape(map);
  d->borderRadius = numberOr(map, kBorderRadius, 4.0);
  const LabelTypography t = readTypography(map);
  d->fontSize = t.fontSize;
  d->bold = t.bold;
  d->italic = t.italic;
  d->underline = t.underline;
  d->labelOutline = t.labelOutline;
  d->labelOutlineColor = t.labelOutlineColor;
  return d;
}

Json DropdownWithLabelComponent::toJson() const {
  Json m = commonJson();
  m[kLabel] = label.toStdString();
  m[kOptions] = stringListJson(options);
  if (displayLabels) m[kDisplayLabels] = stringListJson(*displayLabels);
  m[kVariableId] = textJson(variableId);
  m[kCommandId] = textJson(commandId);
  m[kMacroId] = textJson(macroId);
  m[kGroupIndexValues] = groupIndexValuesJson(groupIndexValues);
  m[kCustomValueMappings] = *customValueMappings;
  m[kOverrideCommandId] = textJson(overrideCommandId);
  m[kLabelColor] = colorJson(labelColor);
  m[kBackgroundColor] = colorJson(backgroundColor);
  m[kValueColor] = colorJson(valueColor);
  m[kShape] = buttonShapeName(shape).toStdString();
  m[kBorderRadius] = borderRadius;
  putTypographyJson(m, fontSize, bold, italic, underline, labelOutline, labelOutlineColor);
  return m;
}

// --- Radio group -----------------------------------------------------------------------

RadioGroupComponent::RadioGroupComponent(QString id, double x, double y, double width, double height,
                                         QStringList options_, QString variableId_,
                                         std::optional<QStringList> optionValues_)
    : UIComponent(ComponentTypes::kRadioGroup, std::move(id), x, y, width, height),
      options(std::move(options_)),
      variableId(std::move(variableId_)) {
  if (optionValues_) {
    optionValues = std::move(*optionValues_);
  } else {
    for (qsizetype i = 0; i < options.size(); ++i) optionValues.push_back(QString::number(i));
  }
}

std::shared_ptr<RadioGroupComponent> RadioGroupComponent::fromJson(const Json& map) {
  const QString id = requiredText(map, kId);
  const double x = requiredNumber(map, kX), y = requiredNumber(map, kY);
  const double width = requiredNumber(map, kWidth), height = requiredNumber(map, kHeight);
  QStringList options = requiredTextList(map, kOptions);
  std::optional<QStringList> values = optionalTextList(map, kOptionValues);
  if (values) {
    if (values->size() > options.size()) values->resize(options.size());
    while (values->size() < options.size()) values->push_back(QString::number(values->size()));
  }
  auto r = std::make_shared<RadioGroupComponent>(id, x, y, width, height, std::move(options),
                                                 requiredText(map, kVariableId), std::move(values));
  r->readZIndexAndStyle(map);
  r->shape = readButtonShape(map);
  r->backgroundColor = strictColorFromJson(present(map, kBackgroundColor), kBackgroundColor);
  r->borderRadius = numberOr(map, kBorderRadius, 4.0);
  r->horizontal = boolOr(map, kHorizontal, true);
  r->commandId = optionalText(map, kCommandId);
  r->macroId = optionalText(map, kMacroId);
  r->customValueMappings = readCustomValueMappingsStrict(map);
  return r;
}

Json RadioGroupComponent::toJson() const {
  Json m = commonJson();
  m[kOptions] = stringListJson(options);
  m[kOptionValues] = stringListJson(optionValues);
  m[kVariableId] = variableId.toStdString();
  m[kShape] = buttonShapeName(shape).toStdString();
  if (backgroundColor) m[kBackgroundColor] = colorJson(backgroundColor);
  m[kBorderRadius] = borderRadius;
  m[kHorizontal] = horizontal;
  m[kCommandId] = textJson(commandId);
  m[kMacroId] = textJson(macroId);
  m[kCustomValueMappings] = *customValueMappings;
  return m;
}

}  // namespace brelo
