#include "feature/devices/kx7/models/slider_value_mapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/json.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/utils/value_text.h"

namespace brelo::kx7 {

namespace {

double svmLo(const SliderComponent& c) { return std::min(c.min, c.max); }
double svmHi(const SliderComponent& c) { return std::max(c.min, c.max); }

// Decibels to amplitude.
double svmAmplitude(double db) { return std::pow(10.0, db / 20.0); }

std::optional<double> svmLevelNumber(const QStringList& levels, int index) {
  if (index < 0 || index >= levels.size()) return std::nullopt;
  const auto n = parseNumberText(levels.at(index));
  if (!n) return std::nullopt;
  return n->toDouble();
}

// A huge span over a tiny step would overflow an int.
int svmRoundToInt(double v) {
  const double r = std::round(v);
  if (!(r < static_cast<double>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
  if (!(r > static_cast<double>(std::numeric_limits<int>::min()))) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

}  // namespace

bool SliderValueMapping::isDiscrete(const SliderComponent& c) {
  return c.valueMode == SliderValueMode::discrete && c.levels.size() > 1;
}

int SliderValueMapping::discreteIndexForValue(const QStringList& levels, double x) {
  int best = 0;
  std::optional<double> bestDistance;
  for (int i = 0; i < levels.size(); ++i) {
    const auto n = svmLevelNumber(levels, i);
    if (!n) continue;
    const double d = std::abs(*n - x);
    if (!bestDistance || d < *bestDistance) {  // the first of equally near levels wins
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

double SliderValueMapping::nearestDiscreteLevel(const QStringList& levels, double x) {
  if (levels.isEmpty()) return x;
  return svmLevelNumber(levels, discreteIndexForValue(levels, x)).value_or(x);
}

int SliderValueMapping::discreteIndexForRaw(const Json* raw, const QStringList& levels) {
  if (levels.isEmpty()) return 0;
  const QString text = (raw && !raw->is_null()) ? valueText(*raw).trimmed() : QString();
  const int exact = levels.indexOf(text);
  if (exact >= 0) return exact;
  if (const auto n = parseNumberText(text)) return discreteIndexForValue(levels, n->toDouble());
  return 0;
}

double SliderValueMapping::snapDomain(const SliderComponent& c, double x) {
  if (isDiscrete(c)) return nearestDiscreteLevel(c.levels, x);
  const double lo = svmLo(c);
  const double hi = svmHi(c);
  const double clamped = std::clamp(x, lo, hi);
  if (!(c.step > 0)) return clamped;
  // A step that does not divide the span makes the last whole step the top.
  return std::clamp(std::round((clamped - lo) / c.step) * c.step + lo, lo, hi);
}

double SliderValueMapping::defaultDomain(const SliderComponent& c) {
  if (isDiscrete(c)) return svmLevelNumber(c.levels, 0).value_or(0.0);
  return snapDomain(c, svmLo(c));
}

double SliderValueMapping::trackMin(const SliderComponent& c) {
  if (isDiscrete(c) || c.valueMode == SliderValueMode::curved) return 0.0;
  return svmLo(c);
}

double SliderValueMapping::trackMax(const SliderComponent& c) {
  if (isDiscrete(c)) return static_cast<double>(c.levels.size() - 1);
  if (c.valueMode == SliderValueMode::curved) return 1.0;
  return svmHi(c);
}

std::optional<int> SliderValueMapping::trackDivisions(const SliderComponent& c) {
  if (isDiscrete(c)) return static_cast<int>(c.levels.size() - 1);
  if (c.valueMode == SliderValueMode::curved) {
    if (!(c.step > 0) || c.max == c.min) return kSliderCurvedDefaultDivisions;
    return std::clamp(svmRoundToInt(std::abs(c.max - c.min) / c.step), 1, kSliderCurvedMaxDivisions);
  }
  const double span = svmHi(c) - svmLo(c);
  if (!(c.step > 0) || !(span > 0)) return std::nullopt;
  const int divisions = svmRoundToInt(span / c.step);
  if (divisions > 0) return divisions;
  return std::nullopt;
}

double SliderValueMapping::trackToDomain(const SliderComponent& c, double t) {
  if (isDiscrete(c)) {
    const int i = std::clamp(svmRoundToInt(t), 0, static_cast<int>(c.levels.size() - 1));
    return svmLevelNumber(c.levels, i).value_or(static_cast<double>(i));
  }
  if (c.valueMode == SliderValueMode::curved) {
    const double lo = svmLo(c);
    const double hi = svmHi(c);
    const double u = std::clamp(t, 0.0, 1.0);
    double x = 0.0;
    if (c.curveType == SliderCurveType::squareRoot) {
      x = lo + (hi - lo) * std::sqrt(u);
    } else {
      const double a0 = svmAmplitude(lo);
      const double a = a0 + (svmAmplitude(hi) - a0) * u;
      x = a > 0 ? 20.0 * std::log10(a) : kSliderSilenceDb;
    }
    return snapDomain(c, x);
  }
  return snapDomain(c, t);
}

double SliderValueMapping::domainToTrack(const SliderComponent& c, double x) {
  const double s = snapDomain(c, x);
  if (isDiscrete(c)) return static_cast<double>(discreteIndexForValue(c.levels, s));
  if (c.valueMode != SliderValueMode::curved) return s;
  const double lo = svmLo(c);
  const double hi = svmHi(c);
  if (c.curveType == SliderCurveType::squareRoot) {
    const double span = hi - lo;
    if (std::abs(span) < 1e-12) return 0.0;
    const double u = std::clamp((s - lo) / span, 0.0, 1.0);
    return u * u;
  }
  const double a0 = svmAmplitude(lo);
  const double a1 = svmAmplitude(hi);
  if (std::abs(a1 - a0) < 1e-15) return 0.0;
  return std::clamp((svmAmplitude(std::clamp(s, lo, hi)) - a0) / (a1 - a0), 0.0, 1.0);
}

std::optional<double> SliderValueMapping::parseDomainValue(const SliderComponent& c, const Json* raw) {
  if (!raw || raw->is_null()) return std::nullopt;
  if (isDiscrete(c)) {
    const int i = discreteIndexForRaw(raw, c.levels);
    return svmLevelNumber(c.levels, i).value_or(static_cast<double>(i));
  }
  const auto n = parseNumberText(valueText(*raw).trimmed());
  if (!n) return std::nullopt;
  return snapDomain(c, n->toDouble());
}

QString SliderValueMapping::formatDomainForCommand(const SliderComponent& c, double x) {
  if (isDiscrete(c)) return c.levels.at(discreteIndexForValue(c.levels, snapDomain(c, x)));
  const double a = snapDomain(c, x);
  if (c.valueDecimals) {
    const auto decimals = std::clamp<qint64>(*c.valueDecimals, kSliderMinValueDecimals, kSliderMaxValueDecimals);
    return QString::number(a, 'f', static_cast<int>(decimals));
  }
  if (c.step > 0 && c.step == std::floor(c.step)) return QString::number(static_cast<qint64>(std::llround(a)));
  QString text = QString::number(a, 'f', 1);
  if (text.endsWith(QLatin1String(".0"))) text.chop(2);
  return text;
}

QString SliderValueMapping::formatDomainForDisplay(const SliderComponent& c, double x) {
  QString text = formatDomainForCommand(c, x);
  if (c.valueSuffix && !c.valueSuffix->isEmpty()) text += *c.valueSuffix;
  return text;
}

}  // namespace brelo::kx7
