#pragma once
// The editor's snapping grid: drops and drags land the pointer's canvas
// point on multiples of 10 canvas units, whether or not the grid is shown.
// Also which grid lines a paint draws: only those inside the exposed part.
#include <cmath>
#include <optional>

#include <QPointF>
#include <QtGlobal>

namespace brelo::kx7 {

inline constexpr double kCanvasGridSize = 10.0;

// Halves round away from zero (std::round), so -15 snaps to -20.
inline double snapCanvasCoordinate(double v) { return std::round(v / kCanvasGridSize) * kCanvasGridSize; }
inline QPointF snapToGrid(const QPointF& p) { return {snapCanvasCoordinate(p.x()), snapCanvasCoordinate(p.y())}; }

// No paint draws more lines than this along one axis: far more than any
// screen has pixels, so it only stops a mistake from stalling the window.
inline constexpr qint64 kMaxGridLinesPerAxis = 100000;

// The grid lines k × step (k from `first` to `last`, inclusive) that lie in
// [from, to]. Counted by index, not by adding the step, so lines stay where
// they belong far from the origin and the count is known before drawing.
struct GridLineRange {
  qint64 first = 0;
  qint64 last = -1;
  qint64 count() const { return last < first ? 0 : last - first + 1; }
};

// None when the range is not finite or holds more than kMaxGridLinesPerAxis.
inline std::optional<GridLineRange> gridLinesWithin(double from, double to, double step) {
  if (!(step > 0) || !std::isfinite(from) || !std::isfinite(to) || !std::isfinite(step)) return std::nullopt;
  if (to < from) return GridLineRange{};
  const double first = std::ceil(from / step);
  const double last = std::floor(to / step);
  // Indices beyond 64 bits (a range near 1e308) are out of any canvas.
  if (!(std::fabs(first) < 9e18) || !(std::fabs(last) < 9e18)) return std::nullopt;
  if (last - first + 1 > double(kMaxGridLinesPerAxis)) return std::nullopt;
  if (last < first) return GridLineRange{};
  return GridLineRange{qint64(first), qint64(last)};
}

}  // namespace brelo::kx7
