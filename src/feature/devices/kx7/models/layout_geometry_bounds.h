#pragma once
// How large and how far out a layout's geometry may be. Every canvas side,
// position and size that enters from outside (the MCP tools, a stored or
// received layout, scaling, nudging) is held to these bounds before anything
// paints, lays out or loops over it: a page 1e308 wide once froze the editor.
//
// The bounds are generous for real screens: the largest panels in use are
// 8K (7680 × 4320) and a scrolling page may run to several screens, so a
// canvas side of 100000 is more than ten 8K screens. Positions and sizes get
// the same reach (±100000), so a component can sit anywhere on the largest
// canvas and a little beyond its edges. At these sizes a paint that draws
// only the exposed part stays cheap at every zoom, and sums of a few values
// stay far from overflowing anything.
#include <cmath>

#include <QString>

namespace brelo::kx7 {

class LayoutModel;

// The largest canvas side, in canvas units (logical pixels).
inline constexpr double kMaxLayoutCanvasSide = 100000.0;
// Positions (x, y) lie within ±kMaxLayoutCoordinate.
inline constexpr double kMaxLayoutCoordinate = 100000.0;
// Sizes (width, height) lie within ±kMaxLayoutComponentSide.
inline constexpr double kMaxLayoutComponentSide = 100000.0;

// A canvas side the bounds allow: finite and not above the largest side.
// Whether it must be positive is the caller's rule.
inline bool layoutCanvasSideInBounds(double v) { return std::isfinite(v) && v <= kMaxLayoutCanvasSide; }
inline bool layoutCoordinateInBounds(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxLayoutCoordinate; }
inline bool layoutComponentSideInBounds(double v) {
  return std::isfinite(v) && std::fabs(v) <= kMaxLayoutComponentSide;
}

// The value held to [-limit, limit]; a value that is not a number reads 0.
inline double boundLayoutValue(double v, double limit) {
  if (std::isnan(v)) return 0.0;
  return v < -limit ? -limit : v > limit ? limit : v;
}

// What bounding a loaded layout changed.
struct LayoutGeometryBounding {
  int canvases = 0;    // layout and page canvas sides
  int components = 0;  // components moved or resized
  int groupBoxes = 0;  // remembered group member boxes
  bool any() const { return canvases + components + groupBoxes > 0; }
};

// Holds every canvas side, component box and remembered group box of a
// freshly read layout to the bounds, in place. Values inside the bounds are
// left exactly as they are.
LayoutGeometryBounding boundLayoutGeometry(LayoutModel& layout);

// The editor's notice for a layout that was bounded when it was read.
QString layoutGeometryBoundedNotice(const LayoutGeometryBounding& bounding);

}  // namespace brelo::kx7
