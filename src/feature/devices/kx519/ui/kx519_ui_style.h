#pragma once
// The look the switch pages share: role colours, the icons (glyphs of the
// icon font) and the small icon buttons.
#include <QColor>
#include <QIcon>
#include <QString>

#include "widgets/icon_names.h"
#include "widgets/theme.h"

class QToolButton;
class QWidget;

namespace brelo::kx519::style {

// Inputs orange, outputs blue, management grey.
inline const QColor kInputColour = theme::kWarning;
inline const QColor kOutputColour = theme::kPrimary;
inline const QColor kMgmtColour = theme::kGrey;

// The icons, glyphs of the icon font.
inline constexpr ushort kLinkOffGlyph = kIconLinkOff;
inline constexpr ushort kSelectAllGlyph = kIconSelectAll;
inline constexpr ushort kScreenGlyph = kIconTv;
inline constexpr ushort kInputGlyph = kIconInput;
inline constexpr ushort kEthernetGlyph = kIconSettingsEthernet;
inline constexpr ushort kEditGlyph = kIconEdit;
inline constexpr ushort kBinGlyph = kIconDelete;  // delete: a bin
inline constexpr ushort kFilterGlyph = kIconFilterList;
// The double arrows before a status row's routes.
inline constexpr ushort kArrowRight = kIconKeyboardDoubleArrowRight;
inline constexpr ushort kArrowLeft = kIconKeyboardDoubleArrowLeft;
inline constexpr int kRoleIconSize = 24;

// An icon button drawing `glyph` of the line-icon font in `colour`, faded
// while disabled.
QToolButton* glyphButton(ushort glyph, const QColor& colour, const QString& tip, QWidget* parent);
// The glyph of a port role: input, screen or Ethernet.
ushort roleGlyph(const QString& role);
// The screen icon (blue) for output chips.
QIcon screenIcon();
// The badge of a port role: the word over its glyph, in the role's colour
// (a management port in the text colour where `mgmtGrey` is false).
QWidget* roleBadge(const QString& role, QWidget* parent, bool mgmtGrey = true);
QColor roleColour(const QString& role);

}  // namespace brelo::kx519::style
