// The write-back road of geometry and z-order: every change is a new
// component with the same id, handed back to the layout page.
#include <algorithm>
#include <cmath>

#include "feature/devices/kx7/components/image_control.h"
#include "feature/devices/kx7/editor/component_deletion.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_format.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/models/layout_geometry_bounds.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/pages/layout_group_operations.h"

namespace brelo::kx7 {

namespace {

// An image's or stream preview's locked ratio, or none when it is free or
// has no usable ratio.
std::optional<double> lockedRatio(const ComponentPtr& c) {
  bool locked = false;
  std::optional<double> ratio;
  if (const auto* img = dynamic_cast<const ImageComponent*>(c.get())) {
    locked = img->lockAspectRatio;
    ratio = img->aspectRatio;
  } else if (const auto* r = dynamic_cast<const RTSPComponent*>(c.get())) {
    locked = r->lockAspectRatio;
    ratio = r->aspectRatio;
  }
  if (!locked) return std::nullopt;
  if (ratio && *ratio > 0 && std::isfinite(*ratio)) return ratio;
  if (c->height > 0) return c->width / c->height;
  return std::nullopt;
}

// A free size must be a positive number; anything else keeps the current side.
std::optional<double> positive(std::optional<double> v) {
  if (v && *v > 0) return v;
  return std::nullopt;
}

}  // namespace

ComponentPtr PropertyPanelState::copyComponent(const ComponentPtr& component, std::optional<double> x,
                                               std::optional<double> y, std::optional<double> width,
                                               std::optional<double> height, std::optional<qint64> zIndex) {
  ComponentGeometryChanges changes;
  changes.x = x;
  changes.y = y;
  changes.width = width;
  changes.height = height;
  changes.zIndex = zIndex;
  changes.everyType = true;
  return createComponentCopyWith(component, changes);
}

void PropertyPanelState::handBack(const QList<ComponentPtr>& components) {
  if (m_inputs.onComponentsUpdated) m_inputs.onComponentsUpdated(components);
}

void PropertyPanelState::updateComponent(std::optional<double> x, std::optional<double> y,
                                         std::optional<double> width, std::optional<double> height) {
  const ComponentPtr c = m_inputs.component;
  if (!c) return;
  double w = width.value_or(c->width);
  double h = height.value_or(c->height);
  if (const auto ratio = lockedRatio(c); ratio && *ratio > 0 && (width.has_value() != height.has_value())) {
    const ImageAspectResizeResult r = coupleImageDimensions(*ratio, c->height, c->width, width, height);
    w = r.width;
    h = r.height;
  }
  // Typed values are held to what a screen can use, as a read layout is.
  const ComponentPtr copy = copyComponent(c, boundLayoutValue(x.value_or(c->x), kMaxLayoutCoordinate),
                                          boundLayoutValue(y.value_or(c->y), kMaxLayoutCoordinate),
                                          boundLayoutValue(w, kMaxLayoutComponentSide),
                                          boundLayoutValue(h, kMaxLayoutComponentSide));
  if (m_inputs.onComponentUpdated) m_inputs.onComponentUpdated(copy);
}

void PropertyPanelState::commitComponentPositionFromControllers() {
  const ComponentPtr c = m_inputs.component;
  if (!c) return;
  const double x = panel_format::parseDecimal(fieldText(QString::fromLatin1(panel_key::kX))).value_or(c->x);
  const double y = panel_format::parseDecimal(fieldText(QString::fromLatin1(panel_key::kY))).value_or(c->y);
  if (x == c->x && y == c->y) return;
  updateComponent(x, y, std::nullopt, std::nullopt);
}

void PropertyPanelState::commitComponentSizeFromControllers() {
  const ComponentPtr c = m_inputs.component;
  if (!c) return;
  const double w =
      positive(panel_format::parseDecimal(fieldText(QString::fromLatin1(panel_key::kWidth)))).value_or(c->width);
  const double h =
      positive(panel_format::parseDecimal(fieldText(QString::fromLatin1(panel_key::kHeight)))).value_or(c->height);
  if (w == c->width && h == c->height) return;
  if (lockedRatio(c)) {
    // One side drives; the other follows the ratio.
    const bool heightDrives = m_lastFocusedSizeField == QLatin1String(panel_key::kHeight) ||
                              (std::abs(h - c->height) > 0.01 && std::abs(w - c->width) <= 0.01);
    if (heightDrives)
      updateComponent(std::nullopt, std::nullopt, std::nullopt, h);
    else
      updateComponent(std::nullopt, std::nullopt, w, std::nullopt);
    return;
  }
  updateComponent(std::nullopt, std::nullopt, w, h);
}

void PropertyPanelState::zOrderTo(bool front) {
  const QList<ComponentPtr>& page = m_inputs.pageComponents;
  if (page.isEmpty()) return;
  QList<ComponentPtr> targets;
  if (m_inputs.selectionCount < 2) {
    if (m_inputs.component) targets.push_back(m_inputs.component);
  } else {
    targets = m_inputs.selectedComponents;
  }
  if (targets.isEmpty()) return;
  qint64 top = 0, bottom = 0;
  bool first = true;
  for (const auto& c : page) {
    if (!c) continue;
    top = first ? c->zIndex : std::max(top, c->zIndex);
    bottom = first ? c->zIndex : std::min(bottom, c->zIndex);
    first = false;
  }
  const qint64 z = front ? top + 1 : bottom - 1;
  QSet<QString> ids;
  for (const auto& t : targets)
    if (t) ids.insert(t->id);
  QList<ComponentPtr> out;
  out.reserve(page.size());
  for (const auto& c : page)
    out.push_back(c && ids.contains(c->id) ? copyComponent(c, std::nullopt, std::nullopt, std::nullopt, std::nullopt, z)
                                           : c);
  handBack(out);
}

void PropertyPanelState::bringToFront() { zOrderTo(true); }
void PropertyPanelState::sendToBack() { zOrderTo(false); }

void PropertyPanelState::align(const QList<ComponentPtr>& components, int which) {
  QList<ComponentPtr> list;
  for (const auto& c : components)
    if (c) list.push_back(c);
  if (list.isEmpty()) return;
  double left = list.first()->x, top = list.first()->y;
  double right = left + list.first()->width, bottom = top + list.first()->height;
  for (const auto& c : list) {
    left = std::min(left, c->x);
    top = std::min(top, c->y);
    right = std::max(right, c->x + c->width);
    bottom = std::max(bottom, c->y + c->height);
  }
  QList<ComponentPtr> out;
  for (const auto& c : list) {
    std::optional<double> x, y;
    switch (which) {
      case 0: x = left; break;
      case 1: x = (left + right) / 2 - c->width / 2; break;
      case 2: x = right - c->width; break;
      case 3: y = top; break;
      case 4: y = (top + bottom) / 2 - c->height / 2; break;
      default: y = bottom - c->height; break;
    }
    out.push_back(copyComponent(c, x, y));
  }
  handBack(out);
}

void PropertyPanelState::alignLeft(const QList<ComponentPtr>& components) { align(components, 0); }
void PropertyPanelState::alignCenter(const QList<ComponentPtr>& components) { align(components, 1); }
void PropertyPanelState::alignRight(const QList<ComponentPtr>& components) { align(components, 2); }
void PropertyPanelState::alignTop(const QList<ComponentPtr>& components) { align(components, 3); }
void PropertyPanelState::alignMiddle(const QList<ComponentPtr>& components) { align(components, 4); }
void PropertyPanelState::alignBottom(const QList<ComponentPtr>& components) { align(components, 5); }

void PropertyPanelState::distribute(const QList<ComponentPtr>& components, bool horizontal) {
  QList<ComponentPtr> sorted;
  for (const auto& c : components)
    if (c) sorted.push_back(c);
  if (sorted.size() < 3) return;
  auto pos = [horizontal](const ComponentPtr& c) { return horizontal ? c->x : c->y; };
  auto extent = [horizontal](const ComponentPtr& c) { return horizontal ? c->width : c->height; };
  std::stable_sort(sorted.begin(), sorted.end(), [&](const ComponentPtr& a, const ComponentPtr& b) { return pos(a) < pos(b); });
  double total = 0;
  for (const auto& c : sorted) total += extent(c);
  const double gap = (pos(sorted.last()) + extent(sorted.last()) - pos(sorted.first()) - total) / double(sorted.size() - 1);
  double cursor = pos(sorted.first());
  QList<ComponentPtr> out;
  for (const auto& c : sorted) {
    out.push_back(horizontal ? copyComponent(c, cursor) : copyComponent(c, std::nullopt, cursor));
    cursor += extent(c) + gap;
  }
  handBack(out);
}

void PropertyPanelState::distributeHorizontal(const QList<ComponentPtr>& components) { distribute(components, true); }
void PropertyPanelState::distributeVertical(const QList<ComponentPtr>& components) { distribute(components, false); }

void PropertyPanelState::trimSpace(const QList<ComponentPtr>& components) {
  if (components.size() < 2) return;
  const auto positions = LayoutComponentTrim::computePositions(components);
  if (positions.isEmpty()) return;
  QList<ComponentPtr> out;
  for (const auto& c : components) {
    if (!c) continue;
    auto it = positions.find(c->id);
    out.push_back(it == positions.end() ? c : copyComponent(c, it->x, it->y));
  }
  handBack(out);
}

}  // namespace brelo::kx7
