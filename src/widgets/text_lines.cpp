#include "widgets/text_lines.h"

#include <algorithm>
#include <cmath>

#include <QPlainTextEdit>
#include <QTextLayout>
#include <QTextOption>

namespace brelo {

int plainTextLinesHeight(const QPlainTextEdit* edit, int lines) {
  QTextLayout layout(QStringLiteral("Xg"), edit->document()->defaultFont());
  layout.beginLayout();
  QTextLine line = layout.createLine();
  double height = 0;
  if (line.isValid()) {
    // As the plain-text layout sets its lines.
    line.setLeadingIncluded(true);
    line.setLineWidth(1e4);
    height = line.height();
  }
  layout.endLayout();
  return std::max(edit->fontMetrics().lineSpacing(), int(std::ceil(height))) * std::max(0, lines);
}

int plainTextShownLines(const QPlainTextEdit* edit) {
  const double width = std::max(1.0, edit->viewport()->width() - 2 * edit->document()->documentMargin());
  QTextOption option;
  option.setWrapMode(edit->wordWrapMode());
  const bool wraps = edit->lineWrapMode() != QPlainTextEdit::NoWrap;
  int lines = 0;
  for (const QString& paragraph : edit->toPlainText().split(QLatin1Char('\n'))) {
    QTextLayout layout(paragraph, edit->document()->defaultFont());
    layout.setTextOption(option);
    layout.beginLayout();
    int here = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(wraps ? width : 1e6);
      ++here;
    }
    layout.endLayout();
    lines += std::max(1, here);
  }
  return std::max(1, lines);
}

}  // namespace brelo
