#include "feature/devices/kx7/components/ui/runtime_control_item.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QWidget>

#include "feature/devices/kx7/components/ui/control_feedback.h"

namespace brelo::kx7 {

RuntimeControlItem::RuntimeControlItem(ControlEnvironmentPtr environment, QSizeF size, QGraphicsItem* parent)
    : QGraphicsObject(parent),
      m_environment(environment ? std::move(environment) : std::make_shared<const ControlEnvironment>()),
      m_size(size.expandedTo(QSizeF(0, 0))) {
  setAcceptedMouseButtons(Qt::LeftButton);
  // Each control paints on a layer of its own: a repaint of the page blits
  // what did not change instead of drawing every label again.
  setCacheMode(QGraphicsItem::DeviceCoordinateCache);
  // Moves reach itemChange, so the page's picture follows them.
  setFlag(QGraphicsItem::ItemSendsGeometryChanges);
}

RuntimeControlItem::~RuntimeControlItem() { unwatchVariables(); }

QRectF RuntimeControlItem::boundingRect() const { return QRectF(QPointF(0, 0), m_size); }

void RuntimeControlItem::setSize(QSizeF size) {
  size = size.expandedTo(QSizeF(0, 0));
  if (size == m_size) return;
  prepareGeometryChange();
  m_size = size;
  update();
}

bool RuntimeControlItem::isMounted() const {
  return scene() && !scene()->views().isEmpty() && isVisible();
}

QWidget* RuntimeControlItem::window() const {
  if (!scene()) return nullptr;
  const auto views = scene()->views();
  for (QGraphicsView* view : views)
    if (view && view->viewport()) return view->window();
  return nullptr;
}

QRectF RuntimeControlItem::windowRect() const {
  if (!scene()) return {};
  const auto views = scene()->views();
  if (views.isEmpty() || !views.first()) return {};
  QGraphicsView* view = views.first();
  const QRectF box = view->viewportTransform().mapRect(mapRectToScene(this->box()));
  const QPointF origin = view->viewport()->mapTo(view->window(), QPoint(0, 0));
  return box.translated(origin);
}

void RuntimeControlItem::showFeedback(bool success) {
  if (!isMounted()) return;
  showControlFeedback(window(), windowRect(), m_environment->showFeedbackBubbles, success);
}

void RuntimeControlItem::tap() {
  if (acceptsTaps()) handleTap();
}

void RuntimeControlItem::watchVariable(const LayoutVariablePtr& variable) {
  if (!variable || !variable->notifier()) return;
  m_variableConnections.append(
      connect(variable->notifier(), &VariableNotifier::valueChanged, this, [this] { onVariableChanged(); }));
}

void RuntimeControlItem::unwatchVariables() {
  for (const auto& c : std::as_const(m_variableConnections)) QObject::disconnect(c);
  m_variableConnections.clear();
}

void RuntimeControlItem::onVariableChanged() { update(); }

void RuntimeControlItem::update(const QRectF& rect) {
  notifyScene(true);
  QGraphicsObject::update(rect);
}

void RuntimeControlItem::notifyScene(bool redrawOnly) {
  if (auto* listener = dynamic_cast<ControlChangeListener*>(scene())) listener->controlChanged(this, redrawOnly);
}

void RuntimeControlItem::setPaintedByPage(bool on) {
  if (on == m_paintedByPage) return;
  if (on) m_hadNoContents = flags().testFlag(ItemHasNoContents);
  m_paintedByPage = on;
  setFlag(ItemHasNoContents, on || m_hadNoContents);
}

bool changeShowsOnPage(QGraphicsItem::GraphicsItemChange change) {
  switch (change) {
    case QGraphicsItem::ItemVisibleHasChanged:
    case QGraphicsItem::ItemEnabledHasChanged:
    case QGraphicsItem::ItemPositionHasChanged:
    case QGraphicsItem::ItemTransformHasChanged:
    case QGraphicsItem::ItemRotationHasChanged:
    case QGraphicsItem::ItemScaleHasChanged:
    case QGraphicsItem::ItemTransformOriginPointHasChanged:
    case QGraphicsItem::ItemZValueHasChanged:
    case QGraphicsItem::ItemOpacityHasChanged:
    case QGraphicsItem::ItemParentHasChanged:
    case QGraphicsItem::ItemChildAddedChange:
    case QGraphicsItem::ItemChildRemovedChange:
      return true;
    default:
      return false;
  }
}

QVariant RuntimeControlItem::itemChange(GraphicsItemChange change, const QVariant& value) {
  if (changeShowsOnPage(change)) notifyScene(false);
  return QGraphicsObject::itemChange(change, value);
}

void RuntimeControlItem::handleTap() {}

bool RuntimeControlItem::acceptsTaps() const { return !isEditMode(); }

void RuntimeControlItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !acceptsTaps()) {
    event->ignore();
    return;
  }
  m_pressed = true;
  update();
  event->accept();
}

void RuntimeControlItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  const bool wasPressed = m_pressed;
  m_pressed = false;
  update();
  if (wasPressed && event->button() == Qt::LeftButton && box().contains(event->pos())) tap();
}

}  // namespace brelo::kx7
