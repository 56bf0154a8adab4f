#include "feature/devices/kx-7/models/components/slider_component.h"

#include "common/json.h"
#include "feature/devices/kx-7/models/component_json.h"
#include "feature/devices/kx-7/models/component_keys.h"

namespace brelo {

using namespace component_json;
using namespace ComponentKeys;

namespace {

// Never fails: any list gives the non-empty text forms of its elements.
QStringList sliderLevelsFromJson(const Json* v) {
  QStringList out;
  if (!v || !v->is_array()) return out;
  for (const Json& e : *v) {
    const QString text = textForm(e);
    if (!text.isEmpty()) out.push_back(text);
  }
  return out;
}

std::optional<qint64> sliderTruncatedInteger(const Json& map, const char* key) {
  const auto n = optionalNumber(map, key);
  if (!n) return std::nullopt;
  const Json* v = present(map, key);
  return isInteger(*v) ? integerValue(*v) : truncateToInt64(*n);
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
  if (c.x) out->x = *c.x;
  if (c.y) out->y = *c.y;
  if (c.width) out->width = *c.width;
  if (c.height) out->height = *c.height;
  if (c.zIndex) out->zIndex = *c.zIndex;
  return out;
}

std::shared_ptr<SliderComponent> SliderComponent::fromJson(const Json& map) {
  JsonValue mappings = readCustomValueMappingsLenient(map);
  QStringList levels = sliderLevelsFromJson(present(map, kLevels));
  auto s = std::make_shared<SliderComponent>(requiredText(map, kId), requiredNumber(map, kX), requiredNumber(map, kY),
                                             requiredNumber(map, kWidth), requiredNumber(map, kHeight));
  s->readZIndexAndStyle(map);
  s->customValueMappings = std::move(mappings);
  s->levels = std::move(levels);
  s->min = numberOr(map, kMin, 0.0);
  s->max = numberOr(map, kMax, 100.0);
  s->step = numberOr(map, kStep, 1.0);
  s->label = optionalText(map, kLabel);
  s->variableId = optionalText(map, kVariableId);
  s->commandId = optionalText(map, kCommandId);
  s->macroId = optionalText(map, kMacroId);
  s->showValue = boolOr(map, kShowValue, true);
  s->commandOnDragEnd = boolOr(map, kCommandOnDragEnd, true);
  s->liveCommandDebounceMs = clampSliderLiveCommandDebounceMs(
      sliderTruncatedInteger(map, kLiveCommandDebounceMs).value_or(kSliderLiveCommandDebounceDefaultMs));
  s->vertical = boolOr(map, kVertical, false);
  s->valueMode = parseSliderValueMode(present(map, kValueMode));
  s->curveType = parseSliderCurveType(present(map, kCurveType));
  s->valueSuffix = optionalText(map, kValueSuffix);
  s->valueDecimals = sliderTruncatedInteger(map, kValueDecimals);
  s->backgroundColor = colorFromJson(present(map, kBackgroundColor), kBackgroundColor);
  s->activeTrackColor = colorFromJson(present(map, kActiveTrackColor), kActiveTrackColor);
  s->inactiveTrackColor = colorFromJson(present(map, kInactiveTrackColor), kInactiveTrackColor);
  s->thumbColor = colorFromJson(present(map, kThumbColor), kThumbColor);
  s->labelColor = colorFromJson(present(map, kLabelColor), kLabelColor);
  s->valueColor = colorFromJson(present(map, kValueColor), kValueColor);
  s->borderRadius = numberOr(map, kBorderRadius, 4.0);
  return s;
}

Json SliderComponent::toJson() const {
  Json m = commonJson();
  m[kMin] = min;
  m[kMax] = max;
  m[kStep] = step;
  if (label && !label->isEmpty()) m[kLabel] = label->toStdString();
  m[kVariableId] = textJson(variableId);
  m[kCommandId] = textJson(commandId);
  m[kMacroId] = textJson(macroId);
  m[kCustomValueMappings] = *customValueMappings;
  m[kShowValue] = showValue;
  m[kCommandOnDragEnd] = commandOnDragEnd;
  if (liveCommandDebounceMs != kSliderLiveCommandDebounceDefaultMs)
    m[kLiveCommandDebounceMs] = static_cast<std::int64_t>(liveCommandDebounceMs);
  m[kVertical] = vertical;
  m[kValueMode] = sliderValueModeName(valueMode).toStdString();
  if (!levels.isEmpty()) m[kLevels] = stringListJson(levels);
  m[kCurveType] = sliderCurveTypeName(curveType).toStdString();
  if (valueSuffix && !valueSuffix->isEmpty()) m[kValueSuffix] = valueSuffix->toStdString();
  if (valueDecimals) m[kValueDecimals] = static_cast<std::int64_t>(*valueDecimals);
  const std::pair<const char*, const std::optional<Argb>*> colors[] = {
      {kBackgroundColor, &backgroundColor}, {kActiveTrackColor, &activeTrackColor},
      {kInactiveTrackColor, &inactiveTrackColor}, {kThumbColor, &thumbColor},
      {kLabelColor, &labelColor}, {kValueColor, &valueColor}};
  for (const auto& [key, color] : colors)
    if (*color) m[key] = colorJson(*color);
  if (borderRadius != 4.0) m[kBorderRadius] = borderRadius;
  return m;
}

}  // namespace brelo
