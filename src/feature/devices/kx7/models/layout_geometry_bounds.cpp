#include "feature/devices/kx7/models/layout_geometry_bounds.h"

#include <QStringList>

#include "common/json.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

namespace geometry_bounds_detail {

// A canvas side above the largest (or not finite) is lowered to it; a side
// that is not positive keeps its meaning (no grid, bounds of 1).
bool boundCanvasSide(double& side) {
  if (layoutCanvasSideInBounds(side)) return false;
  side = std::isnan(side) ? 0.0 : side < 0 ? side : kMaxLayoutCanvasSide;
  return true;
}

bool boundValue(double& v, double limit) {
  const double bounded = boundLayoutValue(v, limit);
  if (bounded == v) return false;
  v = bounded;
  return true;
}

bool boundComponent(UIComponent& c) {
  bool changed = boundValue(c.x, kMaxLayoutCoordinate);
  changed = boundValue(c.y, kMaxLayoutCoordinate) || changed;
  changed = boundValue(c.width, kMaxLayoutComponentSide) || changed;
  changed = boundValue(c.height, kMaxLayoutComponentSide) || changed;
  return changed;
}

// A remembered member box {"x","y","width","height"}: the same bounds.
bool boundGroupBox(Json& box) {
  bool changed = false;
  for (auto it = box.begin(); it != box.end(); ++it) {
    if (!it->is_number()) continue;
    const bool position = it.key() == "x" || it.key() == "y";
    double v = it->get<double>();
    if (boundValue(v, position ? kMaxLayoutCoordinate : kMaxLayoutComponentSide)) {
      *it = v;
      changed = true;
    }
  }
  return changed;
}

}  // namespace geometry_bounds_detail

LayoutGeometryBounding boundLayoutGeometry(LayoutModel& layout) {
  using namespace geometry_bounds_detail;
  LayoutGeometryBounding out;
  out.canvases += boundCanvasSide(layout.canvasWidth) ? 1 : 0;
  out.canvases += boundCanvasSide(layout.canvasHeight) ? 1 : 0;
  if (layout.pages)
    for (const auto& page : *layout.pages) {
      if (!page) continue;
      out.canvases += boundCanvasSide(page->canvasWidth) ? 1 : 0;
      out.canvases += boundCanvasSide(page->canvasHeight) ? 1 : 0;
      for (const auto& c : page->components)
        if (c && boundComponent(*c)) ++out.components;
    }
  if (layout.buttonGroups)
    for (const auto& group : *layout.buttonGroups) {
      if (!group || !group->originalLayouts || !group->originalLayouts->is_object()) continue;
      // Copied before the change: the map may be shared with another holder.
      Json boxes = *group->originalLayouts;
      int changed = 0;
      for (auto it = boxes.begin(); it != boxes.end(); ++it)
        if (it->is_object() && boundGroupBox(*it)) ++changed;
      if (changed == 0) continue;
      group->originalLayouts = makeJsonPtr(std::move(boxes));
      out.groupBoxes += changed;
    }
  return out;
}

QString layoutGeometryBoundedNotice(const LayoutGeometryBounding& bounding) {
  QStringList parts;
  if (bounding.canvases > 0) parts << QStringLiteral("%1 canvas side(s)").arg(bounding.canvases);
  if (bounding.components > 0) parts << QStringLiteral("%1 component(s)").arg(bounding.components);
  if (bounding.groupBoxes > 0) parts << QStringLiteral("%1 remembered group position(s)").arg(bounding.groupBoxes);
  return QStringLiteral(
             "This layout holds sizes or positions beyond what a screen can use; they are shown bounded "
             "(canvas sides up to %1, positions and sizes within \u00b1%2): %3. The stored layout keeps its "
             "values until you save.")
      .arg(QString::number(kMaxLayoutCanvasSide, 'f', 0), QString::number(kMaxLayoutCoordinate, 'f', 0),
           parts.join(QStringLiteral(", ")));
}

}  // namespace brelo::kx7
