#pragma once
// The icons of the command library: Material Icons glyphs at any size.
#include <QColor>
#include <QIcon>

namespace brelo::kx7 {

enum class LibraryIcon {
  folder, folderOff, warning, terminal, gear, dots, pencil, bin, checklist, tick, tune, dashboard, plus, search,
  density, lines, article, close, arrowDown
};

QIcon libraryIcon(LibraryIcon icon, const QColor& colour, int size = 24);

}  // namespace brelo::kx7
