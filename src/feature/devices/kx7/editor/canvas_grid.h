#pragma once
// The editor's snapping grid: drops and drags land the pointer's canvas
// point on multiples of 10 canvas units, whether or not the grid is shown.
#include <cmath>

#include <QPointF>

namespace brelo::kx7 {

inline constexpr double kCanvasGridSize = 10.0;

// Halves round away from zero (std::round), so -15 snaps to -20.
inline double snapCanvasCoordinate(double v) { return std::round(v / kCanvasGridSize) * kCanvasGridSize; }
inline QPointF snapToGrid(const QPointF& p) { return {snapCanvasCoordinate(p.x()), snapCanvasCoordinate(p.y())}; }

}  // namespace brelo::kx7
