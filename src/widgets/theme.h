#pragma once
// The application's one look: a dark scheme on a blue primary colour. Pages
// take colours, text sizes and spacing from here, never their own literals.
#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>

#include "common/message_kind.h"

class QApplication;
class QLineEdit;
class QWidget;

namespace brelo::theme {

// The colour scheme.
inline const QColor kPrimary{0x21, 0x96, 0xF3};
inline const QColor kOnPrimary{0x00, 0x00, 0x00};
inline const QColor kSecondary{0x64, 0xB5, 0xF6};
inline const QColor kOnSecondary{0x00, 0x00, 0x00};
inline const QColor kTertiary{0xBB, 0xDE, 0xFB};
inline const QColor kOnTertiary{0x00, 0x00, 0x00};
inline const QColor kError{0xCF, 0x66, 0x79};
inline const QColor kOnError{0x00, 0x00, 0x00};
inline const QColor kErrorContainer{0x5C, 0x2B, 0x2B};
inline const QColor kOnErrorContainer{0xFF, 0xDA, 0xD6};
inline const QColor kSurface{0x00, 0x00, 0x00};
inline const QColor kOnSurface{0xFF, 0xFF, 0xFF};
inline const QColor kOnSurfaceVariant{0xFF, 0xFF, 0xFF};
inline const QColor kPrimaryContainer{0x21, 0x21, 0x21};
inline const QColor kOnPrimaryContainer{0xFF, 0xFF, 0xFF};
// Container roles of their own hue, so that fills made from them stay apart
// from the secondary and tertiary colours and from each other.
inline const QColor kSecondaryContainer{0x00, 0x79, 0x6B};
inline const QColor kOnSecondaryContainer{0xE0, 0xF2, 0xF1};
inline const QColor kTertiaryContainer{0x7E, 0x57, 0xC2};
inline const QColor kOnTertiaryContainer{0xFF, 0xFF, 0xFF};
inline const QColor kSurfaceContainerHighest{0x36, 0x36, 0x36};
// Named colours the pages use beside the scheme.
inline const QColor kOnline{0x4C, 0xAF, 0x50};
inline const QColor kWarning{0xFF, 0x98, 0x00};
// Hues that single controls are given by name (a green badge, a red error
// mark, a light-green preview frame, a grey idle button, a field in error).
inline const QColor kGreen{0x4C, 0xAF, 0x50};
inline const QColor kLightGreen{0x8B, 0xC3, 0x4A};
inline const QColor kRed{0xF4, 0x43, 0x36};
inline const QColor kRedAccent{0xFF, 0x52, 0x52};
inline const QColor kLightBlueAccent{0x40, 0xC4, 0xFF};
inline const QColor kGreenAccent{0x69, 0xF0, 0xAE};
inline const QColor kGrey{0x9E, 0x9E, 0x9E};
inline const QColor kBlue{0x21, 0x96, 0xF3};
inline const QColor kOrange{0xFF, 0x98, 0x00};
inline const QColor kAmber{0xFF, 0xC1, 0x07};
inline const QColor kAmberAccent{0xFF, 0xD7, 0x40};
inline const QColor kYellow{0xFF, 0xEB, 0x3B};
inline const QColor kDeepOrange{0xFF, 0x57, 0x22};
inline const QColor kPink{0xE9, 0x1E, 0x63};
inline const QColor kPurple{0x9C, 0x27, 0xB0};
inline const QColor kIndigo{0x3F, 0x51, 0xB5};
inline const QColor kCyan{0x00, 0xBC, 0xD4};
inline const QColor kTeal{0x00, 0x96, 0x88};
inline const QColor kBrown{0x79, 0x55, 0x48};
// Greys by their shade beside kGrey (grey 500): lighter 200 to 400, darker 600 to 900.
// Grey 300 is also the grey a missing picture is shown on.
inline const QColor kGrey200{0xEE, 0xEE, 0xEE};
inline const QColor kGrey300{0xE0, 0xE0, 0xE0};
inline const QColor kGrey400{0xBD, 0xBD, 0xBD};
inline const QColor kGrey600{0x75, 0x75, 0x75};
inline const QColor kGrey700{0x61, 0x61, 0x61};
inline const QColor kGrey800{0x42, 0x42, 0x42};
inline const QColor kGrey900{0x21, 0x21, 0x21};
// A remote's power key: green when the set is on, red when it is off.
inline const QColor kPowerOn{0x2E, 0x7D, 0x32};
inline const QColor kPowerOff{0xD3, 0x2F, 0x2F};
// The remote pages' accent (blue 800) where a remote brings none of its own.
inline const QColor kRemoteAccent{0x15, 0x65, 0xC0};

// Text sizes (points).
inline constexpr int kTitleLarge = 18;
inline constexpr int kTitleMedium = 16;
inline constexpr int kTitleSmall = 14;
inline constexpr int kBodyLarge = 16;
inline constexpr int kBodyMedium = 14;
inline constexpr int kBodySmall = 12;
inline constexpr int kLabelLarge = 14;
inline constexpr int kLabelMedium = 12;
inline constexpr int kLabelSmall = 11;

// Spacing (logical pixels).
inline constexpr int kSpacingSmall = 8;
inline constexpr int kSpacing = 16;

// A font of the application's family at `points`.
// The system's text scale (its font resolution over 96 dpi) counts only
// within 0.85 to 1.3: every size in points goes through points(), which
// undoes the part beyond the range.
inline constexpr double kMinTextScale = 0.85;
inline constexpr double kMaxTextScale = 1.3;
// What a size is multiplied by under the system text scale `systemScale`.
double textScaleCompensation(double systemScale);
// The system text scale of the primary screen (1 without a screen).
double systemTextScale();
// `pt` with the compensation of the system text scale applyTheme found.
double points(double pt);

QFont font(int points, bool bold = false);
// `c` at `opacity` (0..1).
QColor withOpacity(QColor c, double opacity);

// The text colour at the strengths pages share, by what they are for.
// Secondary text (a menu's header line, a subtitle, a hint beside a value) and the marks drawn
// in its tone (a search lens, a drag handle): 70 %, as the style sheets write it (alpha 0xB3).
inline const QColor kSecondaryText{0xFF, 0xFF, 0xFF, 0xB3};
// Hint and caption text, and the glyphs beside it (a field's caption, a note under a control, a search glyph): 60 %.
inline const QColor kHintText = withOpacity(kOnSurface, 0.6);
// A disabled control's content (text, glyph) at this share of its colour.
inline constexpr double kDisabledContentOpacity = 0.38;
// A disabled control's text or glyph in the text colour.
inline const QColor kDisabledContent = withOpacity(kOnSurface, kDisabledContentOpacity);
// A faint divider or quiet outline (a rule between rows, the edge of a low-key card): 12 %.
inline const QColor kFaintLine = withOpacity(kOnSurface, 0.12);
// A disabled filled button's fill: 12 %.
inline const QColor kDisabledContainer = withOpacity(kOnSurface, 0.12);
// A disabled tonal button's fill: 8 %.
inline const QColor kDisabledTonalFill = withOpacity(kOnSurface, 0.08);
// A disabled outlined button's text and outline: 30 %.
inline const QColor kDisabledOutline = withOpacity(kOnSurface, 0.3);
// The empty part of a progress bar's track: the primary colour at 45 %, so an
// empty bar still shows on the black surface and on a card's grey.
inline const QColor kProgressTrack = withOpacity(kPrimary, 0.45);
// The handle of a thin scroll bar a list styles for itself: 60 %.
inline const QColor kScrollHandle = withOpacity(kOnSurface, 0.6);

// Contrast between two colours as the accessibility guidelines count it
// (1 to 21, from their relative luminance); alpha is ignored.
double contrastRatio(const QColor& a, const QColor& b);
// `over` (which may be translucent) laid on the opaque `under`.
QColor composited(const QColor& over, const QColor& under);
// The least contrast text a user must read keeps against what is behind it.
inline constexpr double kMinTextContrast = 4.5;
// The least contrast a mark that is not text keeps where the user must see
// it (the empty track of a progress bar).
inline constexpr double kMinMarkContrast = 3.0;
// `tint` (a translucent colour) where it shows on the opaque `background` at
// `least`; otherwise the same colour at the least opacity that does.
QColor tintShowingOn(const QColor& tint, const QColor& background, double least = kMinMarkContrast);
// `preferred` when it reads on `background` at kMinTextContrast, else `fallback`.
QColor readableOn(const QColor& preferred, const QColor& background, const QColor& fallback);
// The text colour that reads best on a filled control of `fill`: the
// on-primary colour or the on-surface one.
QColor textOn(const QColor& fill);
// `colour` where it reads on the opaque `background` at `least`; otherwise the
// nearest shade of its hue that does: mixed toward white on a dark
// background, toward black on a light one. Coloured text (a link, a green
// word on a green chip) keeps its hue and still reads.
QColor readableShade(const QColor& colour, const QColor& background, double least = kMinTextContrast);
// The accent a text button or link takes on `fill`: the primary colour where
// it reads there, else the first lighter blue of the scheme that does (the
// secondary, then the tertiary colour), else textOn(fill).
QColor accentTextOn(const QColor& fill);
// The least opacity, from `wanted` up, at which `text` laid over the opaque
// `background` still reads at kMinTextContrast (1 where nothing less does):
// a faded row or tile keeps its words legible.
double readableOpacity(const QColor& text, const QColor& background, double wanted);

// Marks a text field as showing an error: its outline takes the error colour
// until it is cleared.
void setFieldError(QWidget* field, bool error);

// A colour as a style sheet writes it.
QString cssColour(const QColor& c);
// The style sheet that gives a widget's text the colour `c`.
QString textColourSheet(const QColor& c);

// The scheme's roles as one value (the same on every call).
struct ColorScheme {
  QColor primary, onPrimary, secondary, onSecondary, tertiary, onTertiary;
  QColor error, onError, errorContainer, onErrorContainer;
  QColor surface, onSurface, onSurfaceVariant, primaryContainer, onPrimaryContainer;
  QColor secondaryContainer, onSecondaryContainer, tertiaryContainer, onTertiaryContainer, surfaceContainerHighest;
  bool operator==(const ColorScheme&) const = default;
};
const ColorScheme& colorScheme();

// A page message bar's fill and text: the plain bar for a neutral message,
// the primary colour for a success, the error colour for a failure.
struct MessageBarTheme {
  QColor background;
  QColor text;
};
MessageBarTheme messageBarTheme(MessageKind kind);

// The component themes the style sheet is built from.
struct AppBarTheme {
  QColor background;
  QColor iconColor;
  int titleSize = kTitleLarge;
  bool centerTitle = true;
};
struct PopupMenuTheme {
  QColor background;
  QColor text;
  QColor selected;  // the entry under the pointer or the keys: primary at 30 %
  QColor subtitle;  // an entry's second line: the text at 60 %
};
struct DropdownMenuTheme {
  QColor text;
  QColor menuBackground;
};
struct InputDecorationTheme {
  QColor label;          // on surface at 60 %
  QColor border;         // on surface at 50 %
  QColor focusedBorder;  // primary
  int borderRadius = 28;
  int labelGap = 10;
  int focusedWidth = 1;
  int paddingAcross = 42;
  int paddingDown = 20;
};
AppBarTheme appBarTheme();
PopupMenuTheme popupMenuTheme();
DropdownMenuTheme dropdownMenuTheme();
InputDecorationTheme inputDecorationTheme();

// The application style sheet, built from the component themes above.
QString styleSheet();

// The compact labelled field of the switch pages: the label always above,
// an underline while enabled, a faint primary outline when focused, no line
// when disabled.
struct GenericInputDecoration {
  QString label;
  QMargins contentPadding{8, 2, 8, 2};
  QColor enabledBorder;  // on surface, underline, top corners radius 4
  QColor focusedBorder;  // primary at 50 %, outline radius 2
  int enabledRadius = 4;
  int focusedRadius = 2;
  int disabledRadius = 4;
  int labelGap = 4;
  // The field's style sheet.
  QString fieldStyleSheet() const;
};
GenericInputDecoration getGenericInputDecoration(const QString& label);
// Decorates `field` and returns a small widget holding the label above it.
QWidget* decoratedField(const GenericInputDecoration& decoration, QLineEdit* field, QWidget* parent = nullptr);

// Installs the palette and style sheet on the application (once, at start).
void applyTheme(QApplication& app);

}  // namespace brelo::theme
