#pragma once
// The geometry bounds of the kx7 tools: every canvas side, position and size
// a tool takes in or computes (page sizes, components, nudges, scaling,
// grids) is refused with code "bad_args" when it is beyond what a screen can
// use (the bounds of layout_geometry_bounds.h), before anything is saved or
// previewed. A layout read from the store is already bounded, so whatever a
// check finds out of bounds came from the call.
#include <optional>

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

// The smallest canvas side a tool takes in: a page narrower than one unit
// has nothing to show.
inline constexpr double kMinLayoutCanvasSide = 1.0;

// A layout handed in whole (a save): every canvas side that it gives, of the
// layout and of each page, is a number from 1 to the largest side, else
// refused in the one reader's form with "bad_args", named by its path
// ("kx7_save_layout: \"layout.pages[0].canvasWidth\" is out of range (got:
// -1e+308)"). Absent and null sides leave the defaults.
void _refuseIncomingCanvas(const Json& layout, const QString& tool);

// A canvas side argument through the one real reader of every tool: from 1
// to the largest canvas side, else refused in its form with "bad_args"
// ("<tool>: \"<key>\" must be a number (got: …)", "… is out of range (got:
// …)"). None when absent or null.
std::optional<double> _canvasSideArg(const Json& args, const char* key, const QString& tool);

// A canvas side argument that its tool has read as a number in its own words:
// refused past the largest side a screen can use, in the one reader's form
// with "bad_args" ("<tool>: \"<key>\" is out of range (got: …)").
void _requireCanvasSideArgInBounds(const Json& value, const char* key, const QString& tool);

}  // namespace brelo::mcp
