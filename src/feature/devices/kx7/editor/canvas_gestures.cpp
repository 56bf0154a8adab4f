#include "feature/devices/kx7/editor/canvas_gestures.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include "common/debug_log.h"
#include "feature/devices/kx7/components/pan_zoom_controller.h"
#include "feature/devices/kx7/editor/canvas_drop_pointer.h"
#include "feature/devices/kx7/editor/canvas_grid.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

namespace {

// The fields image and stream components share for locking and resizing.
struct GestureMediaFields {
  bool isMedia = false;
  bool locked = false;
  bool lockAspectRatio = false;
  std::optional<double> aspectRatio;
};

GestureMediaFields gestureMediaFields(const UIComponent& component) {
  if (const auto* image = dynamic_cast<const ImageComponent*>(&component)) {
    return {true, image->locked, image->lockAspectRatio, image->aspectRatio};
  }
  if (const auto* stream = dynamic_cast<const RTSPComponent*>(&component)) {
    return {true, stream->locked, stream->lockAspectRatio, stream->aspectRatio};
  }
  return {};
}

bool gestureFinitePoint(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

double gestureDistance(const QPointF& a, const QPointF& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

QPointF gestureComponentCenter(const UIComponent& c) { return {c.x + c.width / 2.0, c.y + c.height / 2.0}; }

const QList<ComponentPtr>& gestureNoComponents() {
  static const QList<ComponentPtr> empty;
  return empty;
}

}  // namespace

QString resizeCornerName(ResizeCorner corner) {
  switch (corner) {
    case ResizeCorner::topLeft:
      return QStringLiteral("topLeft");
    case ResizeCorner::topRight:
      return QStringLiteral("topRight");
    case ResizeCorner::bottomLeft:
      return QStringLiteral("bottomLeft");
    case ResizeCorner::bottomRight:
      return QStringLiteral("bottomRight");
  }
  return QStringLiteral("bottomRight");
}

QRectF aspectLockedResizeBox(ResizeCorner corner, double aspectRatio, double proposedHeight, double proposedWidth,
                             double startHeight, double startWidth, double startX, double startY) {
  if (aspectRatio <= 0) return {startX, startY, proposedWidth, proposedHeight};
  double width = std::max(proposedWidth, kMinResizeSize);
  double height = std::max(width / aspectRatio, kMinResizeSize);
  if (height <= kMinResizeSize) {
    height = kMinResizeSize;
    width = std::max(aspectRatio * kMinResizeSize, kMinResizeSize);
  }
  double x = startX;
  double y = startY;
  switch (corner) {
    case ResizeCorner::topLeft:
      x = startX + startWidth - width;
      y = startY + startHeight - height;
      break;
    case ResizeCorner::topRight:
      y = startY + startHeight - height;
      break;
    case ResizeCorner::bottomLeft:
      x = startX + startWidth - width;
      break;
    case ResizeCorner::bottomRight:
      break;
  }
  return {x, y, width, height};
}

CanvasGestures::CanvasGestures(EditModeController& editController, PanZoomController& panZoom, Hooks hooks,
                               CanvasDropPointer* dropPointer)
    : m_editController(editController), m_panZoom(&panZoom), m_hooks(std::move(hooks)),
      m_dropPointer(dropPointer ? dropPointer : &CanvasDropPointer::instance()) {}

// ---- entry points -------------------------------------------------------------

template <typename F>
void CanvasGestures::guarded(F&& step, bool resizeStep) {
  try {
    step();
    return;
  } catch (const std::exception& error) {
    debugLog(kCanvasLogPrefix + QString::fromUtf8(error.what()));
  } catch (...) {
    debugLog(kCanvasLogPrefix + QStringLiteral("pointer handling failed"));
  }
  // The gesture ends here. What it already moved still reaches the page, so the
  // layout is marked changed for the live objects that did change.
  try {
    commitGeometryChanges();
    if (resizeStep) {
      clearResizeState();
    } else {
      clearDragGestureState();
    }
    rebuildIfMounted();
  } catch (...) {
    debugLog(kCanvasLogPrefix + QStringLiteral("ending the gesture failed"));
  }
}

void CanvasGestures::pointerDown(const CanvasPointerEvent& event) {
  guarded([&] { handlePointerDown(event); });
}

void CanvasGestures::pointerMove(const CanvasPointerEvent& event) {
  guarded([&] { handlePointerMove(event); });
}

void CanvasGestures::pointerUp(const CanvasPointerEvent&) {
  guarded([&] { handlePointerUp(); });
}

void CanvasGestures::pointerCancel() {
  guarded([&] { handlePointerCancel(); });
}

bool CanvasGestures::pointerSignal(const QPointF& localPosition, double scrollDeltaY) {
  bool zoomed = false;
  guarded([&] {
    if (!isEditMode() || !m_hooks.wheelZoomEnabled || !m_hooks.wheelZoomEnabled()) return;
    if (m_isDragging || m_pointerGestureActive || isResizing()) return;
    if (scrollDeltaY == 0 || !std::isfinite(scrollDeltaY) || !gestureFinitePoint(localPosition)) return;
    if (!mounted() || !m_panZoom) return;
    if (scrollDeltaY > 0) {
      m_panZoom->zoomOut(localPosition);
    } else {
      m_panZoom->zoomIn(localPosition);
    }
    zoomed = true;
  });
  return zoomed;
}

void CanvasGestures::resizeStart(const QString& componentId, ResizeCorner corner, const QPointF& localPosition) {
  guarded([&] {
    m_isDragging = false;
    m_pendingLockedTapId.reset();
    m_pendingLockedTapWasSelected = false;
    // One pointer, one gesture: the press under the handle neither drags nor
    // makes a click on release.
    m_dragComponentId.reset();
    m_pressedComponentId.reset();
    if (!gestureFinitePoint(localPosition)) return;
    ComponentPtr component = requireComponent(componentId, false);
    m_resizingComponent = component;
    m_resizeHandle = corner;
    m_resizeStartSize = QSizeF(component->width, component->height);
    m_resizeStartPosition = QPointF(component->x, component->y);
    m_resizeStartPointer = localPosition;
  }, true);
}

void CanvasGestures::resizeUpdate(const QPointF& localPosition) {
  guarded([&] { handleResizeUpdate(localPosition); }, true);
}

void CanvasGestures::resizeEnd() {
  guarded([&] { finishResize(); }, true);
}

void CanvasGestures::resizeCancel() {
  guarded([&] { finishResize(); }, true);
}

void CanvasGestures::lockChipTapped(const QString& componentId) {
  guarded([&] {
    ComponentPtr component = requireComponent(componentId, false);
    ComponentPtr copy;
    if (const auto image = std::dynamic_pointer_cast<ImageComponent>(component)) {
      ImageLayoutChanges changes;
      changes.locked = !image->locked;
      copy = image->copyWithLayout(changes);
    } else if (const auto stream = std::dynamic_pointer_cast<RTSPComponent>(component)) {
      RtspLayoutChanges changes;
      changes.locked = !stream->locked;
      copy = stream->copyWithLayout(changes);
    } else {
      return;
    }
    if (m_hooks.onComponentUpdated) m_hooks.onComponentUpdated(copy);
    ++m_canvasTick;
    if (m_hooks.canvasTickChanged) m_hooks.canvasTickChanged(m_canvasTick);
  });
}

void CanvasGestures::forgetPressedComponent() {
  m_pressedComponentId.reset();
  m_dragComponentId.reset();
}

// ---- press ----------------------------------------------------------------------

void CanvasGestures::resetDragState() {
  m_dragAnchor.reset();
  m_multiDragStartPositions.reset();
  m_groupDragStartPositions.reset();
  m_dragStartPosition.reset();
  m_gestureComponents.reset();
  m_pressedComponentId.reset();
}

void CanvasGestures::handlePointerDown(const CanvasPointerEvent& event) {
  if (!editModeAllowsPointer() || !gestureFinitePoint(event.localPosition) || !m_panZoom) return;
  const QPointF p = m_panZoom->screenToCanvas(event.localPosition);
  m_pointerDownPosition = event.localPosition;
  resetDragState();
  m_pendingLockedTapId.reset();
  m_pendingGeometryIds.clear();
  m_selectionChangedOnPress = false;
  m_isDragging = false;
  m_pointerGestureActive = false;
  m_pendingLockedTapWasSelected = false;

  const ComponentPtr c = hitTest(p);
  if (!c) {
    if (pointerNearSelectedCornerHandle(p)) {
      m_pointerGestureActive = true;
      rebuild();
      return;
    }
    m_editController.clearSelection();
    m_dragComponentId.reset();
    m_pressedComponentId.reset();
    m_isDragging = false;
    m_pointerGestureActive = false;
    rebuild();
    return;
  }

  const QString id = c->id;
  const bool wasSelected = m_editController.isSelected(id);
  const GestureMediaFields media = gestureMediaFields(*c);
  if (media.isMedia && wasSelected && isNearCornerHandle(*c, p)) {
    if (media.locked) {
      m_pointerGestureActive = true;
      rebuild();
      return;
    }
  } else if (media.isMedia && wasSelected && isOnImageLockChip(*c, p)) {
    return;  // the chip's own tap acts
  }
  if (media.locked) {
    // No rebuild and no gesture: dragging from a locked component pans the view.
    m_pendingLockedTapId = id;
    m_pendingLockedTapWasSelected = wasSelected;
    m_dragComponentId.reset();
    return;
  }

  m_pointerGestureActive = true;
  const QList<ComponentPtr>& page = currentPageComponents();
  const ButtonGroupPtr group = m_layout ? m_layout->getGroupByComponentId(id, page) : nullptr;
  m_pressedComponentId = id;
  const SelectionState s = SelectionState::fromController(m_editController);
  m_dragAnchor = gestureComponentCenter(*c);

  if (s.groupId && !s.singleSelectedInGroupId) {
    if (!group) return;
    m_dragComponentId = id;
    m_groupDragStartPositions = memberStartPositions(group);
    m_dragStartPosition = QPointF(c->x, c->y);
  } else if (s.singleSelectedInGroupId) {
    m_dragComponentId = id;
    m_dragStartPosition = QPointF(c->x, c->y);
  } else if (group && s.selectedIds.isEmpty()) {
    m_groupDragStartPositions = memberStartPositions(group);
    m_editController.selectGroup(group);
    m_dragComponentId = id;
    m_selectionChangedOnPress = true;
  } else if (s.isSingle()) {
    m_dragComponentId = id;
    if (!wasSelected) {
      m_editController.selectComponent(id);
      if (c->type == QLatin1String(kRadioGroupType)) m_editController.selectRadioGroup(id);
      m_selectionChangedOnPress = true;
    }
    m_dragStartPosition = QPointF(c->x, c->y);
  } else if (s.isMultiselect()) {
    m_dragComponentId = id;
    m_dragStartPosition = QPointF(c->x, c->y);
  }

  if (m_editController.selectedCount() > 1 && !group) {
    m_dragAnchor = gestureComponentCenter(*c);
    QHash<QString, QPointF> starts;
    for (const QString& selected : m_editController.selectedComponentIds()) {
      const ComponentPtr member = requireComponent(selected, false);
      starts.insert(selected, QPointF(member->x, member->y));
    }
    m_multiDragStartPositions = starts;
  }

  QHash<QString, ComponentPtr> gesture;
  if (s.singleSelectedInGroupId) {
    gesture.insert(id, c);
  } else if (!s.groupId && (!group || !s.selectedIds.isEmpty())) {
    if (s.isMultiselect()) {
      for (const QString& selected : m_editController.selectedComponentIds()) {
        gesture.insert(selected, requireComponent(selected, false));
      }
    } else {
      gesture.insert(id, c);
    }
  } else if (group) {
    for (const QString& member : *group->componentIds) gesture.insert(member, requireComponent(member, true));
  }
  m_gestureComponents = gesture;
  rebuild();
}

// ---- move -------------------------------------------------------------------------

void CanvasGestures::handlePointerMove(const CanvasPointerEvent& event) {
  if (!editModeAllowsPointer() || !gestureFinitePoint(event.localPosition)) return;
  // A resize owns the pointer until it ends.
  if (isResizing()) return;
  const double distance =
      m_pointerDownPosition ? gestureDistance(event.localPosition, *m_pointerDownPosition) : 0.0;
  if (m_pendingLockedTapId && m_pointerDownPosition && distance > kDragThreshold) {
    m_pendingLockedTapId.reset();
    m_pendingLockedTapWasSelected = false;
  }
  if (!m_dragComponentId || !m_pointerDownPosition) return;
  if (distance <= kDragThreshold && !m_isDragging) return;
  m_isDragging = true;
  m_pointerGestureActive = true;

  if (!m_panZoom) return;
  const QPointF p = m_panZoom->screenToCanvas(event.localPosition);
  if (!m_gestureComponents || m_gestureComponents->isEmpty()) return;
  const ComponentPtr d = dragTarget();
  const ButtonGroupPtr group = m_layout ? m_layout->getGroupByComponentId(d->id, currentPageComponents()) : nullptr;
  switch (determineDragType()) {
    case DragType::singleDrag:
    case DragType::isolatedDrag:
      dragSingle(*d, p);
      break;
    case DragType::multiselectDrag:
      dragMultiselect(p);
      break;
    case DragType::groupDrag:
      if (group) dragGroup(group, p);
      break;
  }
}

DragType CanvasGestures::determineDragType() const {
  const SelectionState s = SelectionState::fromController(m_editController);
  if (s.groupId && !s.singleSelectedInGroupId) return DragType::groupDrag;
  if (s.singleSelectedInGroupId) return DragType::isolatedDrag;
  if (s.isMultiselect()) return DragType::multiselectDrag;
  return DragType::singleDrag;
}

void CanvasGestures::dragSingle(UIComponent& component, const QPointF& canvasPoint) {
  if (!m_dragStartPosition || !m_dragAnchor) return;
  const QPointF target = snapToGrid(canvasPoint) - *m_dragAnchor + *m_dragStartPosition;
  setComponentPosition(component, target.x(), target.y());
}

void CanvasGestures::dragMultiselect(const QPointF& canvasPoint) {
  if (!m_multiDragStartPositions || !m_dragAnchor || m_editController.selectedCount() <= 1) return;
  // Every selected component must be there before any of them moves.
  QList<ComponentPtr> moving;
  for (const QString& id : m_editController.selectedComponentIds()) moving.append(requireComponent(id, false));
  const QPointF offset = snapToGrid(canvasPoint) - *m_dragAnchor;
  for (const ComponentPtr& c : moving) {
    const auto start = m_multiDragStartPositions->constFind(c->id);
    if (start == m_multiDragStartPositions->constEnd()) continue;
    const QPointF target = offset + *start;
    setComponentPosition(*c, target.x(), target.y());
  }
}

void CanvasGestures::dragGroup(const ButtonGroupPtr& group, const QPointF& canvasPoint) {
  if (!m_groupDragStartPositions || m_groupDragStartPositions->isEmpty() || !m_dragAnchor || !m_gestureComponents) {
    return;
  }
  for (auto it = m_groupDragStartPositions->constBegin(); it != m_groupDragStartPositions->constEnd(); ++it) {
    if (!m_gestureComponents->contains(it.key())) return;
  }
  QList<ComponentPtr> moving;
  for (const QString& member : *group->componentIds) {
    if (!m_groupDragStartPositions->contains(member)) continue;
    moving.append(requireComponent(member, true));
  }
  const QPointF offset = snapToGrid(canvasPoint) - *m_dragAnchor;
  for (const ComponentPtr& c : moving) {
    const QPointF target = offset + m_groupDragStartPositions->value(c->id);
    setComponentPosition(*c, target.x(), target.y());
  }
}

void CanvasGestures::setComponentPosition(UIComponent& component, double x, double y) {
  component.x = x;
  component.y = y;
  m_pendingGeometryIds.insert(component.id);
  notifyComponentGeometry(component.id);
}

void CanvasGestures::notifyComponentGeometry(const QString& id) {
  if (m_hooks.componentGeometryChanged) m_hooks.componentGeometryChanged(id);
  ++m_canvasTick;
  if (m_hooks.canvasTickChanged) m_hooks.canvasTickChanged(m_canvasTick);
}

// ---- release and cancel -----------------------------------------------------------

ClickAction CanvasGestures::clickActionFor(const QString& componentId) {
  const ButtonGroupPtr group =
      m_layout ? m_layout->getGroupByComponentId(componentId, currentPageComponents()) : nullptr;
  if (!group) return ClickAction::toggleSelection;
  const auto& isolated = m_editController.singleSelectedInGroupId();
  if (m_editController.selectedGroupId() == group->id && isolated != componentId) return ClickAction::isolateComponent;
  if (isolated == componentId) return ClickAction::returnToGroup;
  return ClickAction::noAction;
}

void CanvasGestures::handlePointerUp() {
  if (!isEditMode()) return;
  if (!m_isDragging && m_pendingLockedTapId) {
    const QString id = *m_pendingLockedTapId;
    const bool wasSelected = m_pendingLockedTapWasSelected;
    m_pendingLockedTapId.reset();
    m_pendingLockedTapWasSelected = false;
    if (wasSelected) {
      m_editController.deselectComponent(id);
    } else {
      m_editController.selectOnlyComponent(id);
    }
    rebuild();
    clearDragGestureState();
    return;
  }
  m_pendingLockedTapId.reset();
  m_pendingLockedTapWasSelected = false;

  if (!m_isDragging && m_pressedComponentId && !m_selectionChangedOnPress) {
    const QString id = *m_pressedComponentId;
    switch (clickActionFor(id)) {
      case ClickAction::isolateComponent:
        m_editController.selectSingleInGroup(
            id, m_layout ? m_layout->getGroupByComponentId(id, currentPageComponents()) : nullptr);
        break;
      case ClickAction::returnToGroup:
        m_editController.clearSingleSelectionInGroup();
        break;
      case ClickAction::toggleSelection: {
        const ComponentPtr c = liveComponentById(id);
        // A tap on one of its options must not deselect the picked radio group.
        if (c && c->type == QLatin1String(kRadioGroupType) && m_editController.selectedRadioComponentId() == id) break;
        m_editController.toggleSelection(id);
        break;
      }
      case ClickAction::noAction:
        break;
    }
    rebuild();
  }
  if (m_isDragging) commitGeometryChanges();
  clearDragGestureState();
  rebuildIfMounted();
}

void CanvasGestures::handlePointerCancel() {
  if (!isEditMode()) return;
  if (m_isDragging) commitGeometryChanges();
  clearDragGestureState();
  rebuildIfMounted();
}

void CanvasGestures::commitGeometryChanges() {
  if (m_pendingGeometryIds.isEmpty()) return;
  const QSet<QString> ids = m_pendingGeometryIds;
  m_pendingGeometryIds.clear();
  QList<ComponentPtr> changed;
  for (const ComponentPtr& c : currentPageComponents()) {
    if (c && ids.contains(c->id)) changed.append(c);
  }
  if (changed.isEmpty()) return;
  if (m_hooks.onComponentsGeometryCommitted) m_hooks.onComponentsGeometryCommitted(changed);
  if (m_hooks.scheduleVisibleSetUpdate) m_hooks.scheduleVisibleSetUpdate();
}

void CanvasGestures::clearDragGestureState() {
  m_isDragging = false;
  m_selectionChangedOnPress = false;
  m_pointerGestureActive = false;
  m_pendingLockedTapWasSelected = false;
  m_pendingLockedTapId.reset();
  m_dragComponentId.reset();
  m_pointerDownPosition.reset();
  resetDragState();
}

// ---- resize -------------------------------------------------------------------------

void CanvasGestures::handleResizeUpdate(const QPointF& localPosition) {
  if (!m_resizingComponent || !m_resizeHandle || !m_resizeStartSize || !m_resizeStartPosition ||
      !m_resizeStartPointer || !m_panZoom || !gestureFinitePoint(localPosition)) {
    return;
  }
  const QPointF delta = m_panZoom->screenToCanvas(localPosition) - m_panZoom->screenToCanvas(*m_resizeStartPointer);
  const double w0 = m_resizeStartSize->width();
  const double h0 = m_resizeStartSize->height();
  const double x0 = m_resizeStartPosition->x();
  const double y0 = m_resizeStartPosition->y();
  const ResizeCorner corner = *m_resizeHandle;
  const bool left = corner == ResizeCorner::topLeft || corner == ResizeCorner::bottomLeft;
  const bool top = corner == ResizeCorner::topLeft || corner == ResizeCorner::topRight;
  double width = std::max(left ? w0 - delta.x() : w0 + delta.x(), kMinResizeSize);
  double height = std::max(top ? h0 - delta.y() : h0 + delta.y(), kMinResizeSize);
  double x = left ? x0 + (w0 - width) : x0;
  double y = top ? y0 + (h0 - height) : y0;

  UIComponent& c = *m_resizingComponent;
  const GestureMediaFields media = gestureMediaFields(c);
  if (media.isMedia && media.lockAspectRatio) {
    std::optional<double> ratio;
    if (media.aspectRatio && *media.aspectRatio > 0) {
      ratio = media.aspectRatio;
    } else if (c.height > 0) {
      ratio = c.width / c.height;
    }
    if (ratio && *ratio > 0 && std::isfinite(*ratio)) {
      const QRectF box = aspectLockedResizeBox(corner, *ratio, height, width, h0, w0, x0, y0);
      x = box.x();
      y = box.y();
      width = box.width();
      height = box.height();
    }
  }
  c.x = x;
  c.y = y;
  c.width = width;
  c.height = height;
  m_pendingGeometryIds.insert(c.id);
  notifyComponentGeometry(c.id);
}

void CanvasGestures::finishResize() {
  commitGeometryChanges();
  clearResizeState();
  rebuildIfMounted();
}

void CanvasGestures::clearResizeState() {
  m_resizingComponent.reset();
  m_resizeHandle.reset();
  m_resizeStartSize.reset();
  m_resizeStartPosition.reset();
  m_resizeStartPointer.reset();
}

// ---- queries ------------------------------------------------------------------------

const QList<ComponentPtr>& CanvasGestures::currentPageComponents() const {
  if (!m_layout || !m_layout->pages || m_layout->pages->isEmpty() || !m_layout->pages->first()) return gestureNoComponents();
  return m_layout->pages->first()->components;
}

ComponentPtr CanvasGestures::liveComponentById(const QString& id) const {
  for (const ComponentPtr& c : currentPageComponents()) {
    if (c && c->id == id) return c;
  }
  return nullptr;
}

ComponentPtr CanvasGestures::hitTest(const QPointF& p) const {
  ComponentPtr best;
  for (const ComponentPtr& c : currentPageComponents()) {
    if (!c) continue;
    // Written so that a NaN box or a negative size holds no point.
    if (!(c->x <= p.x() && p.x() < c->x + c->width && c->y <= p.y() && p.y() < c->y + c->height)) continue;
    if (!best || c->zIndex >= best->zIndex) best = c;
  }
  return best;
}

double CanvasGestures::canvasHitSlop() const {
  const double zoom = m_panZoom ? m_panZoom->zoomLevel() : 0.0;
  if (!(zoom > 0) || !std::isfinite(zoom)) return kCornerHitSlop;
  return kCornerHitSlop / zoom;
}

bool CanvasGestures::isNearCornerHandle(const UIComponent& c, const QPointF& p) const {
  const double slop = canvasHitSlop();
  const QPointF corners[] = {{c.x, c.y}, {c.x + c.width, c.y}, {c.x, c.y + c.height}, {c.x + c.width, c.y + c.height}};
  for (const QPointF& corner : corners) {
    if (gestureDistance(p, corner) <= slop) return true;
  }
  return false;
}

bool CanvasGestures::isOnImageLockChip(const UIComponent& c, const QPointF& p) const {
  const double width = std::clamp(c.width - kLockChipInset, 0.0, kLockChipMaxWidth);
  const double left = c.x + (c.width - width) / 2.0;
  const double top = c.y + kLockChipTop;
  return p.x() >= left && p.x() <= left + width && p.y() >= top && p.y() <= top + kLockChipHeight;
}

bool CanvasGestures::pointerNearSelectedCornerHandle(const QPointF& p) const {
  QStringList candidates = m_editController.selectedComponentIds();
  if (const auto& isolated = m_editController.singleSelectedInGroupId(); isolated && !candidates.contains(*isolated)) {
    candidates.append(*isolated);
  }
  if (candidates.isEmpty() && m_editController.selectedGroupId() && m_editController.selectedGroup()) {
    candidates = *m_editController.selectedGroup()->componentIds;
  }
  for (const QString& id : candidates) {
    const ComponentPtr c = liveComponentById(id);
    if (c && isNearCornerHandle(*c, p)) return true;
  }
  return false;
}

bool CanvasGestures::viewerMayPan() const {
  const bool palette = m_hooks.paletteDragInProgress && m_hooks.paletteDragInProgress();
  return !m_isDragging && !palette && !m_pointerGestureActive && !isResizing();
}

QList<SelectionOverlayEntry> CanvasGestures::selectionOverlay() const {
  QList<SelectionOverlayEntry> entries;
  if (!isEditMode()) return entries;
  const int selectedCount = m_editController.selectedCount();
  for (const ComponentPtr& c : currentPageComponents()) {
    if (!c || !m_editController.isSelected(c->id)) continue;
    SelectionOverlayEntry entry;
    entry.component = c;
    const bool radioPicked = c->type == QLatin1String(kRadioGroupType) &&
                             m_editController.selectedRadioComponentId() == c->id &&
                             m_editController.selectedRadioOptionIndex().has_value();
    if (m_editController.isSingleSelectedInGroup(c->id) || radioPicked) {
      entry.outline = SelectionOutline::isolated;
    } else if (m_editController.isGroupMemberSelected(c->id) || selectedCount < 2) {
      entry.outline = SelectionOutline::primary;
    } else {
      entry.outline = SelectionOutline::multi;
    }
    const GestureMediaFields media = gestureMediaFields(*c);
    entry.hasLockChip = media.isMedia;
    entry.locked = media.locked;
    entries.append(entry);
  }
  return entries;
}

// ---- helpers ------------------------------------------------------------------------

bool CanvasGestures::isEditMode() const { return m_editController.isEditMode(); }

bool CanvasGestures::editModeAllowsPointer() const {
  if (!isEditMode()) return false;
  if (m_hooks.paletteDragInProgress && m_hooks.paletteDragInProgress()) return false;
  return m_dropPointer->phase() != CanvasDropPointerPhase::dragging;
}

void CanvasGestures::rebuild() const {
  if (m_hooks.rebuild) m_hooks.rebuild();
}

void CanvasGestures::rebuildIfMounted() const {
  if (mounted()) rebuild();
}

ComponentPtr CanvasGestures::requireComponent(const QString& id, bool namedError) const {
  ComponentPtr c = liveComponentById(id);
  if (!c) {
    throw std::runtime_error(
        (namedError ? kComponentNotFound + QStringLiteral(": ") + id : kComponentNotFound).toStdString());
  }
  return c;
}

// The pressed object itself while it is still on the page, so that a page with
// two components of one id moves the one that was pressed.
ComponentPtr CanvasGestures::dragTarget() const {
  const QString& id = *m_dragComponentId;
  if (m_gestureComponents) {
    const ComponentPtr pressed = m_gestureComponents->value(id);
    if (pressed && currentPageComponents().contains(pressed)) return pressed;
  }
  return requireComponent(id, false);
}

QHash<QString, QPointF> CanvasGestures::memberStartPositions(const ButtonGroupPtr& group) const {
  QHash<QString, QPointF> starts;
  for (const QString& member : *group->componentIds) {
    const ComponentPtr c = requireComponent(member, true);
    starts.insert(member, QPointF(c->x, c->y));
  }
  return starts;
}

}  // namespace brelo::kx7
