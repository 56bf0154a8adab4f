#include "feature/devices/kx7/models/components/dropdown_components.h"

#include "common/json.h"
#include "feature/devices/kx7/models/component_json.h"
#include "feature/devices/kx7/models/component_keys.h"

namespace brelo {

namespace cj = component_json;
namespace ck = ComponentKeys;

namespace {
constexpr double kDropdownWithLabelDefaultWidth = 100.0;
constexpr double kDropdownWithLabelDefaultHeight = 50.0;
}  // namespace

// --- Dropdown ---------------------------------------------------------------------

DropdownComponent::DropdownComponent(QString id, double x, double y, double width, double height, QStringList options_)
    : UIComponent(ComponentTypes::kDropdown, std::move(id), x, y, width, height), options(std::move(options_)) {}

std::shared_ptr<DropdownComponent> DropdownComponent::fromJson(const Json& map) {
  auto d = std::make_shared<DropdownComponent>(cj::requiredText(map, ck::kId), cj::requiredNumber(map, ck::kX),
                                               cj::requiredNumber(map, ck::kY), cj::requiredNumber(map, ck::kWidth),
                                               cj::requiredNumber(map, ck::kHeight),
                                               cj::requiredTextList(map, ck::kOptions));
  d->readZIndexAndStyle(map);
  d->displayLabels = cj::optionalTextList(map, ck::kDisplayLabels);
  d->variableId = cj::optionalText(map, ck::kVariableId);
  d->commandId = cj::optionalText(map, ck::kCommandId);
  d->groupIndexValues = cj::readGroupIndexValues(map);
  d->customValueMappings = cj::readCustomValueMappingsLenient(map);
  d->overrideCommandId = cj::optionalText(map, ck::kOverrideCommandId);
  return d;
}

Json DropdownComponent::toJson() const {
  Json m = commonJson();
  m[ck::kOptions] = cj::stringListJson(options);
  if (displayLabels) m[ck::kDisplayLabels] = cj::stringListJson(*displayLabels);
  m[ck::kVariableId] = cj::textJson(variableId);
  m[ck::kCommandId] = cj::textJson(commandId);
  m[ck::kGroupIndexValues] = cj::groupIndexValuesJson(groupIndexValues);
  m[ck::kCustomValueMappings] = *customValueMappings;
  m[ck::kOverrideCommandId] = cj::textJson(overrideCommandId);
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
      cj::requiredText(map, ck::kId), cj::requiredNumber(map, ck::kX), cj::requiredNumber(map, ck::kY),
      cj::numberOr(map, ck::kWidth, kDropdownWithLabelDefaultWidth),
      cj::numberOr(map, ck::kHeight, kDropdownWithLabelDefaultHeight));
  d->readZIndexAndStyle(map);
  d->label = cj::textOr(map, ck::kLabel, QStringLiteral("Label"));
  d->options = cj::optionalTextList(map, ck::kOptions).value_or(QStringList());
  d->displayLabels = cj::optionalTextList(map, ck::kDisplayLabels);
  d->variableId = cj::optionalText(map, ck::kVariableId);
  d->commandId = cj::optionalText(map, ck::kCommandId);
  d->macroId = cj::optionalText(map, ck::kMacroId);
  d->groupIndexValues = cj::readGroupIndexValues(map);
  d->customValueMappings = cj::readCustomValueMappingsLenient(map);
  d->overrideCommandId = cj::optionalText(map, ck::kOverrideCommandId);
  d->labelColor = cj::colorFromJson(cj::present(map, ck::kLabelColor), ck::kLabelColor);
  d->backgroundColor = cj::colorFromJson(cj::present(map, ck::kBackgroundColor), ck::kBackgroundColor);
  d->valueColor = cj::colorFromJson(cj::present(map, ck::kValueColor), ck::kValueColor);
  d->shape = cj::readButtonShape(map);
  d->borderRadius = cj::numberOr(map, ck::kBorderRadius, 4.0);
  // The label typography without a caption colour: this control has no
  // "textColor", so whatever another type left under that key is not read.
  d->fontSize = cj::fontSizeFromJson(cj::present(map, ck::kFontSize));
  d->bold = cj::boolOr(map, ck::kBold, false);
  d->italic = cj::boolOr(map, ck::kItalic, false);
  d->underline = cj::boolOr(map, ck::kUnderline, false);
  d->labelOutline = cj::boolOr(map, ck::kLabelOutline, false);
  d->labelOutlineColor = cj::colorFromJson(cj::present(map, ck::kLabelOutlineColor), ck::kLabelOutlineColor);
  return d;
}

