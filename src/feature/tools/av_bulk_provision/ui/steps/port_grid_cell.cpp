#include "feature/tools/av_bulk_provision/ui/steps/port_grid_cell.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <QVariantAnimation>

#include "feature/tools/av_bulk_provision/ui/steps/step_support.h"
#include "widgets/theme.h"

namespace brelo::avbp {

namespace port_grid_cell_detail {

QColor blendCellColour(const QColor& a, const QColor& b, double t) {
  const auto mix = [t](float x, float y) { return x + (y - x) * float(t); };
  return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                          mix(a.alphaF(), b.alphaF()));
}

}  // namespace port_grid_cell_detail

using namespace port_grid_cell_detail;

PortGridCell::Metrics PortGridCell::metrics(bool compact) {
  return compact ? Metrics{8, 14, 2, 11, 8} : Metrics{10, 16, 4, 13, 9};
}

PortGridCell::PortGridCell(int port, QWidget* parent) : QWidget(parent), m_port(port), m_animation(new QVariantAnimation(this)) {
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(QString::number(port));
  m_animation->setDuration(kColourMs);
  m_animation->setStartValue(0.0);
  m_animation->setEndValue(1.0);
  connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    m_progress = v.toDouble();
    update();
  });
  m_hold.setSingleShot(true);
  connect(&m_hold, &QTimer::timeout, this, [this] {
    if (!m_pressed) return;
    m_held = true;
    if (m_onLongPress) m_onLongPress();
  });
}

void PortGridCell::setCompact(bool compact) {
  if (compact == m_compact) return;
  m_compact = compact;
  update();
}

PortGridCell::Look PortGridCell::shown() const {
  if (m_progress >= 1.0) return m_target;
  return {blendCellColour(m_from.fill, m_target.fill, m_progress), blendCellColour(m_from.foreground, m_target.foreground, m_progress),
          m_target.icon, m_target.border};
}

void PortGridCell::setLook(const Look& look, bool animate) {
  if (look == m_target) return;
  m_from = shown();
  m_target = look;
  m_animation->stop();
  if (animate && m_from.fill.isValid()) {
    m_progress = 0.0;
    m_animation->start();
  } else {
    m_progress = 1.0;
  }
  update();
}

void PortGridCell::setLabel(const QString& label) {
  if (label == m_label) return;
  m_label = label;
  setToolTip(label);
  update();
}

void PortGridCell::paintEvent(QPaintEvent*) {
  const Metrics m = metrics(m_compact);
  const Look look = shown();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), m.radius, m.radius);
  p.fillPath(path, look.fill);
  if (look.border.isValid()) {
    QPainterPath inner;
    inner.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m.radius - 0.5, m.radius - 0.5);
    p.strokePath(inner, QPen(look.border, 1));
  }
  if (hasFocus()) {
    p.setPen(QPen(theme::kPrimary, 2));
    p.drawPath(path);
  }

  QFont number = theme::font(theme::kBodySmall, true);
  number.setPixelSize(m.number);
  QFont small = theme::font(theme::kLabelSmall);
  small.setPixelSize(m.label);
  const QFontMetrics nm(number);
  const QFontMetrics lm(small);
  const bool withLabel = showsLabel();
  const int contentHeight = m.icon + m.gap + nm.height() + (withLabel ? lm.height() : 0);
  // A cell too small for its content draws it smaller rather than cut. The
  // glyph box and the number's line carry their own blank edges, so the
  // content may take the cell's whole height.
  const double room = std::max(1, height());
  const double scale = contentHeight > room ? room / contentHeight : 1.0;
  p.translate(width() / 2.0, height() / 2.0);
  p.scale(scale, scale);
  const int w = int(width() / scale);
  int y = -contentHeight / 2;
  if (look.icon) {
    const QPixmap icon = step_ui::glyph(look.icon, look.foreground, m.icon).pixmap(m.icon, m.icon);
    p.drawPixmap(-m.icon / 2, y, icon);
  }
  y += m.icon + m.gap;
  p.setPen(look.foreground);
  p.setFont(number);
  p.drawText(QRect(-w / 2, y, w, nm.height()), Qt::AlignCenter, QString::number(m_port));
  y += nm.height();
  if (withLabel) {
    p.setFont(small);
    const QString text = lm.elidedText(m_label.trimmed(), Qt::ElideRight, std::max(0, w - 4));
    p.drawText(QRect(-w / 2 + 2, y, w - 4, lm.height()), Qt::AlignCenter, text);
  }
}

void PortGridCell::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  m_pressed = true;
  m_held = false;
  if (m_onLongPress) m_hold.start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
}

void PortGridCell::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  const bool wasHeld = m_held;
  m_pressed = false;
  m_held = false;
  m_hold.stop();
  if (!wasHeld && rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
}

void PortGridCell::contextMenuEvent(QContextMenuEvent* event) {
  // A right click or the menu key stands in for the long press.
  if (m_onLongPress) {
    event->accept();
    m_onLongPress();
  }
}

void PortGridCell::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_onTap) {
    m_onTap();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace brelo::avbp
