#include "widgets/divider_line.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace brelo {

QWidget* dividerLine(Qt::Orientation orientation, const QColor& colour, QWidget* parent) {
  auto* line = new QWidget(parent);
  if (orientation == Qt::Vertical) line->setFixedWidth(1);
  else line->setFixedHeight(1);
  line->setAutoFillBackground(true);
  QPalette p = line->palette();
  p.setColor(QPalette::Window, colour);
  line->setPalette(p);
  return line;
}

}  // namespace brelo
