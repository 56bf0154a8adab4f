#include "feature/devices/kx990/ui/name_cell_label.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>

namespace brelo::kx990 {

QStringList fitNameLines(const QString& text, const QFontMetrics& metrics, int width, int maxLines) {
  // Cut only what does not fit as measured here (the eliding measures a little wider).
  const auto cut = [&](const QString& line) {
    return metrics.horizontalAdvance(line) <= width ? line : metrics.elidedText(line, Qt::ElideRight, width);
  };
  const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty() || width <= 0 || maxLines <= 0) return {};
  QStringList lines;
  QString line;
  qsizetype next = 0;
  while (next < words.size() && lines.size() < maxLines - 1) {
    const QString candidate = line.isEmpty() ? words[next] : line + QLatin1Char(' ') + words[next];
    if (line.isEmpty() || metrics.horizontalAdvance(candidate) <= width) {
      line = candidate;
      ++next;
      continue;
    }
    lines << cut(line);
    line.clear();
  }
  // The last line takes the rest, cut when it does not fit.
  QStringList rest;
  if (!line.isEmpty()) rest << line;
  for (; next < words.size(); ++next) rest << words[next];
  if (!rest.isEmpty()) lines << cut(rest.join(QLatin1Char(' ')));
  return lines;
}

NameCellLabel::NameCellLabel(const QString& name, QWidget* parent) : QLabel(parent), m_name(name) {
  setAlignment(Qt::AlignCenter);
  setToolTip(name);
  refit();
}

void NameCellLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  refit();
}

void NameCellLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) refit();
}

void NameCellLabel::refit() {
  const QRect room = contentsRect();
  const QFontMetrics metrics = fontMetrics();
  // Before the first layout the label has no size yet: show the name whole.
  if (room.width() <= 0 || room.height() <= 0) {
    setText(m_name);
    return;
  }
  const int lines = std::max(1, room.height() / std::max(1, metrics.lineSpacing()));
  setText(fitNameLines(m_name, metrics, room.width(), lines).join(QLatin1Char('\n')));
}

}  // namespace brelo::kx990
