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
