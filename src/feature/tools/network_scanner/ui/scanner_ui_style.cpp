#include "feature/tools/network_scanner/ui/scanner_ui_style.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "widgets/theme.h"

namespace brelo::network_scanner::scanner_ui {

namespace {

constexpr const char* kIconFontFile = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

QString glyphFamily() {
  static const QString family = [] {
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kIconFontFile));
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    return families.isEmpty() ? QString() : families.first();
  }();
  return family;
}

QString mutedColour() { return theme::withOpacity(theme::kOnSurface, 0.7).name(QColor::HexArgb); }

}  // namespace

QIcon glyphIcon(ushort glyph, const QColor& colour, int size) {
  QPixmap pm(size * 2, size * 2);
  pm.setDevicePixelRatio(2.0);
  pm.fill(Qt::transparent);
  const QString family = glyphFamily();
  if (!family.isEmpty()) {
    QPainter p(&pm);
    QFont f(family);
    f.setPixelSize(size);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(QChar(glyph)));
  }
  return QIcon(pm);
}

QLabel* chip(const QString& text, ushort glyph, QWidget* parent) {
  auto* label = new QLabel(parent);
  const QString family = glyphFamily();
  QString html;
  if (glyph && !family.isEmpty())
    html = QStringLiteral("<span style=\"font-family:'%1'; font-size:12px;\">%2</span>&nbsp;")
               .arg(family, QString(QChar(glyph)));
  html += text.toHtmlEscaped();
  label->setTextFormat(Qt::RichText);
  label->setText(html);
  label->setAccessibleName(text);
  label->setFont(theme::font(theme::kLabelSmall));
  label->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; border-radius: 8px; padding: 2px 8px; color: %2; }")
                           .arg(theme::withOpacity(theme::kOnSurface, 0.3).name(QColor::HexArgb),
                                theme::kOnSurface.name()));
  return label;
}

QLabel* detailLine(const QString& label, const QString& value, QWidget* parent) {
  auto* line = new QLabel(parent);
  line->setTextFormat(Qt::RichText);
  line->setWordWrap(true);
  line->setText(QStringLiteral("<b>%1</b>: %2").arg(label.toHtmlEscaped(), value.toHtmlEscaped()));
  line->setAccessibleName(label);
  line->setFont(theme::font(theme::kBodySmall));
  line->setStyleSheet(QStringLiteral("color: %1;").arg(mutedColour()));
  line->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return line;
}

}  // namespace brelo::network_scanner::scanner_ui
