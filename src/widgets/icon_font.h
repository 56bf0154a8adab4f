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
// The family glyphs draw with: that of the TrueType file `file` added for
// this application (it opens without the decompression an installed web font
// of the family needs), else `family` when the system lists it; empty when
// neither is there.
QString resolveIconFontFamily(const QString& file, const QString& family);
QFont iconFont(int pixelSize);
// One glyph in `colour`, `size` logical pixels square. It is drawn when it is
// first painted (or its pixmap is first asked for), not when it is made.
QIcon glyphIcon(ushort glyph, const QColor& colour, int size);
// How many glyph icons have been drawn so far (a test sees that building a
// window draws none it does not show yet).
int glyphIconsDrawn();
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
