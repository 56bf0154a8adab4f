#pragma once
// The look the KX-709 pages share: the group colours and icons by their
// table names, the card colours by role, the factory-default orange and the
// glyph icons (drawn from the font, so they scale with it).
#include <QColor>
#include <QString>

#include "feature/devices/kx709/device.h"
#include "widgets/theme.h"

class QToolButton;
class QWidget;

namespace brelo::kx709::style {

inline const QColor kDefaultOrange{230, 81, 0};
inline const QColor kTileBorderFallback = theme::kPrimary;
inline const QColor kPillBlue = theme::kPrimary;
inline const QColor kLightGrey{0xE0, 0xE0, 0xE0};
inline const QColor kDarkText{0x21, 0x21, 0x21};

inline constexpr const char* kMenuGlyph = "\u22EE";
inline constexpr const char* kInputGlyph = "\u21E5";
inline constexpr const char* kTvGlyph = "\u25AD";
inline constexpr const char* kNetworkGlyph = "\u2637";
inline constexpr const char* kLinkOffGlyph = "\u2298";
inline constexpr const char* kWarningGlyph = "\u26A0";
inline constexpr const char* kEditNoteGlyph = "\u270E";
inline constexpr const char* kAddGlyph = "+";
inline constexpr const char* kDeleteGlyph = "\u2716";
inline constexpr const char* kEthernetGlyph = "\u21C4";

// "None" is transparent; an unknown name is blue.
QColor groupColor(const QString& name);
QString groupIconGlyph(const QString& name);
QColor tileColor(TileColor role);
// The style sheet of a two-way toggle button: the chosen one filled.
QString toggleStyle();
QToolButton* iconButton(const char* glyph, const QColor& colour, const QString& tip, QWidget* parent);

}  // namespace brelo::kx709::style
