#include "feature/demo/ui/demo_icons.h"

#include <QPainter>
#include <QPen>
#include <QPixmap>

namespace brelo {

namespace {

QPixmap demoIconCanvas() {
  QPixmap pm(48, 48);
  pm.fill(Qt::transparent);
  return pm;
}

}  // namespace

QIcon demoReaderIcon(const QColor& colour) {
  QPixmap pm = demoIconCanvas();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour, 3.5));
  p.drawRoundedRect(QRectF(5, 9, 38, 30), 3, 3);
  p.drawLine(QPointF(24, 9), QPointF(24, 39));
  p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::FlatCap));
  for (int y : {17, 24, 31}) p.drawLine(QPointF(29, y), QPointF(38, y));
  return QIcon(pm);
}

QIcon demoInfoIcon(const QColor& colour) {
  QPixmap pm = demoIconCanvas();
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour, 3.5));
  p.drawEllipse(QPointF(24, 24), 18, 18);
  p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(24, 22), QPointF(24, 33));
  p.drawPoint(QPointF(24, 15));
  return QIcon(pm);
}

}  // namespace brelo
