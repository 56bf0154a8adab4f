#include "feature/devices/kx7/ui/command_library_icons.h"

#include <QHash>

#include "widgets/icon_font.h"
#include "widgets/icon_names.h"

namespace brelo::kx7 {

namespace {

// The Material Icons glyph of each library icon.
ushort libraryGlyph(LibraryIcon icon) {
  switch (icon) {
    case LibraryIcon::folder:
      return kIconFolder;
    case LibraryIcon::folderOff:
      return kIconFolderOff;
    case LibraryIcon::warning:
      return kIconWarning;
    case LibraryIcon::terminal:
      return kIconTerminal;
    case LibraryIcon::gear:
      return kIconSettings;
    case LibraryIcon::dots:
      return kIconMoreVert;
    case LibraryIcon::pencil:
      return kIconEdit;
    case LibraryIcon::bin:
      return kIconDeleteOutline;
    case LibraryIcon::checklist:
      return kIconChecklist;
    case LibraryIcon::tick:
      return kIconCheck;
    case LibraryIcon::tune:
      return kIconTune;
    case LibraryIcon::dashboard:
      return kIconDashboard;
    case LibraryIcon::plus:
      return kIconAdd;
    case LibraryIcon::search:
      return kIconSearch;
    case LibraryIcon::density:
      return kIconDensitySmall;
    case LibraryIcon::lines:
      return kIconNotes;
    case LibraryIcon::article:
      return kIconArticle;
    case LibraryIcon::close:
      return kIconClose;
    case LibraryIcon::arrowDown:
      return kIconArrowDropDown;
  }
  return kIconClose;
}

}  // namespace

static QIcon drawLibraryIcon(LibraryIcon icon, const QColor& colour, int size) {
  return glyphIcon(libraryGlyph(icon), colour, size);
}

// Long lists draw the same few glyphs hundreds of times.
QIcon libraryIcon(LibraryIcon icon, const QColor& colour, int size) {
  static QHash<QString, QIcon> cache;
  const QString key = QStringLiteral("%1/%2/%3").arg(static_cast<int>(icon)).arg(colour.rgba()).arg(size);
  auto it = cache.constFind(key);
  if (it != cache.constEnd()) return *it;
  QIcon drawn = drawLibraryIcon(icon, colour, size);
  cache.insert(key, drawn);
  return drawn;
}

}  // namespace brelo::kx7
