#include "feature/devices/kx7/ui/command_library_icons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "widgets/icons.h"

namespace brelo::kx7 {

namespace {

void libraryFolderShape(QPainter& p) {
  QPainterPath path;
  path.moveTo(3, 7);
  path.lineTo(3, 19);
  path.lineTo(21, 19);
  path.lineTo(21, 8.5);
  path.lineTo(11.5, 8.5);
  path.lineTo(9.5, 6);
  path.lineTo(3, 6);
  path.closeSubpath();
  p.drawPath(path);
}

}  // namespace

static QIcon drawLibraryIcon(LibraryIcon icon, const QColor& colour, int size) {
  QPixmap pixmap(size * 2, size * 2);
  pixmap.setDevicePixelRatio(2.0);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 24.0, size / 24.0);
  QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (icon) {
    case LibraryIcon::folder:
      libraryFolderShape(p);
      break;
    case LibraryIcon::folderOff:
      libraryFolderShape(p);
      p.drawLine(QPointF(3, 3), QPointF(21, 21));
      break;
    case LibraryIcon::warning:
      icons::paintWarning(p);
      break;
    case LibraryIcon::terminal:
      p.drawRoundedRect(QRectF(2.5, 4, 19, 16), 2, 2);
      p.drawPolyline(QPolygonF({QPointF(6, 9), QPointF(9, 12), QPointF(6, 15)}));
      p.drawLine(QPointF(11, 15.5), QPointF(17, 15.5));
      break;
    case LibraryIcon::gear:
      p.drawEllipse(QPointF(12, 12), 3, 3);
      for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(12, 12);
        p.rotate(i * 45);
        p.drawLine(QPointF(0, -6.5), QPointF(0, -9.5));
        p.restore();
      }
      p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
      break;
    case LibraryIcon::dots:
      p.setBrush(colour);
      for (int y : {6, 12, 18}) p.drawEllipse(QPointF(12, y), 1.2, 1.2);
      break;
    case LibraryIcon::pencil:
      p.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(5, 15.5), QPointF(16, 4.5), QPointF(19.5, 8), QPointF(8.5, 19)}));
      break;
    case LibraryIcon::bin:
      p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
      p.drawLine(QPointF(9.5, 6.5), QPointF(10, 3.5));
      p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
      p.drawLine(QPointF(14, 3.5), QPointF(14.5, 6.5));
      p.drawPolyline(QPolygonF({QPointF(6, 6.5), QPointF(7, 20.5), QPointF(17, 20.5), QPointF(18, 6.5)}));
      break;
    case LibraryIcon::checklist:
      p.drawPolyline(QPolygonF({QPointF(3, 7), QPointF(5, 9), QPointF(8.5, 5)}));
      p.drawPolyline(QPolygonF({QPointF(3, 16), QPointF(5, 18), QPointF(8.5, 14)}));
      p.drawLine(QPointF(12, 7), QPointF(21, 7));
      p.drawLine(QPointF(12, 16), QPointF(21, 16));
      break;
    case LibraryIcon::tick:
      p.drawPolyline(QPolygonF({QPointF(4, 12.5), QPointF(9.5, 18), QPointF(20, 6.5)}));
      break;
    case LibraryIcon::tune:
      for (int y : {6, 12, 18}) p.drawLine(QPointF(3, y), QPointF(21, y));
      p.setBrush(colour);
      p.drawEllipse(QPointF(8, 6), 2, 2);
      p.drawEllipse(QPointF(16, 12), 2, 2);
      p.drawEllipse(QPointF(10, 18), 2, 2);
      break;
    case LibraryIcon::dashboard:
      p.drawRect(QRectF(3, 3, 8, 10));
      p.drawRect(QRectF(13, 3, 8, 6));
      p.drawRect(QRectF(3, 15, 8, 6));
      p.drawRect(QRectF(13, 11, 8, 10));
      break;
    case LibraryIcon::plus:
      p.drawLine(QPointF(12, 5), QPointF(12, 19));
      p.drawLine(QPointF(5, 12), QPointF(19, 12));
      break;
    case LibraryIcon::search:
      p.drawEllipse(QPointF(10, 10), 6, 6);
      p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
      break;
    case LibraryIcon::density:
      for (double y : {5.0, 9.5, 14.0, 18.5}) p.drawLine(QPointF(4, y), QPointF(20, y));
      break;
    case LibraryIcon::lines:
      p.drawLine(QPointF(4, 7), QPointF(20, 7));
      p.drawLine(QPointF(4, 12), QPointF(20, 12));
      p.drawLine(QPointF(4, 17), QPointF(14, 17));
      break;
    case LibraryIcon::article:
      p.drawRoundedRect(QRectF(4, 3, 16, 18), 2, 2);
      for (int y : {8, 12, 16}) p.drawLine(QPointF(8, y), QPointF(16, y));
      break;
    case LibraryIcon::close:
      p.drawLine(QPointF(6, 6), QPointF(18, 18));
      p.drawLine(QPointF(18, 6), QPointF(6, 18));
      break;
    case LibraryIcon::arrowDown:
      p.drawPolyline(QPolygonF({QPointF(7, 10), QPointF(12, 15), QPointF(17, 10)}));
      break;
  }
  p.end();
  return QIcon(pixmap);
}

// Long lists draw the same few glyphs hundreds of times.
QIcon libraryIcon(LibraryIcon icon, const QColor& colour, int size) {
  static QHash<QString, QIcon> cache;
  const QString key = QStringLiteral("%1/%2/%3").arg(static_cast<int>(icon)).arg(colour.rgba()).arg(size);
  auto it = cache.constFind(key);
  if (it != cache.constEnd()) return *it;
  QIcon drawn = drawLibraryIcon(icon, colour, size);
  cache.insert(key, drawn);
  return drawn;
}

}  // namespace brelo::kx7
