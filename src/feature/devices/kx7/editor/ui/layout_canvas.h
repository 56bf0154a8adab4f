#pragma once
// The one view of a layout page, in run mode and in edit mode: the page's
// scene under the pan-and-zoom controller's transformation. Run mode pans
// within the page's extent (and zooms with the wheel when free zoom is on);
// edit mode draws the design grid behind the controls. Only components
// within 300 screen pixels of the viewport keep their controls.
#include <functional>
#include <memory>

#include <QGraphicsView>
#include <QPixmap>
#include <QPointer>
#include <QSet>

#include "feature/devices/kx7/components/pan_zoom_controller.h"
#include "feature/devices/kx7/components/ui/layout_page_scene.h"
#include "feature/devices/kx7/editor/canvas_device_guides.h"
#include "feature/devices/kx7/editor/canvas_viewport.h"

namespace brelo::kx7 {

class CanvasGestures;
class CanvasPaletteDrop;
class EditModeController;

struct LayoutCanvasInputs {
  std::shared_ptr<LayoutModel> layout;  // a one-page layout: its first page is shown
  ControlEnvironmentPtr environment;    // the controls' environment; its edit flag is the canvas's mode
  PanZoomController* panZoomController = nullptr;
  bool showGrid = false;
  CanvasZoomSettings zoomSettings;
  CanvasGuidesSettings guidesSettings;  // painted only in edit mode
  bool infiniteCanvasMode = false;
  // Edit mode: screen areas the editor's panels and bottom bar cover.
  Insets chromeInsets;
  // Edit mode: placed at the start of the bottom bar (the selection toolbar).
  QWidget* bottomBarLeading = nullptr;
  // Infinite canvas: the stored canvas size follows the content.
  std::function<void(double width, double height)> onCanvasSizeChanged;
  // The page's selection; edit-mode gestures run only with one.
  EditModeController* editController = nullptr;
  // Edit mode: components moved or resized by a finished gesture, and a
  // component replaced by an updated copy (the lock chip).
  std::function<void(const QList<ComponentPtr>& components)> onComponentsGeometryCommitted;
  std::function<void(const ComponentPtr& component)> onComponentUpdated;
  // Edit mode: a palette item dropped on the canvas.
  std::function<void(const ComponentPtr& component)> onComponentAdded;
  // Ids an ongoing edit needs kept mounted (selection, gesture); may be empty.
  std::function<bool(const QString& componentId)> mustKeepMounted;
};

class LayoutCanvas : public QGraphicsView {
  Q_OBJECT
 public:
  explicit LayoutCanvas(LayoutCanvasInputs inputs, QWidget* parent = nullptr);
  ~LayoutCanvas() override;

  LayoutPageScene* pageScene() const { return m_scene; }
  const LayoutCanvasInputs& inputs() const { return m_inputs; }
  bool isEditMode() const;
  // The page shown (the first of the one-page layout), or none.
  OperationPagePtr currentPage() const;
  // The page's components, the very list the page owns (empty without a page).
  const QList<ComponentPtr>& currentPageComponents() const;
  // Ids kept mounted after the last visibility pass; empty before the first.
  const QSet<QString>& visibleComponentIds() const { return m_visibleIds; }
  bool visibilityPassDone() const { return m_visibilityPassDone; }
  // Runs the visibility pass now (normally queued after a frame).
  void updateVisibleComponents();
  void scheduleVisibleSetUpdate();
  // The content size: the largest right and bottom edge plus 50, or none.
  std::optional<QSizeF> calculateCanvasSize() const;
  // A component of the page changed: position only, or content.
  void notifyComponentGeometry(const QString& componentId);
  void notifyComponentContent(const QString& componentId);
  // The page's component list changed (paste, delete, a replaced copy).
  void pageComponentsChanged();
  // Edit mode: the content container and the free-area pan limits.
  QSizeF editContainerSize() const;
  LayoutDefinedPanLimits definedEditPanLimits() const;
  // Zoom to fit the content into the window ("Fit layout to screen").
  void fitEditZoomToContent();
  class CanvasBottomBar* bottomBar() const { return m_bottomBar; }
  CanvasGestures* gestures() const { return m_gestures.get(); }
  CanvasPaletteDrop* paletteDrop() const { return m_drop; }
  // The palette ghost's control while a palette drag hovers over the canvas.
  RuntimeControlItem* paletteGhostItem() const { return m_ghostItem; }
  // Run mode: the bar along the bottom (horizontal) or the right edge
  // (vertical), shown while the page is wider or taller than the view; none
  // in edit mode.
  class QScrollBar* runScrollBar(Qt::Orientation orientation) const;

