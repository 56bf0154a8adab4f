#include "feature/devices/kx7/editor/canvas_viewport.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

namespace brelo::kx7 {

namespace {

const char* const kCanvasZoomKey = "canvasZoom";
const char* const kWheelZoomKey = "wheelZoomEnabled";
const char* const kDefaultZoomKey = "defaultZoom";

double usableScale(double s) {
  s = std::fabs(s);
  return (s < 1e-6 || !std::isfinite(s)) ? 1.0 : s;
}
double finitePositive(double v) { return std::isfinite(v) && v > 0 ? v : 0.0; }

}  // namespace

QRectF layoutCanvasVisibleRect(const std::function<QPointF(const QPointF&)>& screenToCanvas, QSizeF viewport) {
  const QPointF a = screenToCanvas(QPointF(-kVisibleMarginPx, -kVisibleMarginPx));
  const QPointF b = screenToCanvas(QPointF(viewport.width() + kVisibleMarginPx, viewport.height() + kVisibleMarginPx));
  return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

bool layoutComponentIntersectsVisible(const UIComponent& c, const QRectF& r) {
  if (c.width > 0 && c.height > 0)
    return c.x + c.width > r.left() && c.x < r.right() && c.y + c.height > r.top() && c.y < r.bottom();
  return c.x >= r.left() && c.x < r.right() && c.y >= r.top() && c.y < r.bottom();
}

OperationCanvasPanPlan planOperationCanvasPan(bool hasComponents, double maxRight, double maxBottom, double scale,
                                              double vw, double vh) {
  if (!(vw > 0)) vw = 1;
  if (!(vh > 0)) vh = 1;
  const double s = usableScale(scale);
  OperationCanvasPanPlan plan;
  if (!hasComponents) {
    plan.contentWidth = vw;
    plan.contentHeight = vh;
    return plan;
  }
  plan.contentWidth = std::max(maxRight + kContentPad, vw);
  plan.contentHeight = std::max(maxBottom + kContentPad, vh);
  plan.minPanX = plan.contentWidth * s > vw + 0.5 ? vw - plan.contentWidth * s : 0.0;
  plan.minPanY = plan.contentHeight * s > vh + 0.5 ? vh - plan.contentHeight * s : 0.0;
  return plan;
}

QPointF LayoutDefinedPanLimits::clamp(const QPointF& p) const {
  return QPointF(std::clamp(p.x(), minX, maxX), std::clamp(p.y(), minY, maxY));
}

LayoutDefinedPanLimits layoutDefinedEditPanLimits(QSizeF canvas, const Insets& insets, QSizeF viewport, double scale) {
  const double s = usableScale(scale);
  const double l = std::max(insets.left, kMinEditMargin), t = std::max(insets.top, kMinEditMargin);
  const double r = std::max(insets.right, kMinEditMargin), b = std::max(insets.bottom, kMinEditMargin);
  const double cw = finitePositive(canvas.width()), ch = finitePositive(canvas.height());
  const double vw = finitePositive(viewport.width()), vh = finitePositive(viewport.height());
  const double x = vw - r - cw * s;
  const double y = vh - b - ch * s;
  return {std::min(l, x), std::max(l, x), std::min(t, y), std::max(t, y)};
}

QSizeF layoutEditCanvasContainerSize(bool infinite, double w, double h, double maxRight, double maxBottom) {
  w = std::max(w, 0.0);
  h = std::max(h, 0.0);
  if (!infinite) return QSizeF(std::max(w, maxRight + kContentPad), std::max(h, maxBottom + kContentPad));
  return QSizeF(std::max({w, maxRight + kContentPad, kInfiniteMinExtent}),
                std::max({h, maxBottom + kContentPad, kInfiniteMinExtent}));
}

QSizeF componentsExtent(const QList<ComponentPtr>& components) {
  double right = 0, bottom = 0;
  bool any = false;
  for (const auto& c : components) {
    if (!c) continue;
    right = any ? std::max(right, c->x + c->width) : c->x + c->width;
    bottom = any ? std::max(bottom, c->y + c->height) : c->y + c->height;
    any = true;
  }
  return any ? QSizeF(right, bottom) : QSizeF(0, 0);
}

double normalizeDefaultCanvasZoom(double value) {
  if (!std::isfinite(value)) return 1.0;
  return std::round(std::clamp(value, 0.5, 1.5) * 100.0) / 100.0;
}

QString formatCanvasZoomPercent(double zoom) {
  return QString::number(static_cast<qint64>(std::round(zoom * 100.0))) + QLatin1Char('%');
}

CanvasZoomSettings::CanvasZoomSettings(bool wheelZoomEnabled, double defaultZoom)
    : m_wheelZoomEnabled(wheelZoomEnabled), m_defaultZoom(normalizeDefaultCanvasZoom(defaultZoom)) {}

CanvasZoomSettings CanvasZoomSettings::fromMetadata(const Json* metadata) {
  if (!metadata || !metadata->is_object()) return {};
  auto it = metadata->find(kCanvasZoomKey);
  if (it == metadata->end() || !it->is_object()) return {};
  const Json& z = *it;
  double zoom = 1.0;
  if (auto d = z.find(kDefaultZoomKey); d != z.end() && d->is_number()) zoom = d->get<double>();
  bool wheel = false;
  if (auto w = z.find(kWheelZoomKey); w != z.end() && w->is_boolean()) wheel = w->get<bool>();
  return CanvasZoomSettings(wheel, zoom);
}

Json CanvasZoomSettings::toMetadataJson() const {
  Json out = Json::object();
  out[kWheelZoomKey] = m_wheelZoomEnabled;
  out[kDefaultZoomKey] = m_defaultZoom;
  return out;
}

void CanvasZoomSettings::writeToMetadata(Json& metadata) const {
  if (!metadata.is_object()) metadata = Json::object();
  metadata[kCanvasZoomKey] = toMetadataJson();
}

CanvasZoomSettings CanvasZoomSettings::copyWith(std::optional<double> defaultZoom, std::optional<bool> wheel) const {
  return CanvasZoomSettings(wheel.value_or(m_wheelZoomEnabled), defaultZoom.value_or(m_defaultZoom));
}

}  // namespace brelo::kx7

namespace brelo::kx7 {

const QList<double>& canvasZoomPresets() {
  static const QList<double> presets = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
  return presets;
}

int highlightedZoomPreset(double scale) {
  const auto& presets = canvasZoomPresets();
  for (int i = 0; i < presets.size(); ++i)
    if (std::fabs(presets[i] - scale) <= 0.01) return i;
  return -1;
}

QString canvasPanReadout(const QPointF& pan) {
  return QStringLiteral("Pan: (%1, %2)").arg(qint64(std::round(pan.x()))).arg(qint64(std::round(pan.y())));
}

QSizeF editFitContentSize(const QList<ComponentPtr>& components, double canvasWidth, double canvasHeight,
                          QSizeF window) {
  QSizeF content(canvasWidth, canvasHeight);
  if (!components.isEmpty()) {
    const QSizeF extent = componentsExtent(components);
    content = QSizeF(extent.width() + kContentPad, extent.height() + kContentPad);
  }
  if (!(content.width() > 0)) content.setWidth(window.width());
  if (!(content.height() > 0)) content.setHeight(window.height());
  return content;
}

}  // namespace brelo::kx7
