#pragma once
// Palette drops onto the edit-mode canvas. The palette and the canvas never
// know each other: the palette drives the one process-wide CanvasDropPointer,
// and every canvas watches it through a CanvasPaletteDrop, which shows the
// snapped ghost and hands an accepted control to the page.
#include <functional>
#include <optional>

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::kx7 {

class EditModeController;
class PanZoomController;

enum class CanvasDropPointerPhase { idle, dragging, dropped, cancelled };

class CanvasDropPointer : public QObject {
  Q_OBJECT
 public:
  // Runs instead of adding the dragged item when the controls are made only
  // after the drop (Row, Grid): given the item's top-left in canvas units.
  using PlaceAt = std::function<void(const QPointF& canvasTopLeft)>;

  // Created on first use; lives for the whole process.
  static CanvasDropPointer& instance();

  const ComponentPtr& item() const { return m_item; }
  const PlaceAt& placeAt() const { return m_placeAt; }
  const std::optional<QPointF>& globalPosition() const { return m_globalPosition; }
  CanvasDropPointerPhase phase() const { return m_phase; }

  // `item` is what the ghost shows; with `placeAt` it is only a stand-in.
  void begin(ComponentPtr item, const QPointF& globalPosition, PlaceAt placeAt = {});
  void update(const QPointF& globalPosition);
  void end(const QPointF& globalPosition);
  void cancel();
  void clear();

 signals:
  void changed();

 private:
  CanvasDropPointer() = default;

  ComponentPtr m_item;
  PlaceAt m_placeAt;
  std::optional<QPointF> m_globalPosition;
  CanvasDropPointerPhase m_phase = CanvasDropPointerPhase::idle;
};

// Screen distances of the editor's floating panels from the canvas area's edges.
struct CanvasDropInsets {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  bool isZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
};

// The canvas's side of a palette drag: the ghost state and the drop.
class CanvasPaletteDrop : public QObject {
  Q_OBJECT
 public:
  struct Hooks {
    // The canvas area's box in window coordinates; none when it cannot be found.
    std::function<std::optional<QRectF>()> canvasBoxInWindow;
    std::function<CanvasDropInsets()> chromeInsets;
    std::function<void(const ComponentPtr&)> onComponentAdded;  // may be empty (run mode)
    std::function<void()> rebuild;
    // Drops the press the gesture handling holds as a possible drag start.
    std::function<void()> forgetPressedComponent;
    // False once the canvas is gone.
    std::function<bool()> exists;
  };

  // Listens to `pointer` for as long as this object lives.
  CanvasPaletteDrop(CanvasDropPointer& pointer, EditModeController& editController, PanZoomController& panZoom,
                    Hooks hooks, QObject* parent = nullptr);

  const ComponentPtr& paletteGhost() const { return m_paletteGhost; }
  const std::optional<QPointF>& paletteGhostCenter() const { return m_paletteGhostCenter; }
  bool showPaletteGhost() const { return m_showPaletteGhost; }
  bool paletteOverDropZone() const { return m_paletteOverDropZone; }
  bool paletteDragInProgress() const { return m_paletteDragInProgress; }
  // The ghost's box in canvas units, when it is drawn.
  std::optional<QRectF> ghostRect() const;

  bool globalPointInCanvasDropZone(const std::optional<QPointF>& globalPoint) const;
  std::optional<QPointF> canvasDropCenterFromPointer() const;
  static QPointF componentTopLeftForDropCenter(const UIComponent& component, const QPointF& center);

  void onPalettePointerMoved();

 private:
  void markPaletteDragInProgress();
  void updatePaletteDragPreview();
  void syncPaletteDragPreviewFromPointer();
  void hidePaletteGhost();
  void finishPaletteDrop();
  void acceptPaletteComponent(const ComponentPtr& item);
  void endPaletteDragSession();
  bool canvasExists() const { return !m_hooks.exists || m_hooks.exists(); }
  void rebuild() const;

  CanvasDropPointer& m_pointer;
  QPointer<EditModeController> m_editController;
  QPointer<PanZoomController> m_panZoom;
  Hooks m_hooks;

  ComponentPtr m_paletteGhost;
  std::optional<QPointF> m_paletteGhostCenter;
  bool m_showPaletteGhost = false;
  bool m_paletteOverDropZone = false;
  bool m_handlingPalettePointer = false;
  bool m_paletteDragInProgress = false;
};

}  // namespace brelo::kx7
