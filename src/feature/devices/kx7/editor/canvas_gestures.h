#pragma once
// The edit-mode pointer handling of a layout canvas: which component a press
// hits, how the page's selection changes, drags of one component, a group or
// a multi-selection with the pointer snapped to the grid, corner resizes, the
// lock chip and wheel zoom. Components change in place while a gesture runs;
// the page hears of them once per gesture through the commit hook.
//
// The widget translates its Qt events into these calls. Pointer positions are
// view (screen) coordinates of the canvas area; everything else is canvas units.
#include <functional>
#include <optional>

#include <QHash>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <Qt>

#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/models/ui_component.h"

namespace brelo::kx7 {

class LayoutModel;
class PanZoomController;
class CanvasDropPointer;

enum class DragType { groupDrag, isolatedDrag, multiselectDrag, singleDrag };
enum class ClickAction { isolateComponent, returnToGroup, toggleSelection, noAction };
enum class ResizeCorner { topLeft, topRight, bottomLeft, bottomRight };

// "topLeft", "topRight", "bottomLeft", "bottomRight".
QString resizeCornerName(ResizeCorner corner);

inline constexpr double kDragThreshold = 15.0;       // screen pixels, strictly more starts a drag
inline constexpr double kCornerHitSlop = 20.0;       // screen pixels, divided by the zoom
inline constexpr double kMinResizeSize = 20.0;       // canvas units
inline constexpr double kResizeHandleSize = 8.0;     // canvas units, centred on the corner
inline constexpr double kLockChipInset = 12.0;
inline constexpr double kLockChipMaxWidth = 88.0;
inline constexpr double kLockChipTop = 6.0;
inline constexpr double kLockChipHeight = 28.0;
inline constexpr auto kRadioGroupType = "radioGroup";
inline const QString kComponentNotFound = QStringLiteral("Component not found");
inline const QString kCanvasLogPrefix = QStringLiteral("LayoutCanvas: ");

struct CanvasPointerEvent {
  QPointF localPosition;  // view coordinates of the canvas area
  Qt::MouseButtons buttons = Qt::LeftButton;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  qint64 timeStampMs = 0;  // the event's own time, never the wall clock
};

// How the selection overlay outlines one selected component.
enum class SelectionOutline {
  isolated,  // green, 3 wide: the isolated member, or a radio group with an option picked
  primary,   // orange, 2 wide: a member of the selected group, or a lone selection
  multi,     // yellow, 2 wide
};

struct SelectionOverlayEntry {
  ComponentPtr component;
  SelectionOutline outline = SelectionOutline::primary;
  bool hasLockChip = false;  // image and stream components
  bool locked = false;
};

// An image or stream component's aspect-locked box for a corner resize: the
// proposed width drives, both sides at least 20, the opposite corner stays.
QRectF aspectLockedResizeBox(ResizeCorner corner, double aspectRatio, double proposedHeight, double proposedWidth,
                             double startHeight, double startWidth, double startX, double startY);

class CanvasGestures {
 public:
  struct Hooks {
    std::function<void(const QList<ComponentPtr>&)> onComponentsGeometryCommitted;
    std::function<void(const ComponentPtr&)> onComponentUpdated;
    std::function<void()> rebuild;
    // A component's geometry notifier; the canvas tick follows it.
    std::function<void(const QString&)> componentGeometryChanged;
    std::function<void(int)> canvasTickChanged;
    std::function<void()> scheduleVisibleSetUpdate;
    std::function<bool()> isMounted;              // true when empty
    std::function<bool()> paletteDragInProgress;  // false when empty
    std::function<bool()> wheelZoomEnabled;       // false when empty
  };

  // `dropPointer` defaults to the process-wide one.
  CanvasGestures(EditModeController& editController, PanZoomController& panZoom, Hooks hooks,
                 CanvasDropPointer* dropPointer = nullptr);

  // The one-page layout shown; not owned, may change between rebuilds.
  void setLayout(LayoutModel* layout) { m_layout = layout; }
  LayoutModel* layout() const { return m_layout; }

  // ---- event entry points; nothing escapes them ----
  void pointerDown(const CanvasPointerEvent& event);
  void pointerMove(const CanvasPointerEvent& event);
  void pointerUp(const CanvasPointerEvent& event);
  void pointerCancel();
  // A scroll; true when it zoomed.
  bool pointerSignal(const QPointF& localPosition, double scrollDeltaY);
  // The pan of a corner handle, positions in view coordinates.
  void resizeStart(const QString& componentId, ResizeCorner corner, const QPointF& localPosition);
  void resizeUpdate(const QPointF& localPosition);
  void resizeEnd();
  void resizeCancel();
  void lockChipTapped(const QString& componentId);
  // After a palette drop the pressed component is no drag start any more.
  void forgetPressedComponent();

