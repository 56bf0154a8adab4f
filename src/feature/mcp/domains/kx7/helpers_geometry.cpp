#include "feature/mcp/domains/kx7/helpers_geometry.h"

#include "common/json.h"
#include "feature/devices/kx7/models/layout_geometry_bounds.h"
#include "feature/mcp/domains/kx7/tool_exception.h"

namespace brelo::mcp {

namespace helpers_geometry_detail {

QString limitText(double limit) { return QString::number(limit, 'f', 0); }

[[noreturn]] void refuse(const QString& tool, const QString& what) {
  throw McpToolException(tool.isEmpty() ? what : tool + QStringLiteral(": ") + what,
                         QString::fromLatin1(kGeometryBadArgsCode));
}

QString quoted(const Json& id) {
  return id.is_string() ? QLatin1Char('"') + jsonString(id) + QLatin1Char('"') : QString::fromStdString(id.dump());
}

// A member that is a number; other kinds are the readers' business.
void checkNumber(const Json& object, const char* key, const QString& owner, const QString& tool,
                 void (*check)(double, const QString&, const QString&)) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return;
  check(it->get<double>(), tool, owner + QLatin1Char(' ') + QLatin1String(key));
}

void checkCanvas(const Json& holder, const QString& owner, const QString& tool) {
  checkNumber(holder, "canvasWidth", owner, tool, _requireCanvasSideInBounds);
  checkNumber(holder, "canvasHeight", owner, tool, _requireCanvasSideInBounds);
}

void checkBox(const Json& box, const QString& owner, const QString& tool) {
  for (const char* key : {"x", "y"}) checkNumber(box, key, owner, tool, _requireCoordinateInBounds);
  for (const char* key : {"width", "height", "w", "h"}) checkNumber(box, key, owner, tool, _requireComponentSideInBounds);
}

}  // namespace helpers_geometry_detail

QString _geometryValueText(double value) { return QString::number(value, 'g', 6); }

void _requireCanvasSideInBounds(double value, const QString& tool, const QString& name) {
  using namespace helpers_geometry_detail;
  if (kx7::layoutCanvasSideInBounds(value)) return;
  refuse(tool, name + QStringLiteral(" must be at most ") + limitText(kx7::kMaxLayoutCanvasSide) +
                   QStringLiteral(", the largest canvas side a screen can use (got: ") + _geometryValueText(value) +
                   QLatin1Char(')'));
}

void _requireCoordinateInBounds(double value, const QString& tool, const QString& name) {
  using namespace helpers_geometry_detail;
  if (kx7::layoutCoordinateInBounds(value)) return;
  refuse(tool, name + QStringLiteral(" must be within \u00b1") + limitText(kx7::kMaxLayoutCoordinate) +
                   QStringLiteral(", the positions a screen can use (got: ") + _geometryValueText(value) +
                   QLatin1Char(')'));
}

void _requireComponentSideInBounds(double value, const QString& tool, const QString& name) {
  using namespace helpers_geometry_detail;
  if (kx7::layoutComponentSideInBounds(value)) return;
  refuse(tool, name + QStringLiteral(" must be within \u00b1") + limitText(kx7::kMaxLayoutComponentSide) +
                   QStringLiteral(", the sizes a screen can use (got: ") + _geometryValueText(value) +
                   QLatin1Char(')'));
}

void _refuseGeometryOutOfBounds(const Json& layout, const QString& tool) {
  using namespace helpers_geometry_detail;
  if (!layout.is_object()) return;
  checkCanvas(layout, QStringLiteral("layout"), tool);
  if (const auto pages = layout.find("pages"); pages != layout.end() && pages->is_array())
    for (const Json& page : *pages) {
      if (!page.is_object()) continue;
      const QString pageName = QStringLiteral("page ") + quoted(page.value("id", Json()));
      checkCanvas(page, pageName, tool);
      const auto components = page.find("components");
      if (components == page.end() || !components->is_array()) continue;
      for (const Json& c : *components)
        if (c.is_object()) checkBox(c, QStringLiteral("component ") + quoted(c.value("id", Json())), tool);
    }
  if (const auto groups = layout.find("buttonGroups"); groups != layout.end() && groups->is_array())
    for (const Json& group : *groups) {
      if (!group.is_object()) continue;
      const auto boxes = group.find("originalLayouts");
      if (boxes == group.end() || !boxes->is_object()) continue;
      for (auto it = boxes->begin(); it != boxes->end(); ++it)
        if (it->is_object())
          checkBox(*it,
                   QStringLiteral("group ") + quoted(group.value("id", Json())) + QStringLiteral(" member \"") +
                       QString::fromStdString(it.key()) + QLatin1Char('"'),
                   tool);
    }
}

}  // namespace brelo::mcp
