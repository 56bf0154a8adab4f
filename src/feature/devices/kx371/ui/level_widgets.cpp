#include "feature/devices/kx371/ui/level_widgets.h"

#include <QFocusEvent>
#include <algorithm>

#include <QSignalBlocker>
#include <QTimer>

#include "feature/devices/kx371/constants.h"

namespace brelo::kx371 {

LevelEdit::LevelEdit(LevelControl* control, QWidget* parent) : QLineEdit(parent), m_control(control) {
  // The application's text-field padding is sized for wide fields: in a box a few digits wide it
  // leaves no room for the number.
  setStyleSheet(QStringLiteral("QLineEdit{padding:2px 4px;border-radius:4px;}"));
  setAlignment(Qt::AlignCenter);
  setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  setText(control->text());
  connect(this, &QLineEdit::textEdited, control, &LevelControl::editText);
  connect(this, &QLineEdit::returnPressed, control, &LevelControl::enter);
  connect(control, &LevelControl::textChanged, this, [this](const QString& text) {
    if (this->text() != text) setText(text);
  });
  connect(control, &LevelControl::focusDropRequested, this, [this] {
    if (hasFocus()) clearFocus();
  });
}

void LevelEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (m_control) m_control->setFocused(true);
  // A tap into the box selects all of its text.
  QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void LevelEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (!m_control) return;
  m_control->tapOutside();
  m_control->setFocused(false);
}

LevelSlider::LevelSlider(LevelControl* control, Qt::Orientation orientation, bool thumbOnly, QWidget* parent)
    : QSlider(orientation, parent), m_control(control) {
  setRange(kLevelMin, kLevelMax);
  setSingleStep(1);
  setPageStep(thumbOnly ? 0 : 10);
  sync();
  connect(this, &QSlider::sliderMoved, control, [this](int v) {
    if (m_control) m_control->sliderMoved(v);
  });
  connect(this, &QSlider::sliderReleased, control, [this] {
    if (m_control) m_control->sliderReleased(value());
  });
  connect(control, &LevelControl::levelStored, this, [this](int level) {
    if (!isSliderDown() && value() != level) {
      const QSignalBlocker block(this);
      setValue(level);
    }
  });
  setToolTip(QString::number(value()));
  connect(this, &QSlider::valueChanged, this, [this](int v) { setToolTip(QString::number(v)); });
}

void LevelSlider::sync() {
  if (!m_control || isSliderDown()) return;
  const QSignalBlocker block(this);
  setValue(std::clamp(m_control->storedLevel(), kLevelMin, kLevelMax));
}

}  // namespace brelo::kx371
