#pragma once
// The look the KX-709 pages share: the group colours and icons by their
// table names, the card colours by role, the factory-default orange and the
// glyph icons (drawn from the font, so they scale with it).
#include <functional>

#include <QColor>
#include <QString>

#include "feature/devices/kx709/device.h"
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
