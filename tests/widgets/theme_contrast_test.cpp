// Text the user must read stands out from what is behind it: the theme's
// contrast rules, the text roles the pages share, and the looks built on them
// (a disabled drop-down, a field that shows an error).
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "support/theme_applied.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"

namespace brelo {
namespace theme_contrast_test {

QImage drawn(QWidget& host) {
  if (host.layout()) host.layout()->activate();
  QImage image(host.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  host.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

int brightestGrey(const QImage& image, const QRect& box) {
  int most = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) most = std::max(most, qGray(image.pixel(x, y)));
  return most;
}

bool nearColour(QColor a, QColor b, int tol) {
  return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
         std::abs(a.blue() - b.blue()) <= tol;
}

TEST(ThemeContrast, RatiosFollowTheRelativeLuminanceOfBothColours) {
  struct Case {
    QColor a, b;
    double ratio;
  };
  for (const Case& c : {Case{Qt::white, Qt::black, 21.0}, Case{Qt::black, Qt::white, 21.0},
                        Case{theme::kPrimary, Qt::black, 6.72}, Case{Qt::white, theme::kPrimary, 3.12},
                        Case{Qt::white, theme::kGrey, 2.68}, Case{theme::kPrimary, theme::kTertiaryContainer, 1.67},
                        Case{theme::kGrey, theme::kGrey, 1.0}}) {
    SCOPED_TRACE(c.a.name().toStdString() + " on " + c.b.name().toStdString());
    EXPECT_NEAR(theme::contrastRatio(c.a, c.b), c.ratio, 0.01);
  }
  // A translucent colour counts as laid on what is behind it.
  EXPECT_EQ(theme::composited(theme::withOpacity(theme::kPrimary, 0.3), theme::kPrimaryContainer).name(),
            QStringLiteral("#214460"));
  EXPECT_EQ(theme::composited(theme::kPrimary, theme::kPrimaryContainer), theme::kPrimary);
}

TEST(ThemeContrast, APreferredColourIsKeptOnlyWhereItReads) {
  const QColor band(0x2D, 0x54, 0x72);     // an opened list's selection band
  const QColor rokuAccent(0x6C, 0x2B, 0xD9);
  struct Case {
    const char* what;
    QColor preferred, background, expected;
  };
  for (const Case& c : {Case{"blue text on the list", theme::kPrimary, theme::kPrimaryContainer, theme::kPrimary},
                        Case{"blue text on the blue band", theme::kPrimary, band, theme::kOnSurface},
                        Case{"a blue link on the purple lane", theme::kPrimary, theme::kTertiaryContainer, theme::kOnSurface},
                        Case{"on-primary on the primary", theme::kOnPrimary, theme::kPrimary, theme::kOnPrimary},
                        Case{"on-primary on a dark accent", theme::kOnPrimary, rokuAccent, theme::kOnSurface}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(theme::readableOn(c.preferred, c.background, theme::kOnSurface), c.expected);
  }
}

// Filled controls that carry a name (preset buttons, keys): whatever fill a
// page gives, the text chosen for it reads.
TEST(ThemeContrast, TheTextOnAFilledControlReads) {
  for (const QColor& fill : {theme::kPrimary, theme::kGrey, theme::kGrey700, theme::kGrey400, theme::kRed,
                             theme::kTertiaryContainer, theme::kSecondaryContainer, theme::kSurfaceContainerHighest,
                             theme::kAmber, theme::kRemoteAccent, QColor(0x6C, 0x2B, 0xD9)}) {
    SCOPED_TRACE(fill.name().toStdString());
    EXPECT_GE(theme::contrastRatio(theme::textOn(fill), fill), theme::kMinTextContrast);
  }
  EXPECT_EQ(theme::textOn(theme::kPrimary), theme::kOnPrimary);
  EXPECT_EQ(theme::textOn(theme::kGrey), theme::kOnPrimary) << "the light grey takes dark text";
  EXPECT_EQ(theme::textOn(theme::kGrey700), theme::kOnSurface);
}

// Coloured text keeps its hue and reads: kept where it already does, else
// lightened on a dark background and darkened on a light one, no further than
// it needs.
TEST(ThemeContrast, AReadableShadeKeepsTheHueAndGoesNoFurtherThanNeeded) {
  const QColor lightGreen(0xC8, 0xE6, 0xC9);
  struct Case {
    const char* what;
    QColor colour, background;
    bool lighter;  // the shade is lighter than the colour (else darker or the same)
  };
  for (const Case& c : {Case{"a red row in a dialog", theme::kRed, theme::kPrimaryContainer, true},
                        Case{"a green word on a light green chip", theme::kGreen, lightGreen, false},
                        Case{"a blue link on the sheet", theme::kPrimary, theme::kSurfaceContainerHighest, true},
                        Case{"a dark blue number on a dark tint", QColor(0x19, 0x76, 0xD2), QColor(0x33, 0x4C, 0x52),
                             true}}) {
    SCOPED_TRACE(c.what);
    const QColor shade = theme::readableShade(c.colour, c.background);
    const double ratio = theme::contrastRatio(shade, c.background);
    EXPECT_GE(ratio, theme::kMinTextContrast);
    EXPECT_LT(ratio, theme::kMinTextContrast + 0.1) << "no further than needed";
    EXPECT_NEAR(shade.toHsl().hslHue(), c.colour.toHsl().hslHue(), 3);
    EXPECT_EQ(shade.lightnessF() > c.colour.lightnessF(), c.lighter);
  }
  // Already readable: unchanged.
  EXPECT_EQ(theme::readableShade(theme::kPrimary, theme::kSurface), theme::kPrimary);
  EXPECT_EQ(theme::readableShade(theme::kGreen, theme::kPrimaryContainer), theme::kGreen);
}

// A faint tint is kept where it shows; else it gets the least opacity that does.
TEST(ThemeContrast, ATintShowsOnItsBackground) {
  const QColor faint = theme::withOpacity(theme::kTeal, 0.18);
  const QColor shown = theme::tintShowingOn(faint, theme::kSurface);
  EXPECT_EQ(shown.rgb(), theme::kTeal.rgb());
  EXPECT_GT(shown.alphaF(), faint.alphaF());
  const double ratio = theme::contrastRatio(theme::composited(shown, theme::kSurface), theme::kSurface);
  EXPECT_GE(ratio, theme::kMinMarkContrast);
  EXPECT_LT(ratio, theme::kMinMarkContrast + 0.1);
  const QColor strong = theme::withOpacity(theme::kPrimary, 0.8);
  EXPECT_EQ(theme::tintShowingOn(strong, theme::kSurface), strong);
}

// A text button or link on a fill takes the primary colour where it reads
// there, else the scheme's next lighter blue that does, else plain text.
TEST(ThemeContrast, AnAccentOnAFillIsTheFirstBlueThatReads) {
  const QColor blueAccent(0x15, 0x65, 0xC0);
  struct Case {
    const char* what;
    QColor fill, expected;
  };
  for (const Case& c : {Case{"the window", theme::kSurface, theme::kPrimary},
                        Case{"a dialog", theme::kPrimaryContainer, theme::kPrimary},
                        Case{"a banner on the highest container", theme::kSurfaceContainerHighest, theme::kSecondary},
                        Case{"dark grey", theme::kGrey800, theme::kSecondary},
                        Case{"a blue accent", blueAccent, theme::kOnSurface},
                        Case{"light grey", theme::kGrey200, theme::kOnPrimary}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(theme::accentTextOn(c.fill), c.expected);
    EXPECT_GE(theme::contrastRatio(theme::accentTextOn(c.fill), c.fill), theme::kMinTextContrast);
  }
}

// A faded row keeps its words legible: the fade stops at the least opacity
// at which the text still reads, counting the drawing's rounding against it.
TEST(ThemeContrast, AFadedTextStopsWhereItStillReads) {
  const QColor grey(0x80, 0x80, 0x80);
  struct Case {
    const char* what;
    QColor text, background;
    double wanted;
  };
  for (const Case& c : {Case{"white on the rail, faded to 45 %", theme::kOnSurface, theme::kPrimaryContainer, 0.45},
                        Case{"white on black, faded to 45 %", theme::kOnSurface, theme::kSurface, 0.45},
                        Case{"white on black, faded to 60 %", theme::kOnSurface, theme::kSurface, 0.6},
                        Case{"secondary text on the rail", theme::kSecondaryText, theme::kPrimaryContainer, 0.45}}) {
    SCOPED_TRACE(c.what);
    const double opacity = theme::readableOpacity(c.text, c.background, c.wanted);
    EXPECT_GE(opacity, c.wanted);
    EXPECT_LT(opacity, 1.0);
    const auto reads = [&](double a) {
      const QColor mixed = theme::composited(theme::withOpacity(c.text, c.text.alphaF() * a), c.background);
      // One step of rounding toward the background.
      const QColor worst(mixed.red() - 1, mixed.green() - 1, mixed.blue() - 1);
      return theme::contrastRatio(worst, c.background) >= theme::kMinTextContrast;
    };
    EXPECT_TRUE(reads(opacity)) << opacity;
    if (opacity > c.wanted) EXPECT_FALSE(reads(opacity - 0.01)) << "no fainter than it must be: " << opacity;
  }
  EXPECT_DOUBLE_EQ(theme::readableOpacity(theme::kOnSurface, theme::kSurface, 0.6), 0.6) << "already reads";
  EXPECT_DOUBLE_EQ(theme::readableOpacity(grey, grey, 0.45), 1.0) << "never reads: drawn in full";
}

// The text roles that pages share, each on what the theme puts behind it.
TEST(ThemeContrast, TheSharedTextRolesReadOnTheirSurfaces) {
  const theme::ColorScheme& s = theme::colorScheme();
  const theme::PopupMenuTheme menu = theme::popupMenuTheme();
  const theme::DropdownMenuTheme drop = theme::dropdownMenuTheme();
  struct Case {
    const char* what;
    QColor text, background;
  };
  QList<Case> cases{{"menu entry", menu.text, menu.background},
                    {"menu entry under the pointer", menu.text, theme::composited(menu.selected, menu.background)},
                    {"menu entry's second line", menu.subtitle, menu.background},
                    {"drop-down list entry", drop.text, drop.menuBackground},
                    {"hint on the window", theme::kHintText, s.surface},
                    {"hint in a dialog", theme::kHintText, s.primaryContainer},
                    {"secondary text in a dialog", theme::kSecondaryText, s.primaryContainer},
                    {"error text on the window", s.error, s.surface},
                    {"filled button", s.onPrimary, s.primary},
                    {"text button", s.primary, s.primaryContainer}};
  for (const MessageKind kind : {MessageKind::success, MessageKind::failure, MessageKind::neutral}) {
    const theme::MessageBarTheme bar = theme::messageBarTheme(kind);
    cases.append({"message bar", bar.text, bar.background});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QColor text = theme::composited(c.text, c.background);
    EXPECT_GE(theme::contrastRatio(text, c.background), theme::kMinTextContrast);
  }
}

// A disabled drop-down greys its value as a disabled button greys its label.
TEST(DisabledDropDown, ItsValueFadesToTheDisabledTextColour) {
  const test::ThemeApplied themed;
  QWidget host;
  host.setStyleSheet(QStringLiteral("QWidget { background: black; }"));
  auto* layout = new QVBoxLayout(&host);
  auto* combo = new QComboBox(&host);
  combo->addItems({QStringLiteral("WWWW Busy"), QStringLiteral("WWWW Idle")});
  layout->addWidget(combo);
  host.resize(240, 60);
  host.show();
  QCoreApplication::processEvents();
  // Inside the outline, clear of the arrow.
  const QRect text = combo->geometry().adjusted(8, 6, -32, -6);
  EXPECT_GT(brightestGrey(drawn(host), text), 240) << "an enabled value is drawn in full";
  combo->setEnabled(false);
  QCoreApplication::processEvents();
  EXPECT_NEAR(brightestGrey(drawn(host), text), qRound(255 * theme::kDisabledContentOpacity), 24);
}

// A field whose error shows draws its outline in the error colour, focused or
// not, and gets its usual outline back once the error is cleared.
TEST(FieldError, TheOutlineTakesTheErrorColourUntilCleared) {
  const test::ThemeApplied themed;
  QWidget host;
  host.setStyleSheet(QStringLiteral("QWidget { background: black; }"));
  auto* layout = new QVBoxLayout(&host);
  auto* field = new QLineEdit(&host);
  field->setText(QStringLiteral("secret"));
  layout->addWidget(field);
  host.resize(300, 90);
  host.show();
  QCoreApplication::processEvents();
  // The middle of the outline's top edge.
  const auto topEdge = [&] {
    const QImage image = drawn(host);
    const QRect g = field->geometry();
    for (int y = g.top(); y < g.top() + 4; ++y)
      if (qGray(image.pixel(g.center().x(), y)) > 40) return image.pixelColor(g.center().x(), y);
    return QColor(Qt::black);
  };
  const QColor error = theme::colorScheme().error;
  EXPECT_FALSE(nearColour(topEdge(), error, 24));
  theme::setFieldError(field, true);
  EXPECT_TRUE(nearColour(topEdge(), error, 24)) << topEdge().name().toStdString();
  field->setFocus();
  QCoreApplication::processEvents();
  EXPECT_TRUE(nearColour(topEdge(), error, 24)) << "focus keeps the error outline: " << topEdge().name().toStdString();
  theme::setFieldError(field, false);
  EXPECT_FALSE(nearColour(topEdge(), error, 24));

  // A field in the application's frame: the frame shows the error.
  auto* framed = new QLineEdit;
  auto* frame = new FieldFrame(theme::FieldStyle::outlined, QStringLiteral("Password"), framed);
  layout->addWidget(frame);
  theme::setFieldError(framed, true);
  EXPECT_TRUE(frame->hasError());
  theme::setFieldError(framed, false);
  EXPECT_FALSE(frame->hasError());
}

}  // namespace theme_contrast_test
}  // namespace brelo
