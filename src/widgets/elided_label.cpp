#include "widgets/elided_label.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

namespace brelo {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) { setFullText(text); }

void ElidedLabel::setFullText(const QString& text) {
  m_full = text;
  setToolTip(text);
  refit();
}

void ElidedLabel::setMaxLines(int lines) {
  m_maxLines = std::max(1, lines);
  refit();
}

QSize ElidedLabel::minimumSizeHint() const {
  // Any width will do: the text is cut to it.
  return QSize(0, QLabel::minimumSizeHint().height());
}

QSize ElidedLabel::sizeHint() const {
  const QSize shown = QLabel::sizeHint();
  if (m_full.isEmpty()) return shown;
  const QMargins m = contentsMargins();
  int widest = 0;
  for (const QString& line : m_full.split(QLatin1Char('\n'))) widest = std::max(widest, fontMetrics().horizontalAdvance(line));
  const int whole = widest + m.left() + m.right() + 2 * margin() + std::max(0, indent());
  return {std::max(shown.width(), whole), shown.height()};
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
  // Before the first layout the label has no width yet (only the size every
  // new widget starts with): the text whole.
  if (room <= 0 || !testAttribute(Qt::WA_Resized)) {
    setText(m_full);
    return;
  }
  if (m_maxLines == 1) {
    setText(fontMetrics().elidedText(m_full, Qt::ElideRight, room));
    return;
  }
  QTextLayout layout(m_full, font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  QStringList lines;
  int consumed = 0;
  while (lines.size() < m_maxLines - 1) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(room);
    lines << m_full.mid(line.textStart(), line.textLength()).trimmed();
    consumed = line.textStart() + line.textLength();
  }
  layout.endLayout();
  const QString rest = m_full.mid(consumed);
  if (!rest.isEmpty()) lines << fontMetrics().elidedText(rest, Qt::ElideRight, room);
  setText(lines.join(QLatin1Char('\n')));
}

}  // namespace brelo
