#pragma once
// The theme's looks for the controls pages share beside the style sheet: the
// text-field styles, the on/off switch and the shadows drawn outside a
// control. Colours come from the scheme in theme.h.
#include <QColor>
#include <QIcon>
#include <QMargins>
#include <QPointF>
#include <QSize>

#include "widgets/theme.h"

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace brelo::theme {

// The outline of an outlined button and of other bordered controls: the
// text colour at half strength.
inline const QColor kOutline{0xFF, 0xFF, 0xFF, 0x80};

// The field styles pages ask for.
enum class FieldStyle {
  // The application's field: rounded outline, the label resting inside the
  // field and floating onto the outline when the field is focused or filled.
  outlined,
  // The same outline with small corners and little padding, for a field in a
  // row of controls.
  outlinedDense,
  // The compact labelled field of the switch pages: the label always above,
  // an underline while enabled, a faint outline when focused.
  compact,
  // A line under the text and no box; the label rests on the text line and
  // floats above it once the field has focus or content.
  underlined,
};

struct FieldLook {
  int borderRadius = 28;
  QMargins padding{42, 20, 42, 20};  // around the text, inside the outline
  int labelGap = 10;                 // room each side of the floating label in the outline
  bool floatingLabel = true;         // else the label stands above the field
  bool underline = false;            // enabled border: only a bottom line
  int borderWidth = 1;
  int focusedWidth = 1;
  int focusedRadius = 28;
  int restingLabelPoints = 14;  // the label inside an empty field
  int floatingLabelPoints = 12;
  QColor label;          // on surface at 60 %
  QColor border;         // enabled
  QColor focusedBorder;  // focused (also the floating label's colour then)
  QColor errorBorder;
  QColor disabledBorder;  // transparent for no line
};
FieldLook fieldLook(FieldStyle style);

// The on/off switch: a rounded track with a round thumb, the track in the
// accent when on.
struct SwitchLook {
  QSize track{52, 32};
  int onThumb = 24;   // diameter
  int offThumb = 16;  // diameter
  int outlineWidth = 2;
  int stateLayer = 40;  // the halo around the thumb while hovered or focused
  int labelGap = 10;    // between the track and a text beside it
  QColor trackOn;       // the accent
  QColor thumbOn;
  QColor trackOff;
  QColor outlineOff;
  QColor thumbOff;
  double disabledOpacity = 0.38;
};
SwitchLook switchLook();

// A shadow or glow around a shape: offset, blur radius (the toolkit's
// measure: the Gaussian's sigma is blur × 0.57735 + 0.5) and spread (the
// shape grown by it before blurring).
struct BoxShadow {
  QColor color;
  double blurRadius = 0;
  double spreadRadius = 0;
  QPointF offset;
};
// The Gaussian's sigma for a blur radius.
double shadowSigma(double blurRadius);
// How far the shadow can reach outside the shape, every side.
double shadowExtent(const BoxShadow& shadow);
// The glow of a selected control-panel button: amber 400 at 60 %, blur 8, spread 1.
BoxShadow selectedButtonGlow();

// Surface roles beside the scheme's: the container one step below the
// highest, and the faint outline of tiles and canvases.
inline const QColor kSurfaceContainerHigh{0x2B, 0x2B, 0x2B};
inline const QColor kOutlineVariant{0xFF, 0xFF, 0xFF, 0x4D};
// A translucent dark grey panel laid over a page (a thin grey border, round
// corners), such as the input chips' panel of a routing page.
inline const QColor kTranslucentPanel{0x30, 0x30, 0x30, 0x99};
inline constexpr int kTranslucentPanelRadius = 12;
// The outline of a card in a grid of cards (dark grey on the dark surface).
inline const QColor kCardOutline{0x42, 0x42, 0x42};

// A borderless text field: the text reads as text on its row, without the
// application's outlined field around it (a preset's name in its row).
inline constexpr const char* kBorderlessFieldSheet = "QLineEdit { background: transparent; border: none; padding: 2px; }";

// An icon in front of a field's text: the field's own room before the text
// (the pill's wide padding) gives way, so the text follows the icon at
// kLeadingIconGap instead of past the padding.
inline constexpr int kLeadingIconGap = 16;
void addLeadingIcon(QLineEdit* field, const QIcon& icon);
// The side of the icons inside a text field (the one in front of its text
// and the clear button at its end): as tall as the text's capitals in a
// field of the usual height, smaller in a dense one (a dense or compact
// frame, or a bare field lower than kDenseFieldHeight).
inline constexpr int kFieldIconSize = 20;
inline constexpr int kDenseFieldIconSize = 16;
inline constexpr int kDenseFieldHeight = 34;
int fieldIconSize(const QWidget* field);

// The room between a button's icon and its text. The toolkit leaves about
// 2 px, against which a glyph that fills its box touches the text: the icon
// carries the rest of the gap on its trailing side.
inline constexpr int kIconTextGap = 8;
// Gives `button` `icon` at `size` square, followed by the gap.
void setButtonIcon(QAbstractButton* button, const QIcon& icon, int size);
// The size of a glyph in front of a button's label: as tall as the label's
// capitals and more, so that it reads as a mark of its own.
inline constexpr int kButtonGlyphSize = 20;
// Gives `button` the icon font's `glyph` at `size`, in the colour of the
// button's own text whatever its look (filled, outlined, a text button) and
// state (a disabled button's glyph fades with its label), followed by the gap.
void setButtonGlyph(QAbstractButton* button, ushort glyph, int size = kButtonGlyphSize);

// A text button standing on `fill` (a banner, a tinted row) rather than on
// the page: while enabled its label takes accentTextOn(fill), so that it
// reads there; disabled, it greys as every text button does.
void setTextButtonBackdrop(QAbstractButton* button, const QColor& fill);

// The corners of a card (widgets/card_frame.h), filled with
// kSurfaceContainerHigh and outlined with kCardOutline.
inline constexpr int kCardRadius = 12;

}  // namespace brelo::theme
