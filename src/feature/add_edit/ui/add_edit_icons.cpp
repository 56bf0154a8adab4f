#include "feature/add_edit/ui/add_edit_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace brelo::add_edit_icons {

namespace {

// A transparent square of `size` drawn on a 24-unit grid: `draw` gets the
// antialiased painter and the unit.
template <typename Draw>
QPixmap icon(int size, Draw draw) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p, size / 24.0);
  return pm;
}

// An outline icon: strokes of `width` units in `colour`, nothing filled.
template <typename Draw>
QPixmap outline(int size, const QColor& colour, qreal width, Draw draw) {
  return icon(size, [&](QPainter& p, qreal s) {
    p.setPen(QPen(colour, width * s));
    p.setBrush(Qt::NoBrush);
    draw(p, s);
  });
}

}  // namespace

QPixmap deleteForever(int size, const QColor& colour) {
  return icon(size, [&](QPainter& p, qreal s) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(QRectF(5 * s, 4 * s, 14 * s, 2 * s));
    p.drawRect(QRectF(9 * s, 2.5 * s, 6 * s, 2 * s));
    p.drawRoundedRect(QRectF(6 * s, 7 * s, 12 * s, 14 * s), 1.5 * s, 1.5 * s);
    // The cross through the bin.
    QPen cross(Qt::black, 1.8 * s);
    p.setPen(cross);
    p.drawLine(QPointF(9.5 * s, 11 * s), QPointF(14.5 * s, 17 * s));
    p.drawLine(QPointF(14.5 * s, 11 * s), QPointF(9.5 * s, 17 * s));
  });
}

QPixmap television(int size, const QColor& colour) {
  return outline(size, colour, 2, [&](QPainter& p, qreal s) {
    p.drawRoundedRect(QRectF(3 * s, 5 * s, 18 * s, 12 * s), 1.5 * s, 1.5 * s);
    p.drawLine(QPointF(8 * s, 20 * s), QPointF(16 * s, 20 * s));
  });
}

QPixmap devices(int size, const QColor& colour) {
  return outline(size, colour, 2, [&](QPainter& p, qreal s) {
    p.drawRoundedRect(QRectF(2 * s, 5 * s, 13 * s, 10 * s), 1 * s, 1 * s);
    p.drawRoundedRect(QRectF(16 * s, 8 * s, 6 * s, 11 * s), 1 * s, 1 * s);
    p.drawLine(QPointF(5 * s, 18 * s), QPointF(12 * s, 18 * s));
  });
}

QPixmap eye(int size, const QColor& colour, bool filled) {
  return icon(size, [&](QPainter& p, qreal s) {
    QPainterPath lid;
    lid.moveTo(2 * s, 12 * s);
    lid.quadTo(12 * s, 2 * s, 22 * s, 12 * s);
    lid.quadTo(12 * s, 22 * s, 2 * s, 12 * s);
    p.setPen(QPen(colour, 1.8 * s));
    p.setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
    p.drawPath(lid);
    p.setBrush(filled ? QBrush(Qt::black) : QBrush(colour));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(12 * s, 12 * s), 3 * s, 3 * s);
  });
}

QPixmap radar(int size, const QColor& colour) {
  return outline(size, colour, 1.8, [&](QPainter& p, qreal s) {
    p.drawEllipse(QPointF(12 * s, 12 * s), 9 * s, 9 * s);
    p.drawEllipse(QPointF(12 * s, 12 * s), 5 * s, 5 * s);
    p.drawLine(QPointF(12 * s, 12 * s), QPointF(18 * s, 6 * s));
  });
}

QPixmap tick(int size, const QColor& colour) {
  return outline(size, colour, 2, [&](QPainter& p, qreal s) {
    p.drawEllipse(QPointF(12 * s, 12 * s), 9 * s, 9 * s);
    p.drawLine(QPointF(7.5 * s, 12.5 * s), QPointF(10.5 * s, 15.5 * s));
    p.drawLine(QPointF(10.5 * s, 15.5 * s), QPointF(16.5 * s, 9 * s));
  });
}

QPixmap lan(int size, const QColor& colour) {
  return outline(size, colour, 1.8, [&](QPainter& p, qreal s) {
    p.drawRect(QRectF(9 * s, 3 * s, 6 * s, 5 * s));
    p.drawRect(QRectF(3 * s, 16 * s, 6 * s, 5 * s));
    p.drawRect(QRectF(15 * s, 16 * s, 6 * s, 5 * s));
    p.drawLine(QPointF(12 * s, 8 * s), QPointF(12 * s, 12 * s));
    p.drawLine(QPointF(6 * s, 12 * s), QPointF(18 * s, 12 * s));
    p.drawLine(QPointF(6 * s, 12 * s), QPointF(6 * s, 16 * s));
    p.drawLine(QPointF(18 * s, 12 * s), QPointF(18 * s, 16 * s));
  });
}

}  // namespace brelo::add_edit_icons
