#pragma once
// Drawing helpers for the few pictures that are not glyphs of the icon font
// (widgets/icon_font.h): a pixmap painted on a 24-unit grid and the warning mark.
#include <functional>

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QPainter;

namespace brelo::icons {

// A transparent pixmap of `size` logical pixels at the screen's pixel ratio;
// `draw` paints on it antialiased, on a 24-unit grid.
QPixmap drawIcon(int size, const std::function<void(QPainter&)>& draw);
// The warning triangle with its mark on the 24-unit grid, in the painter's pen.
void paintWarning(QPainter& p);

}  // namespace brelo::icons