  // ---- queries ----
  // The topmost component whose box holds the canvas point (later in the page wins a zIndex tie).
  ComponentPtr hitTest(const QPointF& canvasPoint) const;
  double canvasHitSlop() const;
  bool isNearCornerHandle(const UIComponent& component, const QPointF& canvasPoint) const;
  bool isOnImageLockChip(const UIComponent& component, const QPointF& canvasPoint) const;
  bool pointerNearSelectedCornerHandle(const QPointF& canvasPoint) const;
  // Whether the viewer may pan the view now.
  bool viewerMayPan() const;
  bool isDragging() const { return m_isDragging; }
  bool pointerGestureActive() const { return m_pointerGestureActive; }
  bool isResizing() const { return m_resizingComponent != nullptr; }
  std::optional<QString> resizingComponentId() const {
    return m_resizingComponent ? std::optional<QString>(m_resizingComponent->id) : std::nullopt;
  }
  const std::optional<QString>& pressedComponentId() const { return m_pressedComponentId; }
  const std::optional<QString>& dragComponentId() const { return m_dragComponentId; }
  const std::optional<QString>& pendingLockedTapId() const { return m_pendingLockedTapId; }
  const QSet<QString>& pendingGeometryIds() const { return m_pendingGeometryIds; }
  int canvasTick() const { return m_canvasTick; }
  DragType determineDragType() const;
  ClickAction clickActionFor(const QString& componentId);
  // Selected components of the shown page in page order, with their outline.
  QList<SelectionOverlayEntry> selectionOverlay() const;

  const QList<ComponentPtr>& currentPageComponents() const;
  ComponentPtr liveComponentById(const QString& id) const;

 private:
  // Runs one event step; a failure is logged and ends the press gesture, or
  // the resize for a resize step.
  template <typename F>
  void guarded(F&& step, bool resizeStep = false);
  // Forgets what the last press was dragging.
  void resetDragState();
  void handlePointerDown(const CanvasPointerEvent& event);
  void handlePointerMove(const CanvasPointerEvent& event);
  void handlePointerUp();
  void handlePointerCancel();
  void handleResizeUpdate(const QPointF& localPosition);
  void finishResize();

  bool editModeAllowsPointer() const;
  bool isEditMode() const;
  bool mounted() const { return !m_hooks.isMounted || m_hooks.isMounted(); }
  void rebuild() const;
  void rebuildIfMounted() const;
  ComponentPtr requireComponent(const QString& id, bool namedError) const;
  ComponentPtr dragTarget() const;
  QHash<QString, QPointF> memberStartPositions(const ButtonGroupPtr& group) const;
  void dragSingle(UIComponent& component, const QPointF& canvasPoint);
  void dragMultiselect(const QPointF& canvasPoint);
  void dragGroup(const ButtonGroupPtr& group, const QPointF& canvasPoint);
  void setComponentPosition(UIComponent& component, double x, double y);
  void notifyComponentGeometry(const QString& id);
  void commitGeometryChanges();
  void clearDragGestureState();
  void clearResizeState();

  EditModeController& m_editController;
  QPointer<PanZoomController> m_panZoom;
  Hooks m_hooks;
  CanvasDropPointer* m_dropPointer;
  LayoutModel* m_layout = nullptr;

  std::optional<QPointF> m_pointerDownPosition;
  std::optional<QString> m_pressedComponentId;
  std::optional<QString> m_dragComponentId;
  std::optional<QPointF> m_dragAnchor;
  std::optional<QPointF> m_dragStartPosition;
  std::optional<QHash<QString, QPointF>> m_multiDragStartPositions;
  std::optional<QHash<QString, QPointF>> m_groupDragStartPositions;
  std::optional<QHash<QString, ComponentPtr>> m_gestureComponents;
  bool m_isDragging = false;
  bool m_selectionChangedOnPress = false;
  bool m_pointerGestureActive = false;
  std::optional<QString> m_pendingLockedTapId;
  bool m_pendingLockedTapWasSelected = false;

  ComponentPtr m_resizingComponent;
  std::optional<ResizeCorner> m_resizeHandle;
  std::optional<QSizeF> m_resizeStartSize;
  std::optional<QPointF> m_resizeStartPosition;
  std::optional<QPointF> m_resizeStartPointer;

  QSet<QString> m_pendingGeometryIds;
  int m_canvasTick = 0;
};

}  // namespace brelo::kx7
