#pragma once
// The router pages' small shared look: glyph buttons and role colours.
#include <QColor>
#include <QString>

#include "widgets/theme.h"

class QToolButton;
class QWidget;

namespace brelo::kx325::style {

inline const QColor kInputColour = theme::kWarning;
inline const QColor kOutputColour = theme::kPrimary;
inline const QColor kFavouriteColour{0xFF, 0xC1, 0x07};
inline const QColor kGrey{0x9E, 0x9E, 0x9E};

inline constexpr const char* kLinkOffGlyph = "\u2298";
inline constexpr const char* kSelectAllGlyph = "\u2611";
inline constexpr const char* kMenuGlyph = "\u22EE";
inline constexpr const char* kStarGlyph = "\u2605";
inline constexpr const char* kArrowRight = "\u21D2";
inline constexpr const char* kArrowLeft = "\u21D0";
inline constexpr const char* kInputGlyph = "\u21E5";  // arrow into a bar
inline constexpr const char* kTvGlyph = "\u25AD";
inline constexpr const char* kPoeGlyph = "\u2699";
inline constexpr const char* kNotesGlyph = "\u2630";
inline constexpr const char* kInfoGlyph = "\u2139";

QToolButton* glyphButton(const char* glyph, const QColor& colour, const QString& tip, QWidget* parent);

}  // namespace brelo::kx325::style
