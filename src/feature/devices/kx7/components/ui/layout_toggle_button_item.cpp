#include "feature/devices/kx7/components/ui/layout_toggle_button_item.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "feature/devices/kx7/components/label_color.h"
#include "feature/devices/kx7/components/ui/button_surface.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo::kx7 {

namespace {

// The toolkit's filled and outlined buttons: 40 high, at least 64 wide,
// 24 on either side of the label; the hold surface rounds its corners by 20.
constexpr double kTbButtonHeight = 40.0;
constexpr double kTbButtonMinWidth = 64.0;
constexpr double kTbButtonPadding = 24.0;
constexpr double kTbHoldRadius = 20.0;
constexpr double kTbOnLightOpacity = 0.87;
constexpr double kTbPressedOverlay = 0.12;

QList<LayoutCommandPtr> tbEdgeCommands(const ControlEnvironment& env, const ToggleButtonComponent& c) {
  QList<LayoutCommandPtr> commands;
  for (const auto& id : c.commandIdsOnEdge) commands.append(env.command(id));
  return commands;
}

ToggleInputs tbInputs(const ControlEnvironment& env, const ToggleButtonComponent& c) {
  ToggleInputs in;
  in.variable = env.variable(c.variableId);
  in.deviceIp = env.deviceIp;
  in.variableManager = env.variableManager;
  in.isEditMode = env.isEditMode;
  return in;
}

}  // namespace

bool toggleBackgroundIsDark(QColor background) {
  const double l = relativeLuminance(background.rgba());
  return !((l + 0.05) * (l + 0.05) > 0.15);
}

LayoutToggleButtonItem::LayoutToggleButtonItem(ControlEnvironmentPtr environment,
                                               std::shared_ptr<const ToggleButtonComponent> component,
                                               QGraphicsItem* parent)
    : RuntimeControlItem(environment, QSizeF(component->width, component->height), parent),
      m_logic(std::make_unique<ToggleButtonLogic>(component, tbEdgeCommands(*environment, *component),
                                                  tbInputs(*environment, *component), environment->queueCommand)) {
  m_logic->setMountedCheck([this] { return scene() != nullptr; });
  connect(m_logic.get(), &ToggleStateLogic::feedback, this, [this](bool ok) { showFeedback(ok); });
  m_fill = background();
  m_fillAnimation = new QVariantAnimation(this);
  m_fillAnimation->setDuration(kHoldFillMs);
  connect(m_fillAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    m_fill = value.value<QColor>();
    update();
  });
  connect(m_logic.get(), &ToggleStateLogic::stateChanged, this, [this] {
    followFill();
    update();
  });
  watchVariable(m_logic->inputs().variable);
}

void LayoutToggleButtonItem::onVariableChanged() {
  followFill();
  RuntimeControlItem::onVariableChanged();
}

void LayoutToggleButtonItem::followFill() {
  const QColor target = background();
  if (!m_logic->usePressAndHold()) {
    m_fillAnimation->stop();
    m_fill = target;
    return;
  }
  const bool running = m_fillAnimation->state() == QAbstractAnimation::Running;
  if (running ? m_fillAnimation->endValue().value<QColor>() == target : m_fill == target) return;
  // From what is shown now, so a release during the change turns back smoothly.
  m_fillAnimation->stop();
  m_fillAnimation->setStartValue(m_fill);
  m_fillAnimation->setEndValue(target);
  m_fillAnimation->start();
}

LayoutToggleButtonItem::~LayoutToggleButtonItem() {
  unwatchVariables();
  // Still held: the stop command goes out now, without a frame.
  m_logic.reset();
}

QColor LayoutToggleButtonItem::background() const {
  const auto c = m_logic->shownBackground();
  return c ? toQColor(*c) : theme::kPrimary;
}

QColor LayoutToggleButtonItem::foreground() const {
  if (const auto c = m_logic->shownForeground()) return toQColor(*c);
  return toggleBackgroundIsDark(background()) ? QColor(Qt::white) : theme::withOpacity(Qt::black, kTbOnLightOpacity);
}

QSizeF LayoutToggleButtonItem::naturalSize() const {
  const ToggleButtonComponent& c = m_logic->component();
  const LabelTextStyle style = buildLabelTextStyle(c.bold, foreground(), c.fontSize, c.italic, c.underline);
  const QFontMetricsF metrics(style.font);
  return QSizeF(std::max(kTbButtonMinWidth, metrics.horizontalAdvance(m_logic->shownLabel()) + 2 * kTbButtonPadding),
                std::max(kTbButtonHeight, metrics.height() * style.height));
}

QRectF LayoutToggleButtonItem::buttonRect() const {
  const QSizeF natural = naturalSize();
  const QRectF box = boundingRect();
  if (box.isEmpty()) return {};
  const double scale = std::min({1.0, box.width() / natural.width(), box.height() / natural.height()});
  const QSizeF size = natural * scale;
  return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void LayoutToggleButtonItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const QRectF button = buttonRect();
  if (button.isEmpty()) return;
  const ToggleButtonComponent& c = m_logic->component();
  const QSizeF naturalSz = naturalSize();
  const double scale = button.width() / naturalSz.width();
  const QColor fill = background();
  const QColor text = foreground();
  LabelTextStyle style = buildLabelTextStyle(c.bold, text, c.fontSize, c.italic, c.underline);
  // The whole button scales down together, the label with it.
  const QRectF natural(QPointF(0, 0), naturalSz);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->translate(button.topLeft());
  painter->scale(scale, scale);
  QPainterPath shape;
  if (isEditMode()) {
    const double r = natural.height() / 2;
    shape.addRoundedRect(natural.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    painter->setPen(QPen(theme::kOutline, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(shape);
  } else {
    const bool hold = m_logic->usePressAndHold();
    const double r = hold ? kTbHoldRadius : natural.height() / 2;
    shape.addRoundedRect(natural, r, r);
    painter->fillPath(shape, hold ? m_fill : fill);
    if (m_down && !m_logic->usePressAndHold()) painter->fillPath(shape, theme::withOpacity(text, kTbPressedOverlay));
  }
  OutlinedLabel label;
  label.text = m_logic->shownLabel();
  label.style = style;
  label.alignment = Qt::AlignCenter;
  paintOutlinedLabelText(*painter, natural.adjusted(kTbButtonPadding / 2, 0, -kTbButtonPadding / 2, 0), label);
  painter->restore();
}

void LayoutToggleButtonItem::handleTap() { m_logic->onTap(); }

void LayoutToggleButtonItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  RuntimeControlItem::mousePressEvent(event);
  if (!event->isAccepted()) return;
  m_down = true;
  if (m_logic->usePressAndHold()) m_logic->onHoldDown();
  update();
}

void LayoutToggleButtonItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  m_down = false;
  if (m_logic->usePressAndHold()) {
    m_logic->onHoldUp();
    update();
    return;
  }
  RuntimeControlItem::mouseReleaseEvent(event);
}

bool LayoutToggleButtonItem::sceneEvent(QEvent* event) {
  // The pointer was taken away (another grab, the view lost it): a hold
  // ends as if released.
  if (event->type() == QEvent::UngrabMouse) {
    m_down = false;
    if (m_logic->usePressAndHold()) m_logic->onHoldUp();
    update();
  }
  return RuntimeControlItem::sceneEvent(event);
}

}  // namespace brelo::kx7
