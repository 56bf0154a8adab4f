#include "feature/tools/network_scanner/ui/scanner_ui_style.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "widgets/icon_font.h"
#include "widgets/theme.h"

namespace brelo::network_scanner::scanner_ui {

QIcon glyphIcon(ushort glyph, const QColor& colour, int size) { return brelo::glyphIcon(glyph, colour, size); }

QLabel* chip(const QString& text, ushort glyph, QWidget* parent) {
  auto* label = new QLabel(parent);
  const QString family = iconFontFamily();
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
  line->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
  line->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return line;
}

}  // namespace brelo::network_scanner::scanner_ui
