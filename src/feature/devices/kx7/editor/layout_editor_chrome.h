#pragma once
// The geometry the edit-mode canvas and the layout page share about the
// editor's floating panels: which screen areas they cover, the centre of the
// free area, where a palette drop may land, and how a set of generated
// controls is placed and announced.
#include <optional>

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "feature/devices/kx7/editor/canvas_viewport.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::kx7 {

class PanZoomController;

class LayoutEditorChrome {
 public:
  static constexpr double kPaletteWidth = 200.0;
  static constexpr double kPropertyPanelWidth = 300.0;
  static constexpr double kTopInset = 12.0;
  static constexpr double kBottomBarHeight = 48.0;
  // Generated sets start here.
  static constexpr double kPlacementOrigin = 12.0;

  static Insets screenChromeInsets(bool paletteCollapsed = false, bool propertyPanelCollapsed = false);
  static QPointF editZoomFocalPoint(const QSizeF& screenSize, const Insets& insets);
  static void applyDefaultEditZoom(const Insets& insets, PanZoomController& controller, const QSizeF& screenSize,
                                   double zoom);
  // Moves a view that still sits at the origin clear of the expanded palette.
  static void alignDefaultEditViewport(PanZoomController& controller);
  static QPointF clampScreenPointToSafeArea(const QPointF& point, const QSizeF& areaSize, const Insets& insets);
  // Only the horizontal insets count.
  static bool isInCanvasDropZone(const Insets& insets, const QSizeF& areaSize, const QPointF& point);
  // The zero rectangle for no components.
  static QRectF componentsBounds(const QList<ComponentPtr>& components);
  // In place; nothing when the set already starts at the origin.
  static void offsetComponentsToOrigin(const QList<ComponentPtr>& components);
  // In place: the set's bounding box then starts at `topLeft`.
  static void offsetComponentsTo(const QList<ComponentPtr>& components, const QPointF& topLeft);
  static bool placementLikelyNeedsFit(const QList<ComponentPtr>& components, double screenWidth);
  static QString placementSnackMessage(const QList<ComponentPtr>& components,
                                       const std::optional<QString>& label = std::nullopt);
};

}  // namespace brelo::kx7
