#include "feature/tools/av_bulk_provision/ui/widgets/leaf_view_style.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "widgets/shell/page.h"
#include "widgets/icon_font.h"
#include "widgets/theme.h"

namespace brelo::avbp::leaf_style {

namespace leaf_style_detail {
constexpr int kCardRadius = 12;
}  // namespace leaf_style_detail

using leaf_style_detail::kCardRadius;

QString glyphFamily() { return iconFontFamily(); }

QIcon glyphIcon(ushort glyph, const QColor& colour, int size) { return brelo::glyphIcon(glyph, colour, size); }

QLabel* glyphLabel(ushort glyph, const QColor& colour, int size, QWidget* parent) {
  return glyphIconLabel(glyph, colour, size, parent);
}

QFont monospace(int points) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setStyleHint(QFont::Monospace);
  f.setPointSizeF(theme::points(points));
  return f;
}

void styleCard(QWidget* card) {
  card->setObjectName(QStringLiteral("leafCard"));
  card->setAttribute(Qt::WA_StyledBackground, true);
  card->setStyleSheet(QStringLiteral("#leafCard { background: %1; border: 1px solid %2; border-radius: %3px; }")
                          .arg(theme::kPrimaryContainer.name(),
                               theme::withOpacity(theme::kOnSurface, 0.18).name(QColor::HexArgb))
                          .arg(kCardRadius));
}

PageContext* pageContextOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (auto* page = qobject_cast<const Page*>(w)) return const_cast<Page*>(page)->context();
  return nullptr;
}

}  // namespace brelo::avbp::leaf_style
