#include "feature/devices/kx7/components/ui/layout_slider_item.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "feature/devices/kx7/components/ui/button_surface.h"
#include "feature/devices/kx7/models/slider_value_mapping.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {

// The toolkit slider's look: a 4 high track, a thumb of radius 10 and the
// track kept that far from either end, a value bubble over the thumb.
constexpr double kSlTrackHeight = 4.0;
constexpr double kSlThumbRadius = 10.0;
constexpr double kSlInset = 12.0;
constexpr double kSlLabelGap = 2.0;
constexpr double kSlInactiveTrackOpacity = 0.3;
constexpr double kSlDisabledOpacity = 0.38;
constexpr double kSlTickRadius = 1.0;
constexpr double kSlMinTickSpacing = 6.0;

QColor slColor(const std::optional<Argb>& argb, QColor fallback) { return argb ? toQColor(*argb) : fallback; }

SliderInputs slInputs(const ControlEnvironment& env, std::shared_ptr<const SliderComponent> c) {
  SliderInputs in;
  in.variable = env.variable(c->variableId);
  in.command = env.command(c->commandId);
  in.macroEngine = env.macroEngine;
  in.deviceIp = env.deviceIp;
  in.variableManager = env.variableManager;
  in.isEditMode = env.isEditMode;
  in.component = std::move(c);
  return in;
}

}  // namespace

LayoutSliderItem::LayoutSliderItem(ControlEnvironmentPtr environment, std::shared_ptr<const SliderComponent> component,
                                   QGraphicsItem* parent)
    : RuntimeControlItem(environment, QSizeF(component->width, component->height), parent),
      m_logic(std::make_unique<SliderControlLogic>(slInputs(*environment, component), environment->queueCommand)) {
  m_logic->setMountedCheck([this] { return scene() != nullptr; });
  connect(m_logic.get(), &SliderControlLogic::feedback, this, [this](bool ok) { showFeedback(ok); });
  connect(m_logic.get(), &SliderControlLogic::changed, this, [this] { update(); });
  watchVariable(m_logic->inputs().variable);
}

LayoutSliderItem::~LayoutSliderItem() {
  unwatchVariables();
  m_logic.reset();  // a pending live value is dropped
}

QRectF LayoutSliderItem::sliderArea() const {
  const SliderComponent& c = m_logic->component();
  QRectF area = boundingRect();
  if (c.label && !c.label->isEmpty())
    area.setTop(area.top() + QFontMetricsF(theme::font(theme::kLabelMedium)).height() + kSlLabelGap);
  if (c.showValue && !c.vertical) area.setTop(area.top() + QFontMetricsF(theme::font(theme::kBodySmall)).height());
  if (area.height() < 0) area.setHeight(0);
  return area;
}

QPointF LayoutSliderItem::trackStart() const {
  const QRectF a = sliderArea();
  if (m_logic->component().vertical) return QPointF(a.center().x(), a.bottom() - kSlInset);
  return QPointF(a.left() + kSlInset, a.center().y());
}

QPointF LayoutSliderItem::trackEnd() const {
  const QRectF a = sliderArea();
  if (m_logic->component().vertical) return QPointF(a.center().x(), a.top() + kSlInset);
  return QPointF(a.right() - kSlInset, a.center().y());
}

double LayoutSliderItem::trackAt(QPointF pos) const {
  const QPointF from = trackStart();
  const QPointF to = trackEnd();
  const bool vertical = m_logic->component().vertical;
  const double length = vertical ? from.y() - to.y() : to.x() - from.x();
  const double along = vertical ? from.y() - pos.y() : pos.x() - from.x();
  return m_logic->trackAtFraction(length > 0 ? along / length : 0.0);
}

void LayoutSliderItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const QRectF box = boundingRect();
  if (box.isEmpty()) return;
  const SliderComponent& c = m_logic->component();
  const bool inactive = isEditMode();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  if (c.backgroundColor) {
    QPainterPath bg;
    bg.addRoundedRect(box, c.borderRadius, c.borderRadius);
    painter->fillPath(bg, toQColor(*c.backgroundColor));
  }
  const QString display = m_logic->displayText();
  double y = box.top();
  if (c.label && !c.label->isEmpty()) {
    const QFont font = theme::font(theme::kLabelMedium);
    const double h = QFontMetricsF(font).height();
    OutlinedLabel label;
    label.text = *c.label;
    label.style.font = font;
    label.style.color = slColor(c.labelColor, theme::kOnSurface);
    label.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    paintOutlinedLabelText(*painter, QRectF(box.left() + kSlInset / 2, y, box.width() - kSlInset, h), label);
    y += h + kSlLabelGap;
  }
  if (c.showValue && !c.vertical) {
    const QFont font = theme::font(theme::kBodySmall);
    const double h = QFontMetricsF(font).height();
    OutlinedLabel value;
    value.text = display;
    value.style.font = font;
    value.style.color = slColor(c.valueColor, theme::kOnSurfaceVariant);
    value.alignment = Qt::AlignCenter;
    paintOutlinedLabelText(*painter, QRectF(box.left(), y, box.width(), h), value);
  }

  QColor active = slColor(c.activeTrackColor, theme::kPrimary);
  QColor rest = slColor(c.inactiveTrackColor, theme::withOpacity(theme::kOnSurface, kSlInactiveTrackOpacity));
  QColor thumb = slColor(c.thumbColor, active);
  if (inactive) {
    active = theme::withOpacity(theme::kOnSurface, kSlDisabledOpacity);
    thumb = active;
    rest = theme::withOpacity(theme::kOnSurface, kSlDisabledOpacity / 3);
  }
  const QPointF from = trackStart();
  const QPointF to = trackEnd();
  const double fraction = m_logic->fractionOfTrack(m_dragging ? m_dragTrack : m_logic->currentTrack());
  const QPointF at = from + (to - from) * fraction;
  const auto segment = [&](QPointF a, QPointF b, QColor color) {
    painter->setPen(QPen(color, kSlTrackHeight, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(a, b);
  };
  segment(from, to, rest);
  segment(from, at, active);
  // The divisions, where they are far enough apart to read.
  if (const auto divisions = SliderValueMapping::trackDivisions(c); divisions && *divisions > 0) {
    const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
    if (length / *divisions >= kSlMinTickSpacing) {
      painter->setPen(Qt::NoPen);
      for (int i = 0; i <= *divisions; ++i) {
        const double f = double(i) / *divisions;
        painter->setBrush(f <= fraction ? theme::withOpacity(theme::kOnPrimary, 0.54) : theme::withOpacity(active, 0.54));
        painter->drawEllipse(from + (to - from) * f, kSlTickRadius, kSlTickRadius);
      }
    }
  }
  painter->setPen(Qt::NoPen);
  painter->setBrush(thumb);
  painter->drawEllipse(at, kSlThumbRadius, kSlThumbRadius);
  if (m_dragging && c.showValue) {
    // The value indicator over the thumb while it is dragged.
    const QFont font = theme::font(theme::kLabelLarge);
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(display) + 2 * theme::kSpacingSmall, metrics.height() + 4);
    QPointF centre = at - QPointF(0, kSlThumbRadius + size.height() / 2 + 4);
    if (c.vertical) centre = at - QPointF(kSlThumbRadius + size.width() / 2 + 4, 0);
    const QRectF bubble(centre - QPointF(size.width() / 2, size.height() / 2), size);
    QPainterPath path;
    path.addRoundedRect(bubble, size.height() / 2, size.height() / 2);
    painter->fillPath(path, active);
    painter->setFont(font);
    painter->setPen(theme::kOnPrimary);
    painter->drawText(bubble, Qt::AlignCenter, display);
  }
  painter->restore();
}

void LayoutSliderItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !acceptsTaps() || sliderArea().isEmpty()) {
    event->ignore();
    return;
  }
  event->accept();
  m_dragging = true;
  m_dragTrack = trackAt(event->pos());
  m_logic->onSliderChanged(m_dragTrack);
  update();
}

void LayoutSliderItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  if (!m_dragging) return;
  const double t = trackAt(event->pos());
  if (t == m_dragTrack) return;
  m_dragTrack = t;
  m_logic->onSliderChanged(t);
  update();
}

void LayoutSliderItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  if (!m_dragging) return;
  m_dragTrack = trackAt(event->pos());
  m_dragging = false;
  m_logic->onSliderChangeEnd(m_dragTrack);
  update();
}

bool LayoutSliderItem::sceneEvent(QEvent* event) {
  // The pointer was taken away mid-drag: the drag ends where it was.
  if (event->type() == QEvent::UngrabMouse && m_dragging) {
    m_dragging = false;
    m_logic->onSliderChangeEnd(m_dragTrack);
    update();
  }
  return RuntimeControlItem::sceneEvent(event);
}

}  // namespace brelo::kx7
