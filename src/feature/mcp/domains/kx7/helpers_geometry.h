#pragma once
// The geometry bounds of the kx7 tools: every canvas side, position and size
// a tool takes in or computes (page sizes, components, nudges, scaling,
// grids) is refused with code "bad_args" when it is beyond what a screen can
// use (the bounds of layout_geometry_bounds.h), before anything is saved or
// previewed. A layout read from the store is already bounded, so whatever a
// check finds out of bounds came from the call.
#include <QString>

#include "common/json_fwd.h"

namespace brelo::mcp {

inline constexpr const char* kGeometryBadArgsCode = "bad_args";

// The value as a message shows it: 1e+308, inf, 1280.5.
QString _geometryValueText(double value);

// Each refuses with "<tool>: <name> must be ..." (no prefix when `tool` is
// empty). A canvas side must also be positive where the caller says so;
// these check only the upper bounds and finiteness.
void _requireCanvasSideInBounds(double value, const QString& tool, const QString& name);
void _requireCoordinateInBounds(double value, const QString& tool, const QString& name);
void _requireComponentSideInBounds(double value, const QString& tool, const QString& name);

// Every numeric canvas side of the layout and its pages, every component's
// x, y, width and height, and every remembered group member box.
void _refuseGeometryOutOfBounds(const Json& layout, const QString& tool = QString());

}  // namespace brelo::mcp
