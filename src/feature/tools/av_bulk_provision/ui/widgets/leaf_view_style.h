#pragma once
// Pieces the wizard's small cards and links share: glyph icons of the
// Material Icons font, the muted text colour, the monospace face, the card
// frame and the page context that a view's message bars go to.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

#include "widgets/icon_names.h"

class QLabel;
class QWidget;

namespace brelo {
class PageContext;
}

namespace brelo::avbp::leaf_style {

// The icon font's family, or empty when the font is missing.
QString glyphFamily();
QIcon glyphIcon(ushort glyph, const QColor& colour, int size);
// A fixed-size label drawing one glyph.
QLabel* glyphLabel(ushort glyph, const QColor& colour, int size, QWidget* parent);

QFont monospace(int points);
// The rounded, faintly outlined card surface (object name "leafCard").
void styleCard(QWidget* card);

// The context of the page that shows `widget`, or none outside a page.
PageContext* pageContextOf(const QWidget* widget);

}  // namespace brelo::avbp::leaf_style
