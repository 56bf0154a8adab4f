#include "feature/devices/kx7/components/ui/layout_toggle_group_item.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "feature/devices/kx7/components/ui/button_surface.h"
#include "widgets/theme.h"

namespace brelo::kx7 {

namespace {

constexpr double kTgMinHeight = 32.0;
constexpr double kTgPadding = 8.0;  // left and right of each label
constexpr double kTgRadius = 6.0;
constexpr double kTgBorderOpacity = 0.3;
constexpr double kTgInactiveOpacity = 0.38;
constexpr double kTgPressedOverlay = 0.12;

QFont tgFont() { return theme::font(theme::kLabelLarge); }

}  // namespace

LayoutToggleGroupItem::LayoutToggleGroupItem(ControlEnvironmentPtr environment,
                                             std::shared_ptr<const ToggleGroupComponent> component,
                                             QGraphicsItem* parent)
    : RuntimeControlItem(environment, QSizeF(component->width, component->height), parent) {
  QList<LayoutCommandPtr> commands;
  for (const auto& id : component->selectCommandIds) commands.append(environment->command(id));
  ToggleInputs in;
  in.variable = environment->variable(component->variableId);
  in.deviceIp = environment->deviceIp;
  in.variableManager = environment->variableManager;
  in.isEditMode = environment->isEditMode;
  m_logic = std::make_unique<ToggleGroupLogic>(std::move(component), std::move(commands), std::move(in),
                                               environment->queueCommand);
  m_logic->setMountedCheck([this] { return scene() != nullptr; });
  connect(m_logic.get(), &ToggleStateLogic::feedback, this, [this](bool ok) { showFeedback(ok); });
  connect(m_logic.get(), &ToggleStateLogic::stateChanged, this, [this] { update(); });
  watchVariable(m_logic->inputs().variable);
}

LayoutToggleGroupItem::~LayoutToggleGroupItem() {
  unwatchVariables();
  m_logic.reset();
}

double LayoutToggleGroupItem::rowScale(double w, double h) const {
  const QRectF box = boundingRect();
  if (w <= 0 || h <= 0) return 1.0;
  return std::min({1.0, box.width() / w, box.height() / h});
}

QList<QRectF> LayoutToggleGroupItem::segmentRects() const {
  QList<QRectF> rects;
  const QStringList& labels = m_logic->component().labels;
  if (labels.isEmpty() || boundingRect().isEmpty()) return rects;
  const QFontMetricsF metrics(tgFont());
  QList<double> widths;
  double total = 0;
  for (const QString& label : labels) {
    widths.append(metrics.horizontalAdvance(label) + 2 * kTgPadding);
    total += widths.last();
  }
  const double h = std::max(kTgMinHeight, metrics.height());
  const double scale = rowScale(total, h);
  const QRectF box = boundingRect();
  double x = box.center().x() - total * scale / 2;
  const double y = box.center().y() - h * scale / 2;
  for (double w : widths) {
    rects.append(QRectF(x, y, w * scale, h * scale));
    x += w * scale;
  }
  return rects;
}

int LayoutToggleGroupItem::segmentAt(QPointF pos) const {
  const QList<QRectF> rects = segmentRects();
  for (qsizetype i = 0; i < rects.size(); ++i)
    if (rects.at(i).contains(pos)) return int(i);
  return -1;
}

void LayoutToggleGroupItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const QList<QRectF> rects = segmentRects();
  if (rects.isEmpty()) return;
  const QRectF row = rects.first().united(rects.last());
  // Drawn at the natural size and scaled as a whole, labels included.
  const double scale = row.height() / std::max(kTgMinHeight, QFontMetricsF(tgFont()).height());
  const bool inactive = isEditMode();
  const int selected = m_logic->selectedIndex();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->translate(row.topLeft());
  painter->scale(scale, scale);
  const auto natural = [&](const QRectF& r) {
    return QRectF((r.left() - row.left()) / scale, 0, r.width() / scale, row.height() / scale);
  };
  const QRectF whole(0, 0, row.width() / scale, row.height() / scale);
  QPainterPath outline;
  outline.addRoundedRect(whole, kTgRadius, kTgRadius);
  painter->setClipPath(outline);
  for (qsizetype i = 0; i < rects.size(); ++i) {
    const QRectF r = natural(rects.at(i));
    const bool isSelected = int(i) == selected;
    QColor text = isSelected ? theme::kOnPrimaryContainer : theme::kOnSurface;
    if (isSelected) painter->fillRect(r, theme::kPrimaryContainer);
    if (int(i) == m_pressedSegment) painter->fillRect(r, theme::withOpacity(theme::kOnSurface, kTgPressedOverlay));
    if (inactive) text = theme::withOpacity(text, kTgInactiveOpacity);
    OutlinedLabel label;
    label.text = m_logic->component().labels.at(i);
    label.style.font = tgFont();
    label.style.color = text;
    label.alignment = Qt::AlignCenter;
    paintOutlinedLabelText(*painter, r.adjusted(kTgPadding, 0, -kTgPadding, 0), label);
  }
  painter->setClipping(false);
  const QColor border = theme::withOpacity(theme::kOnSurface, inactive ? kTgBorderOpacity / 2 : kTgBorderOpacity);
  painter->setPen(QPen(border, 1));
  painter->setBrush(Qt::NoBrush);
  painter->drawRoundedRect(whole.adjusted(0.5, 0.5, -0.5, -0.5), kTgRadius, kTgRadius);
  for (qsizetype i = 1; i < rects.size(); ++i) {
    const double x = natural(rects.at(i)).left();
    painter->drawLine(QPointF(x, 0), QPointF(x, whole.height()));
  }
  painter->restore();
}

void LayoutToggleGroupItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  const int segment = acceptsTaps() ? segmentAt(event->pos()) : -1;
  if (event->button() != Qt::LeftButton || segment < 0) {
    event->ignore();
    return;
  }
  m_pressedSegment = segment;
  event->accept();
  update();
}

void LayoutToggleGroupItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  const int pressed = m_pressedSegment;
  m_pressedSegment = -1;
  update();
  if (pressed >= 0 && event->button() == Qt::LeftButton && segmentAt(event->pos()) == pressed)
    m_logic->onSegmentTapped(pressed);
}

}  // namespace brelo::kx7
