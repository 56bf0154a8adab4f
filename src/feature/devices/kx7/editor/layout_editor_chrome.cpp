#include "feature/devices/kx7/editor/layout_editor_chrome.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "feature/devices/kx7/components/pan_zoom_controller.h"

namespace brelo::kx7 {

namespace {
// An untouched view is one whose translation is closer than this to the origin.
constexpr double kChromeUntouchedPan = 2.0;
constexpr double kChromeNoShift = 0.01;
constexpr double kChromeFitWidthShare = 0.85;
constexpr double kChromeFitMaxHeight = 600.0;

constexpr const char* kChromePlacedPrefix = "Placed ";
constexpr const char* kChromeAt = " at (";
constexpr const char* kChromeComma = ", ";
constexpr const char* kChromeSizeDash = ") — ";
constexpr const char* kChromeTimes = "×";
constexpr const char* kChromeSuffix = " px. Collapse sidebars or tap Fit if clipped.";
constexpr const char* kChromeControlsLabel = " controls";

double chromeClamp(double v, double a, double b) {
  const double lo = std::min(a, b);
  const double hi = std::max(a, b);
  return std::clamp(v, lo, hi);
}

// Whole numbers as text without a 64-bit overflow; no "-0".
QString chromeWhole(double v) { return QString::number(v + 0.0, 'f', 0); }
}  // namespace

Insets LayoutEditorChrome::screenChromeInsets(bool paletteCollapsed, bool propertyPanelCollapsed) {
  return Insets{paletteCollapsed ? 0.0 : kPaletteWidth, kTopInset, propertyPanelCollapsed ? 0.0 : kPropertyPanelWidth,
                kBottomBarHeight};
}

QPointF LayoutEditorChrome::editZoomFocalPoint(const QSizeF& screenSize, const Insets& insets) {
  return QPointF(insets.left + (screenSize.width() - insets.left - insets.right) / 2.0,
                 insets.top + (screenSize.height() - insets.top - insets.bottom) / 2.0);
}

void LayoutEditorChrome::applyDefaultEditZoom(const Insets& insets, PanZoomController& controller,
                                              const QSizeF& screenSize, double zoom) {
  controller.setZoomAroundPoint(editZoomFocalPoint(screenSize, insets), zoom);
}

void LayoutEditorChrome::alignDefaultEditViewport(PanZoomController& controller) {
  const QPointF pan = controller.panOffset();
  if (std::abs(pan.x()) < kChromeUntouchedPan && std::abs(pan.y()) < kChromeUntouchedPan) {
    controller.setPan(QPointF(kPaletteWidth, kTopInset));
  }
}

QPointF LayoutEditorChrome::clampScreenPointToSafeArea(const QPointF& point, const QSizeF& areaSize,
                                                       const Insets& insets) {
  return QPointF(chromeClamp(point.x(), insets.left, areaSize.width() - insets.right),
                 chromeClamp(point.y(), insets.top, areaSize.height() - insets.bottom));
}

bool LayoutEditorChrome::isInCanvasDropZone(const Insets& insets, const QSizeF& areaSize, const QPointF& point) {
  const bool inArea = point.x() >= 0.0 && point.y() >= 0.0 && point.x() < areaSize.width() &&
                      point.y() < areaSize.height();
  if (!inArea || point.x() < insets.left) return false;
  const double rightEdge = areaSize.width() - insets.right;
  if (rightEdge > insets.left && point.x() > rightEdge) return false;
  return true;
}

QRectF LayoutEditorChrome::componentsBounds(const QList<ComponentPtr>& components) {
  double left = std::numeric_limits<double>::infinity();
  double top = std::numeric_limits<double>::infinity();
  double right = -std::numeric_limits<double>::infinity();
  double bottom = -std::numeric_limits<double>::infinity();
  bool any = false;
  for (const auto& c : components) {
    if (!c) continue;
    any = true;
    left = std::min(left, c->x);
    top = std::min(top, c->y);
    right = std::max(right, c->x + c->width);
    bottom = std::max(bottom, c->y + c->height);
  }
  if (!any) return QRectF();
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void LayoutEditorChrome::offsetComponentsToOrigin(const QList<ComponentPtr>& components) {
  const QRectF bounds = componentsBounds(components);
  if (bounds.isNull() && components.isEmpty()) return;
  if (std::abs(kPlacementOrigin - bounds.left()) < kChromeNoShift &&
      std::abs(kPlacementOrigin - bounds.top()) < kChromeNoShift)
    return;
  offsetComponentsTo(components, QPointF(kPlacementOrigin, kPlacementOrigin));
}

void LayoutEditorChrome::offsetComponentsTo(const QList<ComponentPtr>& components, const QPointF& topLeft) {
  double minX = std::numeric_limits<double>::infinity();
  double minY = std::numeric_limits<double>::infinity();
  for (const auto& c : components) {
    if (!c) continue;
    minX = std::min(minX, c->x);
    minY = std::min(minY, c->y);
  }
  if (!std::isfinite(minX) || !std::isfinite(minY)) return;
  const double dx = topLeft.x() - minX;
  const double dy = topLeft.y() - minY;
  for (const auto& c : components) {
    if (!c) continue;
    c->x += dx;
    c->y += dy;
  }
}

QPointF LayoutEditorChrome::freePlacement(const QSizeF& size, const QList<QRectF>& occupied, const QRectF& view,
                                          double gap) {
  const QPointF origin(std::max(view.left() + kPlacementOrigin, kPlacementOrigin),
                       std::max(view.top() + kPlacementOrigin, kPlacementOrigin));
  // Candidate corners: the origin, and just right of or below each box. The
  // spot below everything is always among them, so one is always free.
  QList<double> xs{origin.x()};
  QList<double> ys{origin.y()};
  for (const QRectF& r : occupied) {
    if (r.right() + gap > origin.x()) xs.push_back(r.right() + gap);
    if (r.bottom() + gap > origin.y()) ys.push_back(r.bottom() + gap);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  // Exactly `gap` apart counts as clear.
  const double keep = std::max(0.0, gap - kChromeNoShift);
  const auto isClear = [&](const QRectF& spot, const QList<QRectF>& band) {
    const QRectF kept = spot.adjusted(-keep, -keep, keep, keep);
    return std::none_of(band.cbegin(), band.cend(), [&](const QRectF& r) {
      const QRectF overlap = kept.intersected(r);
      return overlap.width() > 0 && overlap.height() > 0;
    });
  };
  // The clear spot nearest to the origin; both lists ascend, so a row or a
  // column already farther than the best one found ends the scan.
  const auto nearest = [&](bool insideView) -> std::optional<QPointF> {
    std::optional<QPointF> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (double y : ys) {
      const double dy = y - origin.y();
      if (dy * dy >= bestDistance) break;
      if (insideView && y + size.height() > view.bottom()) break;
      // Only the boxes that reach into this band can block a spot in it.
      QList<QRectF> band;
      for (const QRectF& r : occupied)
        if (r.bottom() + keep > y && r.top() - keep < y + size.height()) band.push_back(r);
      for (double x : xs) {
        const double dx = x - origin.x();
        const double distance = dx * dx + dy * dy;
        if (distance >= bestDistance) break;
        if (insideView && x + size.width() > view.right()) break;
        if (!isClear(QRectF(QPointF(x, y), size), band)) continue;
        best = QPointF(x, y);
        bestDistance = distance;
      }
    }
    return best;
  };
  if (view.isValid())
    if (const std::optional<QPointF> inView = nearest(true)) return *inView;
  return nearest(false).value_or(origin);
}

void LayoutEditorChrome::placeClearOf(const QList<ComponentPtr>& components, const QList<ComponentPtr>& existing,
                                      const QRectF& view) {
  const QRectF bounds = componentsBounds(components);
  if (bounds.isNull() && components.isEmpty()) return;
  QList<QRectF> occupied;
  occupied.reserve(existing.size());
  for (const auto& c : existing)
    if (c) occupied.push_back(QRectF(c->x, c->y, c->width, c->height));
  offsetComponentsTo(components, freePlacement(bounds.size(), occupied, view));
}

bool LayoutEditorChrome::placementLikelyNeedsFit(const QList<ComponentPtr>& components, double screenWidth) {
  qsizetype count = 0;
  for (const auto& c : components) count += c ? 1 : 0;
  if (count <= 1) return false;
  const QRectF bounds = componentsBounds(components);
  return bounds.width() > kChromeFitWidthShare * (screenWidth - kPaletteWidth - kPropertyPanelWidth) ||
         bounds.height() > kChromeFitMaxHeight;
}

QString LayoutEditorChrome::placementSnackMessage(const QList<ComponentPtr>& components,
                                                  const std::optional<QString>& label) {
  QString name = label ? label->trimmed() : QString();
  if (name.isEmpty()) name = QString::number(components.size()) + QLatin1String(kChromeControlsLabel);
  const QRectF b = componentsBounds(components);
  return QLatin1String(kChromePlacedPrefix) + name + QLatin1String(kChromeAt) + chromeWhole(std::trunc(b.left())) +
         QLatin1String(kChromeComma) + chromeWhole(std::trunc(b.top())) + QString::fromUtf8(kChromeSizeDash) +
         chromeWhole(std::ceil(b.width())) + QString::fromUtf8(kChromeTimes) + chromeWhole(std::ceil(b.height())) +
         QLatin1String(kChromeSuffix);
}

}  // namespace brelo::kx7