 protected:
  bool event(QEvent* event) override;
  void drawBackground(QPainter* painter, const QRectF& rect) override;
  void drawForeground(QPainter* painter, const QRectF& rect) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void applyTransformation();
  void paintViewportGrid(QPainter& painter, const QRectF& area);
  void paintPageGrid(QPainter& painter, const QRectF& exposed, double w, double h);
  // The page's canvas size as painted: held to the largest canvas side.
  QSizeF paintedPageSize() const;
  void onTransformationChanged();
  void clampOperationPan();
  void clampDefinedEditPan();
  void scheduleDefinedPanClamp();
  void maybeSyncStoredCanvasToContent();
  void placeBottomBar();
  // While the zoom changes, controls reuse their drawing scaled; once it
  // settles they draw again at the screen's resolution.
  void beginZoomGesture();
  void settleZoom();
  // While the view pans or zooms, the run page's picture of its still
  // controls would be drawn anew on every frame: the controls paint from
  // their own caches until the view has settled.
  void holdPagePicture();
  void restartViewSettle();
  bool mustKeepMounted(const QString& componentId) const;
  static void paintLockChip(QPainter& painter, const UIComponent& component, bool locked);
  bool editMousePress(QMouseEvent* event);
  bool editMouseMove(QMouseEvent* event);
  bool editMouseRelease(QMouseEvent* event);
  // While a drag runs, everything that does not move is one picture.
  void beginDragLayer();
  void syncPaletteGhost();
  void tapRadioOption(const QString& componentId, const QPointF& viewPoint);
  void endDragLayer();
  void updateCanvasBounds();
  // The run-mode bars follow the pan plan: range, page, value and place.
  void syncRunScrollBars();
  // Run mode pans within the whole canvas, the strips of the bars included.
  QRect runPanArea() const;

  LayoutCanvasInputs m_inputs;
  LayoutPageScene* m_scene = nullptr;
  QPointer<PanZoomController> m_controller;
  QSet<QString> m_visibleIds;
  bool m_visibilityPassDone = false;
  bool m_visibleUpdateScheduled = false;
  bool m_clamping = false;
  bool m_definedClampScheduled = false;
  bool m_zooming = false;
  class QTimer* m_viewSettle = nullptr;
  double m_lastScale = 1.0;
  class CanvasBottomBar* m_bottomBar = nullptr;
  std::unique_ptr<CanvasGestures> m_gestures;
  enum class EditPointer { none, gesture, resize } m_editPointer = EditPointer::none;
  bool m_editPanCandidate = false;
  CanvasPaletteDrop* m_drop = nullptr;
  RuntimeControlItem* m_ghostItem = nullptr;
  ComponentPtr m_ghostComponent;
  QPixmap m_dragLayer;
  bool m_dragLayerActive = false;
  bool m_renderingDragLayer = false;
  QList<QGraphicsItem*> m_hiddenForDrag;
  // A background drag pans the page.
  bool m_panning = false;
  QPointF m_panStart;
  QPointF m_panOrigin;
  class QScrollBar* m_runAcross = nullptr;
  class QScrollBar* m_runDown = nullptr;
  bool m_syncingBars = false;
};

}  // namespace brelo::kx7
