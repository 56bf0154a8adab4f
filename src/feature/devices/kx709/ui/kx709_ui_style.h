#pragma once
// The look the KX-709 pages share: the group colours and icons by their
// table names, the card colours by role, the factory-default orange and the
// icons (glyphs of the icon font).
#include <functional>

#include <QColor>
#include <QString>

#include "feature/devices/kx709/device.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

class QDialog;
class QIcon;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace brelo::kx709::style {

inline const QColor kDefaultOrange{230, 81, 0};
inline const QColor kTileBorderFallback = theme::kPrimary;
inline const QColor kPillBlue = theme::kPrimary;
inline const QColor kLightGrey = theme::kGrey300;
inline const QColor kDarkText = theme::kGrey900;

// The icons, glyphs of the icon font.
inline constexpr ushort kInputGlyph = kIconInput;
inline constexpr ushort kTvGlyph = kIconTv;
inline constexpr ushort kNetworkGlyph = kIconLan;
inline constexpr ushort kLinkOffGlyph = kIconLinkOff;
inline constexpr ushort kWarningGlyph = kIconWarning;
inline constexpr ushort kEditNoteGlyph = kIconEditNote;
inline constexpr ushort kAddGlyph = kIconAdd;
inline constexpr ushort kDeleteGlyph = kIconDelete;
inline constexpr int kIconSize = 24;

// "None" is transparent; an unknown name is blue.
QColor groupColor(const QString& name);
// The glyph that shows a `groupIcons` kind; the TV for an
// unknown name.
ushort groupIconGlyph(const QString& name);
QColor tileColor(TileColor role);
// The style sheet of a two-way toggle button: the chosen one filled.
QString toggleStyle();
// A flat button drawing `glyph` in `colour`.
QToolButton* iconButton(ushort glyph, const QColor& colour, const QString& tip, QWidget* parent);
// The round swatch of a group colour in a colour choice.
QIcon groupColorDot(const QColor& colour);
// A dialog's closing row, right-aligned: "Cancel" rejects, "Save" calls `save`.
void addCancelSaveRow(QDialog* dialog, QVBoxLayout* column, std::function<void()> save);
// A frameless scroll area filling `page` (in its column `outer`) over a body
// with a column of its own.
struct ScrolledBody {
  QVBoxLayout* outer;
  QScrollArea* scroll;
  QWidget* body;
  QVBoxLayout* column;
};
ScrolledBody scrolledBody(QWidget* page);

}  // namespace brelo::kx709::style
