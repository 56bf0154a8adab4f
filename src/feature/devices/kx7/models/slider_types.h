#pragma once
// The slider's value vocabulary.
#include <QString>

#include "common/json_fwd.h"

namespace brelo {

enum class SliderValueMode { linear, discrete, curved };
enum class SliderCurveType { logarithmic, squareRoot };

QString sliderValueModeName(SliderValueMode value);
QString sliderCurveTypeName(SliderCurveType value);
QString sliderValueModeText(SliderValueMode value);  // "SliderValueMode.linear"
QString sliderCurveTypeText(SliderCurveType value);  // "SliderCurveType.logarithmic"

// Exact, case-sensitive names; anything else gives the default. Never raise.
SliderValueMode parseSliderValueMode(const Json* value);
SliderCurveType parseSliderCurveType(const Json* value);

inline constexpr int kSliderLiveCommandDebounceDefaultMs = 500;
inline constexpr int kSliderLiveCommandDebounceMinMs = 100;
inline constexpr int kSliderLiveCommandDebounceMaxMs = 5000;

// Into 100..5000 ms.
qint64 clampSliderLiveCommandDebounceMs(qint64 ms);

}  // namespace brelo
