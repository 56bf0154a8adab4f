#pragma once
// How far a layout page's canvas may be panned, what counts as visible,
// the edit-mode content size, and the per-layout zoom settings kept in the
// layout metadata under "canvasZoom".
#include <functional>

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::kx7 {

inline constexpr double kVisibleMarginPx = 300.0;
inline constexpr double kContentPad = 50.0;
inline constexpr double kMinEditMargin = 12.0;
inline constexpr double kInfiniteMinExtent = 2000.0;

struct Insets {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Insets&) const = default;
};

// The viewport grown by 300 screen pixels on every side, in canvas coordinates.
QRectF layoutCanvasVisibleRect(const std::function<QPointF(const QPointF&)>& screenToCanvas, QSizeF viewportSize);
bool layoutComponentIntersectsVisible(const UIComponent& component, const QRectF& rect);

struct OperationCanvasPanPlan {
  double contentWidth = 0, contentHeight = 0;
  double minPanX = 0, maxPanX = 0, minPanY = 0, maxPanY = 0;
};
OperationCanvasPanPlan planOperationCanvasPan(bool hasComponents, double maxRight, double maxBottom, double scale,
                                              double viewportWidth, double viewportHeight);

struct LayoutDefinedPanLimits {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool contains(const QPointF& p) const { return p.x() >= minX && p.x() <= maxX && p.y() >= minY && p.y() <= maxY; }
  QPointF clamp(const QPointF& p) const;
};
LayoutDefinedPanLimits layoutDefinedEditPanLimits(QSizeF canvasSize, const Insets& chromeInsets, QSizeF viewportSize,
                                                  double scale);

QSizeF layoutEditCanvasContainerSize(bool infiniteCanvasMode, double canvasWidth, double canvasHeight, double maxRight,
                                     double maxBottom);

// The largest right and bottom edge of the components (0 when there are none).
QSizeF componentsExtent(const QList<ComponentPtr>& components);

double normalizeDefaultCanvasZoom(double value);
// "76%" for 0.755; halves away from zero.
QString formatCanvasZoomPercent(double zoom);

class CanvasZoomSettings {
 public:
  CanvasZoomSettings() = default;
  CanvasZoomSettings(bool wheelZoomEnabled, double defaultZoom);

  bool wheelZoomEnabled() const { return m_wheelZoomEnabled; }
  double defaultZoom() const { return m_defaultZoom; }

  static CanvasZoomSettings fromMetadata(const Json* metadata);
  Json toMetadataJson() const;
  void writeToMetadata(Json& metadata) const;
  CanvasZoomSettings copyWith(std::optional<double> defaultZoom, std::optional<bool> wheelZoomEnabled) const;
  bool operator==(const CanvasZoomSettings&) const = default;

 private:
  bool m_wheelZoomEnabled = false;
  double m_defaultZoom = 1.0;
};

}  // namespace brelo::kx7

namespace brelo::kx7 {

// The zoom menu's presets, and the one within 0.01 of a scale (or -1).
const QList<double>& canvasZoomPresets();
int highlightedZoomPreset(double scale);
// "Pan: (x, y)" with the translation rounded to whole pixels.
QString canvasPanReadout(const QPointF& pan);
// The size "Fit layout to screen" fits: the content (extent plus 50), or the
// page's canvas size without components; non-positive sides become the window's.
QSizeF editFitContentSize(const QList<ComponentPtr>& components, double canvasWidth, double canvasHeight,
                          QSizeF window);

}  // namespace brelo::kx7
