#include "widgets/spinner.h"

#include <cmath>

#include <QAbstractButton>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QVariant>
#include <QVariantAnimation>

#include "widgets/theme.h"

namespace brelo {

namespace {
constexpr int kTurnMs = 1400;
constexpr int kButtonIconGap = 8;
// The small progress arc a busy button shows for its label.
constexpr int kBusyDiameter = 16;
constexpr qreal kBusyStroke = 2.0;
constexpr const char* kBusyProperty = "busy";
constexpr const char* kBusyMinSize = "busyMinSize";  // the size floor it had before
}  // namespace

CircularSpinner::CircularSpinner(QWidget* parent, int diameter, qreal stroke)
    : QWidget(parent), m_animation(new QVariantAnimation(this)), m_color(theme::kPrimary),
      m_diameter(diameter), m_stroke(stroke) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(diameter, diameter);
  m_animation->setStartValue(0.0);
  m_animation->setEndValue(1.0);
  m_animation->setDuration(kTurnMs);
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

void paintSpinnerArc(QPainter& p, const QRectF& box, const QColor& color, qreal stroke, qreal phase) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  const qreal inset = stroke / 2 + 1;
  const QRectF arc = box.adjusted(inset, inset, -inset, -inset);
  // The arc's length breathes between a quarter and three quarters of a turn.
  const qreal span = 90.0 + 180.0 * (0.5 - 0.5 * std::cos(phase * 2 * M_PI));
  const qreal start = -phase * 720.0;
  p.drawArc(arc, static_cast<int>(start * 16), static_cast<int>(span * 16));
  p.restore();
}

void CircularSpinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintSpinnerArc(p, QRectF(rect()), m_color, m_stroke, m_phase);
}

ButtonSpinner::ButtonSpinner(QAbstractButton* button, int diameter, qreal stroke, const QColor& color, bool beforeText)
    : QObject(button), m_button(button), m_animation(new QVariantAnimation(this)), m_color(color),
      m_diameter(diameter), m_stroke(stroke), m_gap(beforeText ? kButtonIconGap : 0) {
  // The icon's box runs on past the arc: the gap before the button's text.
  button->setIconSize(QSize(diameter + m_gap, diameter));
  m_animation->setStartValue(0.0);
  m_animation->setEndValue(1.0);
  m_animation->setDuration(kTurnMs);
  m_animation->setLoopCount(-1);
  connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { draw(v.toReal()); });
  draw(0);
  m_animation->start();
}

void ButtonSpinner::draw(qreal phase) {
  constexpr qreal kRatio = 2.0;
  QPixmap frame(QSize(m_diameter + m_gap, m_diameter) * kRatio);
  frame.setDevicePixelRatio(kRatio);
  frame.fill(Qt::transparent);
  {
    QPainter p(&frame);
    paintSpinnerArc(p, QRectF(0, 0, m_diameter, m_diameter), m_color, m_stroke, phase);
  }
  // A disabled button keeps the arc as it is instead of greying it.
  QIcon icon(frame);
  icon.addPixmap(frame, QIcon::Disabled);
  m_button->setIcon(icon);
}

void showButtonBusy(QAbstractButton* button, bool busy, const QString& label, const QColor& color) {
  ButtonSpinner* spinner = button->findChild<ButtonSpinner*>(QString(), Qt::FindDirectChildrenOnly);
  // The theme draws a held button (busy) tonal rather than greyed out.
  if (button->property(kBusyProperty).toBool() != busy) {
    button->setProperty(kBusyProperty, busy);
    button->style()->unpolish(button);
    button->style()->polish(button);
  }
  if (busy) {
    if (spinner) return;
    // The button keeps the size its label gave it, so the row stays still
    // (and its round ends stay round).
    button->setProperty(kBusyMinSize, button->minimumSize());
    button->setMinimumSize(button->minimumSize().expandedTo(button->sizeHint()));
    button->setText(QString());
    new ButtonSpinner(button, kBusyDiameter, kBusyStroke, color, false);
    return;
  }
  if (spinner) {
    delete spinner;
    button->setIcon(QIcon());
    button->setMinimumSize(button->property(kBusyMinSize).toSize());
  }
  button->setText(label);
}

void showButtonIconBusy(QAbstractButton* button, bool busy, const QColor& color, int diameter, qreal stroke) {
  ButtonSpinner* spinner = button->findChild<ButtonSpinner*>(QString(), Qt::FindDirectChildrenOnly);
  if (button->property(kBusyProperty).toBool() != busy) {
    button->setProperty(kBusyProperty, busy);
    button->style()->unpolish(button);
    button->style()->polish(button);
  }
  if (busy && !spinner) new ButtonSpinner(button, diameter, stroke, color);
  if (!busy && spinner) {
    delete spinner;
    button->setIcon(QIcon());
  }
}

}  // namespace brelo
