#include "feature/mcp/domains/kx7/design_scaling.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "common/json.h"

namespace brelo::mcp {

namespace design_scaling_detail {

// The member's number, none when absent; any other kind is a broken layout.
std::optional<double> geometryNumber(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (!it->is_number()) throw std::runtime_error(std::string("geometry field ") + key + " must be a number");
  return it->get<double>();
}

void scaleFont(Json& holder, double factor, double floor, int& count) {
  auto it = holder.find("fontSize");
  if (it == holder.end() || !it->is_number()) return;
  *it = std::max(it->get<double>() * factor, floor);
  ++count;
}

}  // namespace design_scaling_detail

std::optional<double> _positiveNumOrNull(const Json* value) {
  if (!value || !value->is_number()) return std::nullopt;
  const double v = value->get<double>();
  if (!std::isfinite(v) || !(v > 0)) return std::nullopt;
  return v;
}

void _scaleRectFields(Json& geometry, double originX, double originY, double scaleX, double scaleY) {
  using design_scaling_detail::geometryNumber;
  if (const auto x = geometryNumber(geometry, "x")) geometry["x"] = originX + (*x - originX) * scaleX;
  if (const auto y = geometryNumber(geometry, "y")) geometry["y"] = originY + (*y - originY) * scaleY;
  for (const char* key : {"width", "w"})
    if (const auto v = geometryNumber(geometry, key)) geometry[key] = *v * scaleX;
  for (const char* key : {"height", "h"})
    if (const auto v = geometryNumber(geometry, key)) geometry[key] = *v * scaleY;
}

int _scaleComponentGeometry(Json& component, double originX, double originY, bool scaleFonts, double minFontSize,
                            double scaleX, double scaleY) {
  _scaleRectFields(component, originX, originY, scaleX, scaleY);
  if (!scaleFonts) return 0;
  const double factor = (scaleX + scaleY) / 2;
  int count = 0;
  design_scaling_detail::scaleFont(component, factor, minFontSize, count);
  auto style = component.find("style");
  if (style != component.end() && style->is_object())
    design_scaling_detail::scaleFont(*style, factor, minFontSize, count);
  return count;
}

int _scaleGroupOriginalLayouts(Json& layout, double originX, double originY, double scaleX, double scaleY,
                               const QSet<QString>* onlyMembers) {
  auto groups = layout.find("buttonGroups");
  if (groups == layout.end() || !groups->is_array()) return 0;
  int count = 0;
  for (Json& group : *groups) {
    if (!group.is_object()) continue;
    auto originals = group.find("originalLayouts");
    if (originals == group.end() || !originals->is_object()) continue;
    for (auto member = originals->begin(); member != originals->end(); ++member) {
      if (!member->is_object()) continue;
      if (onlyMembers && !onlyMembers->contains(QString::fromStdString(member.key()))) continue;
      _scaleRectFields(*member, originX, originY, scaleX, scaleY);
      ++count;
    }
  }
  return count;
}

std::optional<ContentBBox> _contentBBox(const Json& layout, const std::optional<QString>& pageId) {
  using design_scaling_detail::geometryNumber;
  auto pages = layout.find("pages");
  if (pages == layout.end() || !pages->is_array()) return std::nullopt;
  const bool onePage = pageId && !pageId->isEmpty();
  std::optional<ContentBBox> box;
  for (const Json& page : *pages) {
    if (!page.is_object()) continue;
    if (onePage) {
      auto id = page.find("id");
      if (id == page.end() || !id->is_string() || jsonString(*id) != *pageId) continue;
    }
    auto components = page.find("components");
    if (components == page.end() || !components->is_array()) continue;
    for (const Json& c : *components) {
      if (!c.is_object()) continue;
      const auto x = geometryNumber(c, "x");
      const auto y = geometryNumber(c, "y");
      const auto w = geometryNumber(c, "width");
      const auto h = geometryNumber(c, "height");
      if (!x || !y || !w || !h) continue;
      if (!box) {
        box = ContentBBox{*x, *y, *x + *w, *y + *h};
        continue;
      }
      box->minX = std::min(box->minX, *x);
      box->minY = std::min(box->minY, *y);
      box->maxRight = std::max(box->maxRight, *x + *w);
      box->maxBottom = std::max(box->maxBottom, *y + *h);
    }
  }
  return box;
}

bool _isInteractiveComponentType(const QString& type) {
  static const QSet<QString> interactive{
      QStringLiteral("button"),         QStringLiteral("dropdown"),       QStringLiteral("dropdownWithLabel"),
      QStringLiteral("radioGroup"),     QStringLiteral("toggleButton"),   QStringLiteral("toggleGroup"),
      QStringLiteral("slider"),         QStringLiteral("pageJumpButton"), QStringLiteral("pageJumpDropdown"),
      QStringLiteral("popupMenu")};
  return interactive.contains(type);
}

}  // namespace brelo::mcp
