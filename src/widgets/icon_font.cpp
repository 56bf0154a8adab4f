#include "widgets/icon_font.h"

#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include "widgets/theme_looks.h"

namespace brelo {

namespace {
constexpr const char* kIconFontFile = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
}  // namespace

QString iconFontFamily() {
  static const QString family = [] {
    if (!QFile::exists(QString::fromLatin1(kIconFontFile))) return QString();
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kIconFontFile));
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    return families.isEmpty() ? QString() : families.first();
  }();
  return family;
}

QFont iconFont(int pixelSize) {
  QFont f(iconFontFamily());
  f.setPixelSize(pixelSize);
  return f;
}

namespace {

QPixmap glyphPixmap(ushort glyph, const QColor& colour, int size) {
  QPixmap pm(size * 2, size * 2);
  pm.setDevicePixelRatio(2.0);
  pm.fill(Qt::transparent);
  if (!iconFontFamily().isEmpty()) {
    QPainter p(&pm);
    p.setFont(iconFont(size));
    p.setPen(colour);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(QChar(glyph)));
  }
  return pm;
}

}  // namespace

QIcon glyphIcon(ushort glyph, const QColor& colour, int size) {
  QIcon icon(glyphPixmap(glyph, colour, size));
  // A disabled control's glyph fades as its text does; the toolkit's own
  // disabled rendering of a light glyph stays nearly as bright.
  QColor faded = colour;
  faded.setAlphaF(colour.alphaF() * theme::kDisabledContentOpacity);
  icon.addPixmap(glyphPixmap(glyph, faded, size), QIcon::Disabled);
  return icon;
}

void paintGlyph(QPainter& painter, ushort glyph, const QRectF& box, int size, const QColor& colour) {
  if (iconFontFamily().isEmpty()) return;
  painter.save();
  painter.setFont(iconFont(size));
  painter.setPen(colour);
  painter.drawText(box, Qt::AlignCenter, QString(QChar(glyph)));
  painter.restore();
}

QLabel* glyphIconLabel(ushort glyph, const QColor& colour, int size, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(glyphIcon(glyph, colour, size).pixmap(size, size));
  label->setFixedSize(size, size);
  return label;
}

QToolButton* glyphToolButton(ushort glyph, const QColor& colour, int size, const QString& tip, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setIcon(glyphIcon(glyph, colour, size));
  b->setIconSize(QSize(size, size));
  b->setToolTip(tip);
  b->setAccessibleName(tip);
  b->setAutoRaise(true);
  return b;
}

QString glyphHtml(ushort glyph, int pixelSize) {
  const QString family = iconFontFamily();
  if (family.isEmpty()) return QString();
  return QStringLiteral("<span style=\"font-family:'%1'; font-size:%2px; vertical-align:middle;\">&#x%3;</span>")
      .arg(family)
      .arg(pixelSize)
      .arg(glyph, 0, 16);
}

}  // namespace brelo
