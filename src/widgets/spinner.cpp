#include "widgets/spinner.h"

#include <cmath>

#include <QPainter>
#include <QVariantAnimation>

#include "widgets/theme.h"

namespace brelo {

CircularSpinner::CircularSpinner(QWidget* parent, int diameter, qreal stroke)
    : QWidget(parent), m_animation(new QVariantAnimation(this)), m_color(theme::kPrimary),
      m_diameter(diameter), m_stroke(stroke) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(diameter, diameter);
  m_animation->setStartValue(0.0);
  m_animation->setEndValue(1.0);
  m_animation->setDuration(1400);
  m_animation->setLoopCount(-1);
  connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    m_phase = v.toReal();
    update();
  });
}

void CircularSpinner::setColor(const QColor& color) {
  m_color = color;
  update();
}

bool CircularSpinner::spinning() const { return m_animation->state() == QAbstractAnimation::Running; }

QSize CircularSpinner::sizeHint() const { return {m_diameter, m_diameter}; }

void CircularSpinner::showEvent(QShowEvent* event) {
  m_animation->start();
  QWidget::showEvent(event);
}

void CircularSpinner::hideEvent(QHideEvent* event) {
  m_animation->stop();
  QWidget::hideEvent(event);
}

void CircularSpinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(m_color, m_stroke, Qt::SolidLine, Qt::RoundCap);
  p.setPen(pen);
  const qreal inset = m_stroke / 2 + 1;
  const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  // The arc's length breathes between a quarter and three quarters of a turn.
  const qreal span = 90.0 + 180.0 * (0.5 - 0.5 * std::cos(m_phase * 2 * M_PI));
  const qreal start = -m_phase * 720.0;
  p.drawArc(box, static_cast<int>(start * 16), static_cast<int>(span * 16));
}

}  // namespace brelo
