#include "widgets/elided_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>

namespace brelo {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) { setFullText(text); }

void ElidedLabel::setFullText(const QString& text) {
  m_full = text;
  setToolTip(text);
  refit();
}

QSize ElidedLabel::minimumSizeHint() const {
  // Any width will do: the text is cut to it.
  return QSize(0, QLabel::minimumSizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  refit();
}

void ElidedLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) refit();
}

void ElidedLabel::refit() {
  const int room = contentsRect().width();
  // Before the first layout the label has no width yet: the text whole.
  setText(room > 0 ? fontMetrics().elidedText(m_full, Qt::ElideRight, room) : m_full);
}

}  // namespace brelo
