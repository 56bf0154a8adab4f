#include "widgets/toggle_switch.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

#include "widgets/theme.h"
#include "widgets/theme_looks.h"

namespace brelo {

ToggleSwitch::ToggleSwitch(QWidget* parent) : ToggleSwitch(QString(), parent) {}

ToggleSwitch::ToggleSwitch(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  if (!text.isEmpty()) setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ToggleSwitch::setAccent(const QColor& accent) {
  m_accent = accent;
  update();
}

void ToggleSwitch::setOnThumbColour(const QColor& colour) {
  m_onThumb = colour;
  update();
}

void ToggleSwitch::setCompact(bool compact) {
  if (compact == m_compact) return;
  m_compact = compact;
  updateGeometry();
  update();
}

void ToggleSwitch::setTrackAtEnd(bool atEnd) {
  m_trackAtEnd = atEnd;
  QSizePolicy policy(atEnd ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(wrapsText());
  setSizePolicy(policy);
  updateGeometry();
  update();
}

QColor ToggleSwitch::accent() const { return m_accent.isValid() ? m_accent : theme::switchLook().trackOn; }

namespace {

theme::SwitchLook scaled(double k) {
  theme::SwitchLook look = theme::switchLook();
  if (k == 1.0) return look;
  look.track = QSize(int(std::lround(look.track.width() * k)), int(std::lround(look.track.height() * k)));
  look.onThumb = int(std::lround(look.onThumb * k));
  look.offThumb = int(std::lround(look.offThumb * k));
  look.stateLayer = int(std::lround(look.stateLayer * k));
  return look;
}

}  // namespace

QSize ToggleSwitch::sizeHint() const {
  const theme::SwitchLook look = scaled(scale());
  // The halo of the thumb reaches past the track's ends and edges.
  const int halo = (look.stateLayer - look.track.height()) / 2;
  QSize size(look.track.width() + 2 * halo, look.stateLayer);
  if (!text().isEmpty()) {
    const QFontMetrics fm = fontMetrics();
    size.rwidth() += look.labelGap + fm.horizontalAdvance(text());
    size.setHeight(std::max(size.height(), fm.height()));
  }
  return size;
}

QSize ToggleSwitch::minimumSizeHint() const {
  if (!wrapsText()) return sizeHint();
  // Room for the track and a few characters; the title wraps below that.
  const int least = trackSpan() + fontMetrics().averageCharWidth() * 6;
  return {least, heightForWidth(least)};
}

int ToggleSwitch::trackSpan() const {
  const theme::SwitchLook look = scaled(scale());
  const int halo = (look.stateLayer - look.track.height()) / 2;
  return look.track.width() + 2 * halo + look.labelGap;
}

bool ToggleSwitch::hasHeightForWidth() const { return wrapsText(); }

int ToggleSwitch::heightForWidth(int width) const {
  const theme::SwitchLook look = scaled(scale());
  if (!wrapsText()) return sizeHint().height();
  const int textWidth = std::max(1, width - trackSpan());
  const QRect text = fontMetrics().boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, this->text());
  return std::max(look.stateLayer, text.height());
}

QRect ToggleSwitch::trackRect() const {
  const theme::SwitchLook look = scaled(scale());
  const int halo = (look.stateLayer - look.track.height()) / 2;
  const int y = (height() - look.track.height()) / 2;
  const int x = m_trackAtEnd ? width() - halo - look.track.width() : halo;
  return {x, y, look.track.width(), look.track.height()};
}

bool ToggleSwitch::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void ToggleSwitch::enterEvent(QEnterEvent* event) {
  m_hovered = true;
  update();
  QCheckBox::enterEvent(event);
}

void ToggleSwitch::leaveEvent(QEvent* event) {
  m_hovered = false;
  update();
  QCheckBox::leaveEvent(event);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
  const theme::SwitchLook look = scaled(scale());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool on = isChecked();
  const bool enabled = isEnabled();
  const QRectF track = trackRect();
  const double r = track.height() / 2.0;
  if (!enabled) p.setOpacity(look.disabledOpacity);

  QPainterPath trackPath;
  trackPath.addRoundedRect(track, r, r);
  if (on) {
    // A thumb of its own colour rides on a track of that colour at half strength.
    p.fillPath(trackPath, m_onThumb.isValid() ? theme::withOpacity(m_onThumb, 0.5) : accent());
  } else {
    p.fillPath(trackPath, look.trackOff);
    const double w = look.outlineWidth;
    QPainterPath outline;
    outline.addRoundedRect(track.adjusted(w / 2, w / 2, -w / 2, -w / 2), r - w / 2, r - w / 2);
    p.strokePath(outline, QPen(look.outlineOff, w));
  }

  // The thumb: small at the left when off, large at the right when on.
  const double d = on ? look.onThumb : look.offThumb;
  const double cx = on ? track.right() - r : track.left() + r;
  const QPointF centre(cx, track.center().y());
  if (enabled && (m_hovered || hasFocus() || isDown())) {
    // The state layer: a faint halo around the thumb.
    const QColor tint = on ? accent() : theme::kOnSurface;
    const double alpha = isDown() ? 0.12 : (hasFocus() ? 0.12 : 0.08);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::withOpacity(tint, alpha));
    p.drawEllipse(centre, look.stateLayer / 2.0, look.stateLayer / 2.0);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(on ? (m_onThumb.isValid() ? m_onThumb : look.thumbOn) : look.thumbOff);
  p.drawEllipse(centre, d / 2, d / 2);

  if (!text().isEmpty()) {
    p.setOpacity(1.0);
    const int halo = (look.stateLayer - look.track.height()) / 2;
    QRect textRect = rect();
    if (m_trackAtEnd) textRect.setRight(int(track.left()) - halo - look.labelGap);
    else textRect.setLeft(int(track.right()) + halo + look.labelGap);
    p.setPen(palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    if (m_trackAtEnd)
      p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, text());
    else
      p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                 fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
  }
}

}  // namespace brelo
