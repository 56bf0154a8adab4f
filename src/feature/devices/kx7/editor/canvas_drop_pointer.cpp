#include "feature/devices/kx7/editor/canvas_drop_pointer.h"

#include <algorithm>
#include <exception>

#include "common/debug_log.h"
#include "feature/devices/kx7/components/pan_zoom_controller.h"
#include "feature/devices/kx7/editor/canvas_grid.h"
#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/models/components/image_component.h"

namespace brelo::kx7 {

namespace {

const QString kDropLogPrefix = QStringLiteral("LayoutCanvas: ");

// Bounds taken in increasing order, so a free band of negative size still clamps.
double dropClampBetween(double v, double a, double b) { return std::clamp(v, std::min(a, b), std::max(a, b)); }

}  // namespace

// ---- CanvasDropPointer ------------------------------------------------------

CanvasDropPointer& CanvasDropPointer::instance() {
  static CanvasDropPointer* pointer = new CanvasDropPointer();  // process lifetime
  return *pointer;
}

void CanvasDropPointer::begin(ComponentPtr item, const QPointF& globalPosition, PlaceAt placeAt) {
  if (m_phase == CanvasDropPointerPhase::dragging) return;
  m_item = std::move(item);
  m_placeAt = std::move(placeAt);
  m_globalPosition = globalPosition;
  m_phase = CanvasDropPointerPhase::dragging;
  emit changed();
}

void CanvasDropPointer::update(const QPointF& globalPosition) {
  if (m_phase != CanvasDropPointerPhase::dragging) return;
  m_globalPosition = globalPosition;
  emit changed();
}

void CanvasDropPointer::end(const QPointF& globalPosition) {
  if (m_phase != CanvasDropPointerPhase::dragging) return;
  m_globalPosition = globalPosition;
  m_phase = CanvasDropPointerPhase::dropped;
  emit changed();
  // No canvas took the drop.
  if (m_phase == CanvasDropPointerPhase::dropped) clear();
}

void CanvasDropPointer::cancel() {
  if (m_phase != CanvasDropPointerPhase::dragging) return;
  m_phase = CanvasDropPointerPhase::cancelled;
  emit changed();
  if (m_phase == CanvasDropPointerPhase::cancelled) clear();
}

void CanvasDropPointer::clear() {
  if (m_phase == CanvasDropPointerPhase::idle && !m_item && !m_globalPosition && !m_placeAt) return;
  m_item.reset();
  m_placeAt = nullptr;
  m_globalPosition.reset();
  m_phase = CanvasDropPointerPhase::idle;
  emit changed();
}

// ---- CanvasPaletteDrop ------------------------------------------------------

CanvasPaletteDrop::CanvasPaletteDrop(CanvasDropPointer& pointer, EditModeController& editController,
                                     PanZoomController& panZoom, Hooks hooks, QObject* parent)
    : QObject(parent), m_pointer(pointer), m_editController(&editController), m_panZoom(&panZoom),
      m_hooks(std::move(hooks)) {
  connect(&m_pointer, &CanvasDropPointer::changed, this, &CanvasPaletteDrop::onPalettePointerMoved);
}

std::optional<QRectF> CanvasPaletteDrop::ghostRect() const {
  if (!m_showPaletteGhost || !m_paletteGhost || !m_paletteGhostCenter) return std::nullopt;
  return QRectF(componentTopLeftForDropCenter(*m_paletteGhost, *m_paletteGhostCenter),
                QSizeF(m_paletteGhost->width, m_paletteGhost->height));
}

bool CanvasPaletteDrop::globalPointInCanvasDropZone(const std::optional<QPointF>& globalPoint) const {
  if (!globalPoint || !m_hooks.canvasBoxInWindow) return false;
  const std::optional<QRectF> box = m_hooks.canvasBoxInWindow();
  if (!box) return false;
  const QPointF local = *globalPoint - box->topLeft();
  const double width = box->width();
  const double height = box->height();
  if (!(local.x() >= 0 && local.x() < width && local.y() >= 0 && local.y() < height)) return false;
  const CanvasDropInsets insets = m_hooks.chromeInsets ? m_hooks.chromeInsets() : CanvasDropInsets{};
  if (local.x() < insets.left) return false;
  if (width - insets.right > insets.left && local.x() > width - insets.right) return false;
  return true;
}

std::optional<QPointF> CanvasPaletteDrop::canvasDropCenterFromPointer() const {
  const std::optional<QPointF>& global = m_pointer.globalPosition();
  if (!global || !m_hooks.canvasBoxInWindow || !m_panZoom) return std::nullopt;
  const std::optional<QRectF> box = m_hooks.canvasBoxInWindow();
  if (!box) return std::nullopt;
  QPointF local = *global - box->topLeft();
  const CanvasDropInsets insets = m_hooks.chromeInsets ? m_hooks.chromeInsets() : CanvasDropInsets{};
  if (m_editController && m_editController->isEditMode() && !insets.isZero()) {
    local = QPointF(dropClampBetween(local.x(), insets.left, box->width() - insets.right),
                    dropClampBetween(local.y(), insets.top, box->height() - insets.bottom));
  }
  return m_panZoom->screenToCanvas(local);
}

QPointF CanvasPaletteDrop::componentTopLeftForDropCenter(const UIComponent& component, const QPointF& center) {
  return {center.x() - component.width / 2.0, center.y() - component.height / 2.0};
}

void CanvasPaletteDrop::onPalettePointerMoved() {
  if (!canvasExists() || m_handlingPalettePointer) return;
  m_handlingPalettePointer = true;
  try {
    switch (m_pointer.phase()) {
      case CanvasDropPointerPhase::dragging:
        markPaletteDragInProgress();
        updatePaletteDragPreview();
        break;
      case CanvasDropPointerPhase::dropped:
        finishPaletteDrop();
        break;
      case CanvasDropPointerPhase::idle:
      case CanvasDropPointerPhase::cancelled:
        endPaletteDragSession();
        break;
    }
  } catch (const std::exception& error) {
    debugLog(kDropLogPrefix + QString::fromUtf8(error.what()));
  } catch (...) {
    debugLog(kDropLogPrefix + QStringLiteral("palette drop failed"));
  }
  m_handlingPalettePointer = false;
}

void CanvasPaletteDrop::markPaletteDragInProgress() {
  if (m_paletteDragInProgress) return;
  m_paletteDragInProgress = true;
  rebuild();
}

void CanvasPaletteDrop::updatePaletteDragPreview() {
  if (!m_editController || !m_editController->isEditMode()) return;
  m_paletteOverDropZone = globalPointInCanvasDropZone(m_pointer.globalPosition());
  if (!m_paletteOverDropZone) {
    hidePaletteGhost();
  } else {
    syncPaletteDragPreviewFromPointer();
  }
}

void CanvasPaletteDrop::syncPaletteDragPreviewFromPointer() {
  const ComponentPtr item = m_pointer.item();
  if (!item) return;
  const std::optional<QPointF> center = canvasDropCenterFromPointer();
  if (!center) return;
  const QPointF snapped = snapToGrid(*center);
  if (m_showPaletteGhost && m_paletteGhost == item && m_paletteGhostCenter == snapped) return;
  m_showPaletteGhost = true;
  m_paletteGhost = item;
  m_paletteGhostCenter = snapped;
  rebuild();
}

void CanvasPaletteDrop::hidePaletteGhost() {
  // The zone flag was just stored for this move; a ghost still up needs one rebuild.
  if (!canvasExists()) return;
  if (!m_showPaletteGhost && !m_paletteGhost && !m_paletteGhostCenter) return;
  m_paletteGhost.reset();
  m_paletteGhostCenter.reset();
  m_showPaletteGhost = false;
  m_paletteOverDropZone = false;
  rebuild();
}

void CanvasPaletteDrop::finishPaletteDrop() {
  const ComponentPtr item = m_pointer.item();
  if (m_editController && m_editController->isEditMode() && item &&
      globalPointInCanvasDropZone(m_pointer.globalPosition())) {
    acceptPaletteComponent(item);
    return;
  }
  // Not ours: the pointer clears itself when no canvas takes the drop, so
  // another canvas (of another page or mode) listening after this one can.
  endPaletteDragSession();
}

void CanvasPaletteDrop::acceptPaletteComponent(const ComponentPtr& item) {
  std::optional<QPointF> center = m_paletteGhostCenter;
  if (!center) center = canvasDropCenterFromPointer();
  if (!center) {
    endPaletteDragSession();
    return;
  }
  const QPointF topLeft = componentTopLeftForDropCenter(*item, snapToGrid(*center));
  item->x = topLeft.x();
  item->y = topLeft.y();
  // A stand-in is never added: its controls are made after the drop, where it lay.
  const CanvasDropPointer::PlaceAt placeAt = m_pointer.placeAt();
  if (!placeAt && m_hooks.onComponentAdded) m_hooks.onComponentAdded(item);
  m_pointer.clear();
  if (!canvasExists()) return;
  m_paletteGhost.reset();
  m_paletteGhostCenter.reset();
  m_showPaletteGhost = false;
  m_paletteOverDropZone = false;
  m_paletteDragInProgress = false;
  if (m_editController) {
    if (std::dynamic_pointer_cast<ImageComponent>(item)) {
      m_editController->selectOnlyComponent(item->id);
    } else {
      m_editController->clearSelection();
    }
  }
  if (m_hooks.forgetPressedComponent) m_hooks.forgetPressedComponent();
  rebuild();
  // Last: it may open a dialog, and the drag is over by now.
  if (placeAt) placeAt(topLeft);
}

void CanvasPaletteDrop::endPaletteDragSession() {
  if (!canvasExists()) return;
  if (!m_showPaletteGhost && !m_paletteGhost && !m_paletteGhostCenter && !m_paletteOverDropZone &&
      !m_paletteDragInProgress) {
    return;
  }
  m_paletteGhost.reset();
  m_paletteGhostCenter.reset();
  m_showPaletteGhost = false;
  m_paletteOverDropZone = false;
  m_paletteDragInProgress = false;
  rebuild();
}

void CanvasPaletteDrop::rebuild() const {
  if (m_hooks.rebuild) m_hooks.rebuild();
}

}  // namespace brelo::kx7
