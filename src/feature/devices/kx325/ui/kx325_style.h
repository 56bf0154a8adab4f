#pragma once
// The router pages' small shared look: icon buttons and role colours.
#include <QColor>
#include <QString>

#include "widgets/icon_names.h"
#include "widgets/theme.h"

class QToolButton;
class QWidget;

namespace brelo::kx325::style {

inline const QColor kInputColour = theme::kWarning;
inline const QColor kOutputColour = theme::kPrimary;
inline const QColor kFavouriteColour = theme::kAmber;
inline const QColor kGrey = theme::kGrey;

// The icons, glyphs of the icon font.
inline constexpr ushort kLinkOffGlyph = kIconLinkOff;
inline constexpr ushort kSelectAllGlyph = kIconSelectAll;
inline constexpr ushort kStarGlyph = kIconStar;
// The double arrows before a status row's routes.
inline constexpr ushort kArrowRight = kIconKeyboardDoubleArrowRight;
inline constexpr ushort kArrowLeft = kIconKeyboardDoubleArrowLeft;
inline constexpr ushort kInputGlyph = kIconInput;
inline constexpr ushort kTvGlyph = kIconTv;
inline constexpr ushort kPoeGlyph = kIconVideoSettings;
inline constexpr ushort kNotesGlyph = kIconNotes;
inline constexpr ushort kInfoGlyph = kIconInfo;

// A flat button drawing `glyph` of the icon font in `colour`, `size` square.
QToolButton* glyphButton(ushort glyph, const QColor& colour, const QString& tip, QWidget* parent, int size = 24);

}  // namespace brelo::kx325::style
