#include "feature/devices/kx7/models/components/slider_component.h"

#include "common/json.h"
#include "feature/devices/kx7/models/component_json.h"
#include "feature/devices/kx7/models/component_keys.h"

namespace brelo {

namespace cj = component_json;
namespace ck = ComponentKeys;

namespace {

// Never fails: any list gives the non-empty text forms of its elements.
QStringList sliderLevelsFromJson(const Json* v) {
  QStringList out;
  if (!v || !v->is_array()) return out;
  for (const Json& e : *v) {
    const QString text = cj::textForm(e);
    if (!text.isEmpty()) out.push_back(text);
  }
  return out;
}

std::optional<qint64> sliderTruncatedInteger(const Json& map, const char* key) {
  const auto n = cj::optionalNumber(map, key);
  if (!n) return std::nullopt;
  const Json* v = cj::present(map, key);
  return cj::isInteger(*v) ? cj::integerValue(*v) : cj::truncateToInt64(*n);
}

}  // namespace

SliderComponent::SliderComponent(QString id, double x, double y, double width, double height)
    : UIComponent(ComponentTypes::kSlider, std::move(id), x, y, width, height) {}

std::chrono::milliseconds SliderComponent::liveCommandDebounce() const {
  return std::chrono::milliseconds(clampSliderLiveCommandDebounceMs(liveCommandDebounceMs));
}

std::shared_ptr<SliderComponent> SliderComponent::copyWithLayout(const ComponentBoxChanges& c) const {
  // The copy owns its own mappings and levels (value members).
  auto out = std::make_shared<SliderComponent>(*this);
  applyBoxChanges(*out, c);
  return out;
}

std::shared_ptr<SliderComponent> SliderComponent::fromJson(const Json& map) {
  JsonValue mappings = cj::readCustomValueMappingsLenient(map);
  QStringList levels = sliderLevelsFromJson(cj::present(map, ck::kLevels));
  auto s = std::make_shared<SliderComponent>(cj::requiredText(map, ck::kId), cj::requiredNumber(map, ck::kX),
                                             cj::requiredNumber(map, ck::kY), cj::requiredNumber(map, ck::kWidth),
                                             cj::requiredNumber(map, ck::kHeight));
  s->readZIndexAndStyle(map);
  s->customValueMappings = std::move(mappings);
  s->levels = std::move(levels);
  s->min = cj::numberOr(map, ck::kMin, 0.0);
  s->max = cj::numberOr(map, ck::kMax, 100.0);
  s->step = cj::numberOr(map, ck::kStep, 1.0);
  s->label = cj::optionalText(map, ck::kLabel);
  s->variableId = cj::optionalText(map, ck::kVariableId);
  s->commandId = cj::optionalText(map, ck::kCommandId);
  s->macroId = cj::optionalText(map, ck::kMacroId);
  s->showValue = cj::boolOr(map, ck::kShowValue, true);
  s->commandOnDragEnd = cj::boolOr(map, ck::kCommandOnDragEnd, true);
  s->liveCommandDebounceMs = clampSliderLiveCommandDebounceMs(
      sliderTruncatedInteger(map, ck::kLiveCommandDebounceMs).value_or(kSliderLiveCommandDebounceDefaultMs));
  s->vertical = cj::boolOr(map, ck::kVertical, false);
  s->valueMode = parseSliderValueMode(cj::present(map, ck::kValueMode));
  s->curveType = parseSliderCurveType(cj::present(map, ck::kCurveType));
  s->valueSuffix = cj::optionalText(map, ck::kValueSuffix);
  s->valueDecimals = sliderTruncatedInteger(map, ck::kValueDecimals);
  s->backgroundColor = cj::colorFromJson(cj::present(map, ck::kBackgroundColor), ck::kBackgroundColor);
  s->activeTrackColor = cj::colorFromJson(cj::present(map, ck::kActiveTrackColor), ck::kActiveTrackColor);
  s->inactiveTrackColor = cj::colorFromJson(cj::present(map, ck::kInactiveTrackColor), ck::kInactiveTrackColor);
  s->thumbColor = cj::colorFromJson(cj::present(map, ck::kThumbColor), ck::kThumbColor);
  s->labelColor = cj::colorFromJson(cj::present(map, ck::kLabelColor), ck::kLabelColor);
  s->valueColor = cj::colorFromJson(cj::present(map, ck::kValueColor), ck::kValueColor);
  s->borderRadius = cj::numberOr(map, ck::kBorderRadius, 4.0);
  return s;
}

Json SliderComponent::toJson() const {
  Json m = commonJson();
  m[ck::kMin] = min;
  m[ck::kMax] = max;
  m[ck::kStep] = step;
  if (label && !label->isEmpty()) m[ck::kLabel] = label->toStdString();
  m[ck::kVariableId] = cj::textJson(variableId);
  m[ck::kCommandId] = cj::textJson(commandId);
  m[ck::kMacroId] = cj::textJson(macroId);
  m[ck::kCustomValueMappings] = *customValueMappings;
  m[ck::kShowValue] = showValue;
  m[ck::kCommandOnDragEnd] = commandOnDragEnd;
  if (liveCommandDebounceMs != kSliderLiveCommandDebounceDefaultMs)
    m[ck::kLiveCommandDebounceMs] = static_cast<std::int64_t>(liveCommandDebounceMs);
  m[ck::kVertical] = vertical;
  m[ck::kValueMode] = sliderValueModeName(valueMode).toStdString();
  if (!levels.isEmpty()) m[ck::kLevels] = cj::stringListJson(levels);
  m[ck::kCurveType] = sliderCurveTypeName(curveType).toStdString();
  if (valueSuffix && !valueSuffix->isEmpty()) m[ck::kValueSuffix] = valueSuffix->toStdString();
  if (valueDecimals) m[ck::kValueDecimals] = static_cast<std::int64_t>(*valueDecimals);
  const std::pair<const char*, const std::optional<Argb>*> colors[] = {{ck::kBackgroundColor, &backgroundColor},
                                                                       {ck::kActiveTrackColor, &activeTrackColor},
                                                                       {ck::kInactiveTrackColor, &inactiveTrackColor},
                                                                       {ck::kThumbColor, &thumbColor},
                                                                       {ck::kLabelColor, &labelColor},
                                                                       {ck::kValueColor, &valueColor}};
  for (const auto& [key, color] : colors)
    if (*color) m[key] = cj::colorJson(*color);
  if (borderRadius != 4.0) m[ck::kBorderRadius] = borderRadius;
  return m;
}

}  // namespace brelo
