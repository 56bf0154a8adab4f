#pragma once
// The look the KX-965 tabs share: the boxes with their bold titles, the
// dividers, the wall colours, the glyph icons, and the choice between the
// wide and the tall arrangement.
#include <QColor>
#include <QIcon>
#include <QSize>
#include <QString>

#include "widgets/icon_names.h"
#include "widgets/theme.h"

class QComboBox;
class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace brelo::kx965::style {

inline constexpr int kBoxRadius = 10;
inline constexpr int kPartSpacing = 8;
inline const QColor kBoxBorder = theme::kGrey600;
inline const QColor kDivider = theme::kGrey700;
// The wall area and its tiles.
inline const QColor kWallField = theme::kPrimary;
inline const QColor kWallBorder{0x00, 0x00, 0x00};
inline const QColor kInactiveTile = theme::kGrey;
inline const QColor kTileBorder{0xFF, 0xFF, 0xFF};
inline const QColor kTileText{0x00, 0x00, 0x00};
inline constexpr int kTileBorderWidth = 2;
inline constexpr QSize kDragTile{100, 60};
inline constexpr int kDragTileRadius = 4;
inline constexpr int kDragTileFontPoints = 18;
inline constexpr int kDragLift = 40;

// The icons, glyphs of the icon font.
inline constexpr ushort kUprightGlyph = kIconArrowUpward;
inline constexpr ushort kRotatedGlyph = kIconRotate90DegreesCw;
inline constexpr ushort kWallGlyph = kIconViewModule;
inline constexpr ushort kVideoGlyph = kIconVideoSettings;
inline constexpr ushort kAudioGlyph = kIconMusicVideo;
inline constexpr ushort kSettingsGlyph = kIconSettings;

// Wide when the window is at least as wide as it is high.
bool isWide(QSize screen);
// A box with rounded corners and a thin border; `title` (bold) at its top
// when given, centred where `centred`. Its column is returned in `column`.
QFrame* box(const QString& title, QWidget* parent, QVBoxLayout** column, bool centred = false);
QLabel* boldTitle(const QString& title, QWidget* parent, bool centred = false);
QWidget* divider(Qt::Orientation orientation, QWidget* parent);
// `glyph` of the icon font as an icon.
QIcon glyphIcon(ushort glyph, const QColor& colour, int size = 24);
// A drop-down that may shrink to `characters` of text (long items elide).
void shrinkable(QComboBox* combo, int characters);
// The toggle look: filled in the primary colour while selected.
QString toggleStyle();

}  // namespace brelo::kx965::style
