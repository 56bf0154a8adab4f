#pragma once
// The look the switch pages share: role colours, the glyph icons (drawn
// from the font, so they scale with it) and the small icon buttons.
#include <QColor>
#include <QIcon>
#include <QString>

#include "widgets/theme.h"

class QToolButton;
class QWidget;

namespace brelo::kx519::style {

// Inputs orange, outputs blue, management grey.
inline const QColor kInputColour = theme::kWarning;
inline const QColor kOutputColour = theme::kPrimary;
inline const QColor kMgmtColour{0x9E, 0x9E, 0x9E};

inline constexpr const char* kLinkOffGlyph = "\u2298";    // circled slash
inline constexpr const char* kSelectAllGlyph = "\u2611";  // ballot box with check
inline constexpr const char* kMenuGlyph = "\u22EE";       // vertical ellipsis
inline constexpr const char* kScreenGlyph = "\u25AD";     // a screen outline
inline constexpr const char* kInputGlyph = "\u21E5";      // arrow into a bar
inline constexpr const char* kEthernetGlyph = "\u2637";
inline constexpr const char* kEditGlyph = "\u270E";
inline constexpr const char* kDeleteGlyph = "\u2716";
inline constexpr const char* kFilterGlyph = "\u25BD";
inline constexpr const char* kArrowRight = "\u21D2";
inline constexpr const char* kArrowLeft = "\u21D0";

QToolButton* iconButton(const char* glyph, const QColor& colour, const QString& tip, QWidget* parent);
// An icon button drawing `glyph` of the line-icon font in `colour`, faded
// while disabled.
QToolButton* glyphButton(ushort glyph, const QColor& colour, const QString& tip, QWidget* parent);
inline constexpr ushort kBinGlyph = 0xe872;  // delete: a bin
// The screen glyph as an icon for output chips.
QIcon screenIcon();
// The badge of a port role: the word over its glyph, in the role's colour
// (a management port in the text colour where `mgmtGrey` is false).
QWidget* roleBadge(const QString& role, QWidget* parent, bool mgmtGrey = true);
QColor roleColour(const QString& role);

}  // namespace brelo::kx519::style
