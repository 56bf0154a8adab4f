#include "widgets/icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace brelo::icons {

namespace {

QPen iconPen(const QColor& c, qreal w = 2.0) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

}  // namespace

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

QPixmap share(int size, const QColor& colour) {
  return drawIcon(size, [&](QPainter& p) {
    p.setPen(iconPen(colour, 1.8));
    p.drawLine(QPointF(8.5, 10.8), QPointF(15.5, 6.8));
    p.drawLine(QPointF(8.5, 13.2), QPointF(15.5, 17.2));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(18, 5.5), 3, 3);
    p.drawEllipse(QPointF(6, 12), 3, 3);
    p.drawEllipse(QPointF(18, 18.5), 3, 3);
  });
}

QPixmap help(int size, const QColor& colour) {
  return drawIcon(size, [&](QPainter& p) {
    p.setPen(iconPen(colour, 2.2));
    QPainterPath q;
    q.moveTo(8.5, 9);
    q.cubicTo(8.5, 5, 15.5, 5, 15.5, 9);
    q.cubicTo(15.5, 11.5, 12, 11.8, 12, 14.5);
    p.drawPath(q);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(12, 18.5), 1.4, 1.4);
  });
}

QPixmap error(int size, const QColor& colour) {
  return drawIcon(size, [&](QPainter& p) {
    p.setPen(iconPen(colour, 2));
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    p.drawLine(QPointF(12, 7), QPointF(12, 13.5));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(12, 17), 1.3, 1.3);
  });
}

QPixmap back(int size, const QColor& colour) {
  return drawIcon(size, [&](QPainter& p) {
    p.setPen(iconPen(colour, 2.2));
    p.drawLine(QPointF(20, 12), QPointF(5, 12));
    p.drawLine(QPointF(11, 6), QPointF(5, 12));
    p.drawLine(QPointF(11, 18), QPointF(5, 12));
  });
}

QPixmap wifiOff(int size, const QColor& colour) {
  return drawIcon(size, [&](QPainter& p) {
    p.setPen(iconPen(colour, 2));
    p.setBrush(Qt::NoBrush);
    const QPointF base(10, 19);
    for (qreal r : {14.0, 9.5, 5.0}) p.drawArc(QRectF(base.x() - r, base.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(base, 1.6, 1.6);
    p.setPen(iconPen(colour, 2.2));
    p.drawLine(QPointF(21, 9), QPointF(21, 15));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(21, 19), 1.3, 1.3);
  });
}

QPixmap lock(int size, const QColor& colour) {
  return drawIcon(size, [&](QPainter& p) {
    p.setPen(iconPen(colour, 2));
    QPainterPath shackle;
    shackle.moveTo(8, 11);
    shackle.lineTo(8, 7.5);
    shackle.cubicTo(8, 2.5, 16, 2.5, 16, 7.5);
    shackle.lineTo(16, 11);
    p.drawPath(shackle);
    p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(12, 16), 1.5, 1.5);
  });
}

namespace {
void drawEye(QPainter& p, const QColor& colour) {
  p.setPen(iconPen(colour, 1.8));
  QPainterPath outline;
  outline.moveTo(2, 12);
  outline.cubicTo(6, 5, 18, 5, 22, 12);
  outline.cubicTo(18, 19, 6, 19, 2, 12);
  p.drawPath(outline);
  p.drawEllipse(QPointF(12, 12), 3, 3);
}
}  // namespace

QPixmap eye(int size, const QColor& colour) {
  return drawIcon(size, [&](QPainter& p) { drawEye(p, colour); });
}

QPixmap eyeOff(int size, const QColor& colour) {
  return drawIcon(size, [&](QPainter& p) {
    drawEye(p, colour);
    p.drawLine(QPointF(4, 20), QPointF(20, 4));
  });
}

}  // namespace brelo::icons
