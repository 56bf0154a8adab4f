#include "feature/devices/kx325/ui/kx325_style.h"

#include <QToolButton>

#include "widgets/icon_font.h"

namespace brelo::kx325::style {

QToolButton* glyphButton(ushort glyph, const QColor& colour, const QString& tip, QWidget* parent, int size) {
  auto* b = glyphToolButton(glyph, colour, size, tip, parent);
  b->setMinimumSize(40, 40);
  b->setStyleSheet(QStringLiteral("QToolButton{background:transparent;border:none;}"));
  return b;
}

}  // namespace brelo::kx325::style
