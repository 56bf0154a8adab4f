#include "feature/devices/kx7/components/ui/page_paint_layer.h"

#include <QGraphicsView>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QWidget>

#include "feature/devices/kx7/components/ui/runtime_control_builder.h"

namespace brelo::kx7 {

namespace {

// Items the picture could not draw exactly as the scene does stay with the scene.
const QGraphicsItem::GraphicsItemFlags kSceneOnlyFlags =
    QGraphicsItem::ItemClipsToShape | QGraphicsItem::ItemClipsChildrenToShape |
    QGraphicsItem::ItemIgnoresTransformations | QGraphicsItem::ItemIgnoresParentOpacity |
    QGraphicsItem::ItemDoesntPropagateOpacityToChildren | QGraphicsItem::ItemContainsChildrenInShape;

bool mustPaintLive(const QGraphicsItem* item) {
  if ((item->flags() & kSceneOnlyFlags).toInt() != 0 || item->graphicsEffect()) return true;
  if (const auto* control = dynamic_cast<const RuntimeControlItem*>(item)) {
    if (control->isLive()) return true;
  } else if (!item->flags().testFlag(QGraphicsItem::ItemHasNoContents)) {
    return true;  // an item of another kind, drawing itself
  }
  const QList<QGraphicsItem*> children = item->childItems();
  for (const QGraphicsItem* child : children)
    if (mustPaintLive(child)) return true;
  return false;
}

void markPaintedByPage(QGraphicsItem* item, bool on) {
  if (auto* control = dynamic_cast<RuntimeControlItem*>(item)) control->setPaintedByPage(on);
  const QList<QGraphicsItem*> children = item->childItems();
  for (QGraphicsItem* child : children) markPaintedByPage(child, on);
}

bool drawsItself(const QGraphicsItem* item) {
  if (const auto* control = dynamic_cast<const RuntimeControlItem*>(item)) return control->hasOwnContents();
  return !item->flags().testFlag(QGraphicsItem::ItemHasNoContents);
}

// One item and its children as the scene paints them: children stacked
// behind first, each item clipped to its box like a cached item.
void paintTree(QPainter& p, QGraphicsItem* item, const QTransform& view, const QRectF& deviceArea, QWidget* widget) {
  if (!item->isVisible()) return;
  const qreal opacity = item->effectiveOpacity();
  if (qFuzzyIsNull(opacity)) return;
  const QList<QGraphicsItem*> children = item->childItems();
  qsizetype i = 0;
  for (; i < children.size() && children.at(i)->flags().testFlag(QGraphicsItem::ItemStacksBehindParent); ++i)
    paintTree(p, children.at(i), view, deviceArea, widget);
  const QRectF box = item->boundingRect();
  if (drawsItself(item) && !box.isEmpty()) {
    const QTransform toDevice = item->deviceTransform(view);
    const QRect deviceBox = toDevice.mapRect(box).toAlignedRect();
    if (deviceArea.intersects(deviceBox)) {
      p.save();
      p.resetTransform();
      p.setClipRect(deviceBox);
      p.setWorldTransform(toDevice);
      p.setOpacity(opacity);
      QStyleOptionGraphicsItem option;
      option.state = item->isEnabled() ? QStyle::State_Enabled : QStyle::State_None;
      option.rect = box.toAlignedRect();
      option.exposedRect = box;
      item->paint(&p, &option, widget);
      p.restore();
    }
  }
  for (; i < children.size(); ++i) paintTree(p, children.at(i), view, deviceArea, widget);
}

}  // namespace

PagePaintLayer::PagePaintLayer(std::function<QList<ComponentHostItem*>()> hosts) : m_hosts(std::move(hosts)) {
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
}

void PagePaintLayer::setArea(const QRectF& area) {
  if (area == m_area) return;
  prepareGeometryChange();
  m_area = area;
}

void PagePaintLayer::invalidate() {
  m_stale = true;
  m_sorted = false;
  update();
}

void PagePaintLayer::setSuspended(bool on) {
  if (on == m_suspended) return;
  m_suspended = on;
  if (on) {
    for (ComponentHostItem* host : m_hosts())
      if (host->control()) markPaintedByPage(host->control(), false);
    m_picture = QImage();
  }
  invalidate();
}

void PagePaintLayer::sortControls() {
  QList<QRectF> live;
  for (ComponentHostItem* host : m_hosts()) {
    RuntimeControlItem* control = host->control();
    if (!control) continue;
    const QRectF box = control->mapRectToScene(control->boundingRect() | control->childrenBoundingRect());
    bool paintLive = mustPaintLive(host);
    for (qsizetype i = 0; !paintLive && i < live.size(); ++i) paintLive = live.at(i).intersects(box);
    if (paintLive && host->isVisible()) live.append(box);
    markPaintedByPage(control, !paintLive);
  }
  m_sorted = true;
}

void PagePaintLayer::paintStillControls(QPainter& painter, const QTransform& view, const QRectF& deviceArea,
                                        QWidget* widget) {
  for (ComponentHostItem* host : m_hosts()) {
    RuntimeControlItem* control = host->control();
    if (control && control->isPaintedByPage() && host->isVisible()) paintTree(painter, control, view, deviceArea, widget);
  }
}

QBrush PagePaintLayer::backgroundOf(const QWidget* widget) const {
  if (const auto* view = qobject_cast<const QGraphicsView*>(widget->parentWidget()))
    if (view->backgroundBrush().style() != Qt::NoBrush) return view->backgroundBrush();
  if (scene() && scene()->backgroundBrush().style() != Qt::NoBrush) return scene()->backgroundBrush();
  return widget->palette().brush(widget->backgroundRole());
}

bool PagePaintLayer::coversExposed(const QGraphicsView& view, const QPainter& painter,
                                   const QRectF& exposedSceneRect) const {
  const QWidget* viewport = view.viewport();
  if (m_suspended || !scene() || view.scene() != scene() || !isVisible() || effectiveOpacity() < 1.0) return false;
  if (painter.device() != viewport || !viewport->isVisible()) return false;
  if (!backgroundOf(viewport).isOpaque()) return false;
  // Once painted, the picture fills the whole viewport; the scene paints the
  // layer where its area meets the exposed part (by a whole pixel here).
  const QTransform& toDevice = painter.worldTransform();
  const QRectF met = toDevice.mapRect(m_area) & toDevice.mapRect(exposedSceneRect);
  return met.width() >= 1 && met.height() >= 1;
}

void PagePaintLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget* widget) {
  if (m_suspended) return;
  if (!m_sorted) sortControls();
  const QTransform view = painter->worldTransform();
  if (!widget || painter->device() != widget) {
    // Drawn into something other than the view (a print, an image of the
    // scene): the still controls go straight onto that painter.
    paintStillControls(*painter, view, QRectF(-1e9, -1e9, 2e9, 2e9), widget);
    painter->setWorldTransform(view);
    return;
  }
  const qreal dpr = widget->devicePixelRatioF();
  const QSize logical = widget->size();
  const QSize pixels = (QSizeF(logical) * dpr).toSize();
  const QBrush background = backgroundOf(widget);
  if (m_stale || m_picture.size() != pixels || m_picture.devicePixelRatio() != dpr || m_pictureView != view ||
      m_pictureBackground != background) {
    if (m_picture.size() != pixels) m_picture = QImage(pixels, QImage::Format_RGB32);
    m_picture.setDevicePixelRatio(dpr);
    QPainter p(&m_picture);
    p.setRenderHints(painter->renderHints());
    p.setFont(painter->font());
    const QRectF deviceArea(QPointF(0, 0), QSizeF(logical));
    p.setWorldTransform(view);
    p.fillRect(view.inverted().mapRect(deviceArea), background);
    paintStillControls(p, view, deviceArea, widget);
    m_pictureView = view;
    m_pictureBackground = background;
    m_stale = false;
    ++m_builds;
  }
  painter->setWorldTransform(QTransform());
  painter->drawImage(QPointF(0, 0), m_picture);
  painter->setWorldTransform(view);
}

}  // namespace brelo::kx7
