#include "feature/devices/kx325/ui/kx325_style.h"

#include <QToolButton>

namespace brelo::kx325::style {

QToolButton* glyphButton(const char* glyph, const QColor& colour, const QString& tip, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setText(QString::fromUtf8(glyph));
  b->setToolTip(tip);
  b->setAutoRaise(true);
  b->setFont(theme::font(theme::kTitleLarge));
  b->setMinimumSize(40, 40);
  // The theme's style sheet would override a palette colour.
  b->setStyleSheet(QStringLiteral("QToolButton{color:%1;background:transparent;border:none;}").arg(colour.name()));
  return b;
}

}  // namespace brelo::kx325::style
