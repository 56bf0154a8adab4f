#include "feature/app_settings/raw_config/ui/raw_config_icons.h"

#include <QPainter>
#include <QPixmap>

#include "widgets/icon_font.h"
#include "widgets/theme.h"

namespace brelo::raw_config {

namespace {
}  // namespace

QIcon materialIcon(ushort glyph, const QColor& colour, int size) {
  QPixmap pixmap(size * 2, size * 2);
  pixmap.fill(Qt::transparent);
  pixmap.setDevicePixelRatio(2.0);
  QPainter p(&pixmap);
  p.setFont(iconFont(size));
  p.setPen(colour);
  p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(QChar(glyph)));
  return QIcon(pixmap);
}

QToolButton* appBarButton(QWidget* parent, ushort glyph, const QString& toolTip) {
  auto* b = new QToolButton(parent);
  b->setIcon(materialIcon(glyph, theme::kOnSurface));
  b->setIconSize(QSize(24, 24));
  b->setToolTip(toolTip);
  b->setAccessibleName(toolTip);
  b->setAutoRaise(true);
  b->setMinimumSize(40, 40);
  return b;
}

}  // namespace brelo::raw_config
