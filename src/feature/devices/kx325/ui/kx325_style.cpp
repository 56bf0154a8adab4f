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
  QPalette p = b->palette();
  p.setColor(QPalette::ButtonText, colour);
  p.setColor(QPalette::WindowText, colour);
  b->setPalette(p);
  return b;
}

}  // namespace brelo::kx325::style