Json DropdownWithLabelComponent::toJson() const {
  Json m = commonJson();
  m[ck::kLabel] = label.toStdString();
  m[ck::kOptions] = cj::stringListJson(options);
  if (displayLabels) m[ck::kDisplayLabels] = cj::stringListJson(*displayLabels);
  m[ck::kVariableId] = cj::textJson(variableId);
  m[ck::kCommandId] = cj::textJson(commandId);
  m[ck::kMacroId] = cj::textJson(macroId);
  m[ck::kGroupIndexValues] = cj::groupIndexValuesJson(groupIndexValues);
  m[ck::kCustomValueMappings] = *customValueMappings;
  m[ck::kOverrideCommandId] = cj::textJson(overrideCommandId);
  m[ck::kLabelColor] = cj::colorJson(labelColor);
  m[ck::kBackgroundColor] = cj::colorJson(backgroundColor);
  m[ck::kValueColor] = cj::colorJson(valueColor);
  m[ck::kShape] = buttonShapeName(shape).toStdString();
  m[ck::kBorderRadius] = borderRadius;
  cj::putTypographyJson(m, fontSize, bold, italic, underline, labelOutline, labelOutlineColor);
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
  const QString id = cj::requiredText(map, ck::kId);
  const double x = cj::requiredNumber(map, ck::kX), y = cj::requiredNumber(map, ck::kY);
  const double width = cj::requiredNumber(map, ck::kWidth), height = cj::requiredNumber(map, ck::kHeight);
  QStringList options = cj::requiredTextList(map, ck::kOptions);
  std::optional<QStringList> values = cj::optionalTextList(map, ck::kOptionValues);
  if (values) {
    if (values->size() > options.size()) values->resize(options.size());
    while (values->size() < options.size()) values->push_back(QString::number(values->size()));
  }
  auto r = std::make_shared<RadioGroupComponent>(id, x, y, width, height, std::move(options),
                                                 cj::requiredText(map, ck::kVariableId), std::move(values));
  r->readZIndexAndStyle(map);
  r->shape = cj::readButtonShape(map);
  r->backgroundColor = cj::strictColorFromJson(cj::present(map, ck::kBackgroundColor), ck::kBackgroundColor);
  r->borderRadius = cj::numberOr(map, ck::kBorderRadius, 4.0);
  r->horizontal = cj::boolOr(map, ck::kHorizontal, true);
  r->commandId = cj::optionalText(map, ck::kCommandId);
  r->macroId = cj::optionalText(map, ck::kMacroId);
  r->customValueMappings = cj::readCustomValueMappingsStrict(map);
  return r;
}

Json RadioGroupComponent::toJson() const {
  Json m = commonJson();
  m[ck::kOptions] = cj::stringListJson(options);
  m[ck::kOptionValues] = cj::stringListJson(optionValues);
  m[ck::kVariableId] = variableId.toStdString();
  m[ck::kShape] = buttonShapeName(shape).toStdString();
  if (backgroundColor) m[ck::kBackgroundColor] = cj::colorJson(backgroundColor);
  m[ck::kBorderRadius] = borderRadius;
  m[ck::kHorizontal] = horizontal;
  m[ck::kCommandId] = cj::textJson(commandId);
  m[ck::kMacroId] = cj::textJson(macroId);
  m[ck::kCustomValueMappings] = *customValueMappings;
  return m;
}

}  // namespace brelo
