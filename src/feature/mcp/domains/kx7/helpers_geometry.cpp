#include "feature/mcp/domains/kx7/helpers_geometry.h"

#include "common/json.h"
#include "feature/devices/kx7/models/layout_geometry_bounds.h"
#include "feature/mcp/domains/kx7/tool_exception.h"
#include "feature/mcp/mcp_arguments.h"

namespace brelo::mcp {

namespace helpers_geometry_detail {

QString limitText(double limit) { return QString::number(limit, 'f', 0); }

[[noreturn]] void refuse(const QString& tool, const QString& what) {
  throw McpToolException(tool.isEmpty() ? what : tool + QStringLiteral(": ") + what,
                         QString::fromLatin1(kGeometryBadArgsCode));
}

// "<name> must be <bound><limit>, <what> a screen can use (got: <value>)".
void refuseUnless(bool inBounds, const QString& tool, const QString& name, double value, const char* bound,
                  double limit, const char* what) {
  if (inBounds) return;
  refuse(tool, name + QStringLiteral(" must be ") + QString::fromUtf8(bound) + limitText(limit) + QStringLiteral(", ") +
                   QLatin1String(what) + QStringLiteral(" a screen can use (got: ") + _geometryValueText(value) +
                   QLatin1Char(')'));
}

QString quoted(const Json& id) {
  return id.is_string() ? QLatin1Char('"') + jsonString(id) + QLatin1Char('"') : QString::fromStdString(id.dump());
}

using InBounds = bool (*)(double);
using Require = void (*)(double, const QString&, const QString&);

// A member that is a number; other kinds are the readers' business. The
// owner's name is made only for a refusal: a commit checks every box.
template <typename Owner>
void checkNumber(const Json& object, const char* key, const Owner& owner, const QString& tool, InBounds inBounds,
                 Require require) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return;
  const double v = it->get<double>();
  if (!inBounds(v)) require(v, tool, owner() + QLatin1Char(' ') + QLatin1String(key));
}

template <typename Owner>
void checkCanvas(const Json& holder, const Owner& owner, const QString& tool) {
  for (const char* key : {"canvasWidth", "canvasHeight"})
    checkNumber(holder, key, owner, tool, kx7::layoutCanvasSideInBounds, _requireCanvasSideInBounds);
}

template <typename Owner>
void checkBox(const Json& box, const Owner& owner, const QString& tool) {
  for (const char* key : {"x", "y"})
    checkNumber(box, key, owner, tool, kx7::layoutCoordinateInBounds, _requireCoordinateInBounds);
  for (const char* key : {"width", "height", "w", "h"})
    checkNumber(box, key, owner, tool, kx7::layoutComponentSideInBounds, _requireComponentSideInBounds);
}

}  // namespace helpers_geometry_detail

QString _geometryValueText(double value) { return QString::number(value, 'g', 6); }

void _requireCanvasSideInBounds(double value, const QString& tool, const QString& name) {
  helpers_geometry_detail::refuseUnless(kx7::layoutCanvasSideInBounds(value), tool, name, value, "at most ",
                                        kx7::kMaxLayoutCanvasSide, "the largest canvas side");
}

void _requireCoordinateInBounds(double value, const QString& tool, const QString& name) {
  helpers_geometry_detail::refuseUnless(kx7::layoutCoordinateInBounds(value), tool, name, value, "within \u00b1",
                                        kx7::kMaxLayoutCoordinate, "the positions");
}

void _requireComponentSideInBounds(double value, const QString& tool, const QString& name) {
  helpers_geometry_detail::refuseUnless(kx7::layoutComponentSideInBounds(value), tool, name, value, "within \u00b1",
                                        kx7::kMaxLayoutComponentSide, "the sizes");
}

void _refuseGeometryOutOfBounds(const Json& layout, const QString& tool) {
  using namespace helpers_geometry_detail;
  if (!layout.is_object()) return;
  checkCanvas(layout, [] { return QStringLiteral("layout"); }, tool);
  if (const auto pages = layout.find("pages"); pages != layout.end() && pages->is_array())
    for (const Json& page : *pages) {
      if (!page.is_object()) continue;
      checkCanvas(page, [&page] { return QStringLiteral("page ") + quoted(page.value("id", Json())); }, tool);
      const auto components = page.find("components");
      if (components == page.end() || !components->is_array()) continue;
      for (const Json& c : *components)
        if (c.is_object())
          checkBox(c, [&c] { return QStringLiteral("component ") + quoted(c.value("id", Json())); }, tool);
    }
  if (const auto groups = layout.find("buttonGroups"); groups != layout.end() && groups->is_array())
    for (const Json& group : *groups) {
      if (!group.is_object()) continue;
      const auto boxes = group.find("originalLayouts");
      if (boxes == group.end() || !boxes->is_object()) continue;
      for (auto it = boxes->begin(); it != boxes->end(); ++it)
        if (it->is_object()) {
          const auto owner = [&group, &it] {
            return QStringLiteral("group ") + quoted(group.value("id", Json())) + QStringLiteral(" member \"") +
                   QString::fromStdString(it.key()) + QLatin1Char('"');
          };
          checkBox(*it, owner, tool);
        }
    }
}

void _refuseIncomingCanvas(const Json& layout, const QString& tool) {
  // Named by their path in the layout argument ("layout.canvasWidth",
  // "layout.pages[0].canvasHeight") and read by the one real reader.
  const auto check = [&tool](const Json& holder, const QString& path) {
    for (const char* key : {"canvasWidth", "canvasHeight"}) {
      const auto it = holder.find(key);
      if (it == holder.end() || it->is_null()) continue;
      mcpRealValue(*it, path + QLatin1Char('.') + QLatin1String(key), tool, kMinLayoutCanvasSide,
                   kx7::kMaxLayoutCanvasSide, QString::fromLatin1(kGeometryBadArgsCode));
    }
  };
  if (!layout.is_object()) return;
  check(layout, QStringLiteral("layout"));
  if (const auto pages = layout.find("pages"); pages != layout.end() && pages->is_array())
    for (std::size_t i = 0; i < pages->size(); ++i)
      if ((*pages)[i].is_object()) check((*pages)[i], QStringLiteral("layout.pages[%1]").arg(i));
}

std::optional<double> _canvasSideArg(const Json& args, const char* key, const QString& tool) {
  return mcpRealArg(args, key, tool, kMinLayoutCanvasSide, kx7::kMaxLayoutCanvasSide,
                    QString::fromLatin1(kGeometryBadArgsCode));
}

void _requireCanvasSideArgInBounds(const Json& value, const char* key, const QString& tool) {
  if (value.is_number() && kx7::layoutCanvasSideInBounds(value.get<double>())) return;
  throw McpToolException(mcpIntegerRangeRefusal(tool, QString::fromLatin1(key), value),
                         QString::fromLatin1(kGeometryBadArgsCode));
}

}  // namespace brelo::mcp
