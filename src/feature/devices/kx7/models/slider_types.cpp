#include "feature/devices/kx7/models/slider_types.h"

#include <algorithm>

#include "common/json.h"
#include "feature/devices/kx7/models/component_json.h"

namespace brelo {

QString sliderValueModeName(SliderValueMode value) {
  switch (value) {
    case SliderValueMode::discrete: return QStringLiteral("discrete");
    case SliderValueMode::curved: return QStringLiteral("curved");
    case SliderValueMode::linear: break;
  }
  return QStringLiteral("linear");
}

QString sliderCurveTypeName(SliderCurveType value) {
  return value == SliderCurveType::squareRoot ? QStringLiteral("squareRoot") : QStringLiteral("logarithmic");
}

QString sliderValueModeText(SliderValueMode value) {
  return QStringLiteral("SliderValueMode.") + sliderValueModeName(value);
}

QString sliderCurveTypeText(SliderCurveType value) {
  return QStringLiteral("SliderCurveType.") + sliderCurveTypeName(value);
}

SliderValueMode parseSliderValueMode(const Json* value) {
  if (!value || value->is_null()) return SliderValueMode::linear;
  const QString text = component_json::textForm(*value);
  for (SliderValueMode mode : {SliderValueMode::discrete, SliderValueMode::curved})
    if (text == sliderValueModeName(mode)) return mode;
  return SliderValueMode::linear;
}

SliderCurveType parseSliderCurveType(const Json* value) {
  if (!value || value->is_null()) return SliderCurveType::logarithmic;
  return component_json::textForm(*value) == sliderCurveTypeName(SliderCurveType::squareRoot)
             ? SliderCurveType::squareRoot
             : SliderCurveType::logarithmic;
}

qint64 clampSliderLiveCommandDebounceMs(qint64 ms) {
  return std::clamp<qint64>(ms, kSliderLiveCommandDebounceMinMs, kSliderLiveCommandDebounceMaxMs);
}

}  // namespace brelo
