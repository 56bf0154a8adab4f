#pragma once
// Converts a slider between the value the user reads and the command receives
// (the domain, e.g. decibels) and the position the toolkit's slider holds
// (the track), and snaps, parses and formats domain values.
#include <optional>

#include <QString>
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo {
class SliderComponent;
}

namespace brelo::kx7 {

// Fixed-decimals formatting takes 0..20 decimals; a stored count outside is clamped.
inline constexpr int kSliderMinValueDecimals = 0;
inline constexpr int kSliderMaxValueDecimals = 20;
// The 20·log10 of a zero amplitude on a curved logarithmic track.
inline constexpr double kSliderSilenceDb = -120.0;
inline constexpr int kSliderCurvedDefaultDivisions = 120;
inline constexpr int kSliderCurvedMaxDivisions = 240;

class SliderValueMapping {
 public:
  // Only with more than one level does a discrete slider snap to levels.
  static bool isDiscrete(const SliderComponent& c);

  static double snapDomain(const SliderComponent& c, double x);
  static double defaultDomain(const SliderComponent& c);

  static double nearestDiscreteLevel(const QStringList& levels, double x);
  static int discreteIndexForValue(const QStringList& levels, double x);
  // A null or missing raw value counts as the empty text.
  static int discreteIndexForRaw(const Json* raw, const QStringList& levels);

  static double trackMin(const SliderComponent& c);
  static double trackMax(const SliderComponent& c);
  // None for a continuous track.
  static std::optional<int> trackDivisions(const SliderComponent& c);

  static double trackToDomain(const SliderComponent& c, double t);
  static double domainToTrack(const SliderComponent& c, double x);

  // None for a missing or null value, or one that does not name a number.
  static std::optional<double> parseDomainValue(const SliderComponent& c, const Json* raw);
  static QString formatDomainForCommand(const SliderComponent& c, double x);
  static QString formatDomainForDisplay(const SliderComponent& c, double x);
};

}  // namespace brelo::kx7
