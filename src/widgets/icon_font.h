#pragma once
// The line-icon font the pages draw their glyphs with (installed by the
// setup script). Without it glyphs fall back to the application's font.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

#include "widgets/icon_names.h"

class QLabel;
class QPainter;
class QRectF;
class QToolButton;
class QWidget;

namespace brelo {

// Empty when the font could not be loaded.
QString iconFontFamily();
QFont iconFont(int pixelSize);
// One glyph in `colour`, `size` logical pixels square.
QIcon glyphIcon(ushort glyph, const QColor& colour, int size);
// The glyph drawn by `painter` centred in `box`, `size` logical pixels high
// (a canvas item or a custom control that paints its own icons).
void paintGlyph(QPainter& painter, ushort glyph, const QRectF& box, int size, const QColor& colour);
// A fixed-size label drawing that glyph.
QLabel* glyphIconLabel(ushort glyph, const QColor& colour, int size, QWidget* parent);
// A flat (auto-raised) button showing that glyph, named by its tool tip.
QToolButton* glyphToolButton(ushort glyph, const QColor& colour, int size, const QString& tip, QWidget* parent);
// The glyph as rich text drawn with the icon font, for a rich-text label that
// shows it among words (in the colour of the text around it); the empty text
// when the font could not be loaded.
QString glyphHtml(ushort glyph, int pixelSize);

}  // namespace brelo
