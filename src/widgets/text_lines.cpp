#include "widgets/text_lines.h"

#include <algorithm>
#include <cmath>

#include <QPlainTextEdit>
#include <QTextLayout>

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

}  // namespace brelo
