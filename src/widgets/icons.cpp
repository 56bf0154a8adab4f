#include "widgets/icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace brelo::icons {

QPixmap drawIcon(int size, const std::function<void(QPainter&)>& draw) {
  const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  QPixmap pm(QSize(size, size) * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 24.0, size / 24.0);
  draw(p);
  return pm;
}

void paintWarning(QPainter& p) {
  QPainterPath path;
  path.moveTo(12, 3);
  path.lineTo(22, 20);
  path.lineTo(2, 20);
  path.closeSubpath();
  p.drawPath(path);
  p.drawLine(QPointF(12, 9), QPointF(12, 14));
  p.drawPoint(QPointF(12, 17));
}

}  // namespace brelo::icons
