#include "feature/devices/kx7/editor/property_panel/colour_picker_state.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QImage>

#include "feature/devices/kx7/editor/property_panel/ui/colour_dialog.h"
#include "widgets/field_frame.h"
#include "support/test_support.h"

namespace brelo::kx7 {
namespace colour_picker_test {

namespace {

constexpr int kRed = 4;  // the red preset
constexpr int kTransparentPreset = 0;

TEST(ColourFunctions, HexDisplayAlphaRoundingAndTheHexcone) {
  EXPECT_EQ(hexForDisplay(0x00123456), "");
  EXPECT_EQ(hexForDisplay(0xFF00FF80), "00FF80");
  EXPECT_EQ(hexForDisplay(0x80FF8000), "80FF8000");
  EXPECT_EQ(hexForDisplay(0x0AFF8000), "0AFF8000");
  EXPECT_EQ(colorWithAlpha(0xFF123456, 0.5), 0x80123456u);  // 127.5 rounds up
  EXPECT_EQ(colorWithAlpha(0x00123456, 2), 0xFF123456u);
  EXPECT_EQ(colorWithAlpha(0xFF123456, -1), 0x00123456u);
  EXPECT_EQ(opaqueRgbForHsv(0x00000000), 0xFF2196F3u);
  EXPECT_EQ(opaqueRgbForHsv(0x40102030), 0xFF102030u);
  for (Argb c : {0xFF000000u, 0xFFFFFFFFu, 0xFF2196F3u, 0xFFF44336u, 0xFF795548u, 0xFF9E9E9Eu, 0xFF00FF80u})
    EXPECT_EQ(hsvToRgb(rgbToHsv(c)), c) << std::hex << c;
  EXPECT_EQ(rgbToHsv(0xFF9E9E9E).hue, 0);
  EXPECT_NEAR(rgbToHsv(0xFF2196F3).hue, 207, 0.5);
}

TEST(ColourPicker, OpeningOnTransparentShowsBlueThumbsAndTheTransparentSwatch) {
  ColourPickerState s(0x00000000);
  EXPECT_EQ(s.hexText(), "");
  EXPECT_TRUE(s.presetMarked(kTransparentPreset));
  EXPECT_EQ(s.hint(), "Drag below to pick a color, or keep Transparent.");
  EXPECT_EQ(s.opacityText(), "0%");
  EXPECT_NEAR(s.hsv().hue, 207, 0.5);
  // A drag in the plane makes it opaque at the dragged saturation and value.
  s.svPan(130, 40);
  EXPECT_EQ(s.selected() >> 24, 0xFFu);
  EXPECT_DOUBLE_EQ(s.hsv().saturation, 0.5);
  EXPECT_DOUBLE_EQ(s.hsv().value, 0.75);
  EXPECT_EQ(s.opacityText(), "100%");
}

TEST(ColourPicker, OpacityToZeroAndBackKeepsTheColour) {
  ColourPickerState s(0xFF4CAF50);
  const Hsv green = s.hsv();
  s.applyAlpha(0);
  EXPECT_EQ(s.selected(), 0x00000000u);
  EXPECT_EQ(s.hexText(), "");
  s.applyAlpha(0.5);
  EXPECT_EQ(s.hsv(), green);
  EXPECT_EQ(s.selected(), 0x804CAF50u);
  EXPECT_EQ(s.hexText(), "804CAF50");
}

TEST(ColourPicker, DragsOutsideThePlaneAndBarStopAtTheEdges) {
  ColourPickerState s(0xFFF44336);
  s.svPan(-50, 500);
  EXPECT_EQ(s.hsv().saturation, 0);
  EXPECT_EQ(s.hsv().value, 0);
  s.huePan(9999);
  EXPECT_EQ(s.hsv().hue, 360);
  s.huePan(-3);
  EXPECT_EQ(s.hsv().hue, 0);
}

TEST(ColourPicker, PartialAlphaPresetsAndSixDigits) {
  ColourPickerState s(0x80FF0000);
  EXPECT_EQ(s.hexText(), "80FF0000");
  EXPECT_EQ(s.opacityText(), "50%");
  for (int i = 0; i < int(ColourPickerState::kPresets.size()); ++i) EXPECT_FALSE(s.presetMarked(i)) << i;
  s.tapPreset(kRed);
  EXPECT_TRUE(s.presetMarked(kRed));
  EXPECT_EQ(s.hexText(), "F44336");
  EXPECT_EQ(s.opacityText(), "100%");
  ColourPickerState t(0x80FF0000);
  t.typeHex("00FF00");  // six digits are always opaque
  EXPECT_EQ(t.selected(), 0xFF00FF00u);
  EXPECT_EQ(t.opacityText(), "100%");
}

TEST(ColourPicker, HexTextThatIsNoColourChangesNothingAndStaysAsTyped) {
  struct Case {
    const char* typed;
    const char* kept;
  } cases[] = {{"", ""},          {"F", "F"},           {"FF88", "FF88"},   {"FF880", "FF880"},
               {"FF8800A", "FF8800A"}, {"GG00", "00"},  {"#12 34", "1234"}, {"FF8800AA11", "FF8800AA"}};
  for (const auto& c : cases) {
    ColourPickerState s(0xFF123456);
    s.typeHex(c.typed);
    if (QString(c.kept).size() == 8) {
      EXPECT_EQ(s.selected(), 0xFF8800AAu) << c.typed;  // cut to 8: a whole colour
      continue;
    }
    EXPECT_EQ(s.selected(), 0xFF123456u) << c.typed;
    EXPECT_EQ(s.hexText(), c.kept) << c.typed;
  }
  // Whole colours come back in the display form.
  ColourPickerState s(0xFF123456);
  s.typeHex("ff8800");
  EXPECT_EQ(s.hexText(), "FF8800");
  s.typeHex("FF00FF80");
  EXPECT_EQ(s.hexText(), "00FF80");
  s.typeHex("00ABCDEF");
  EXPECT_EQ(s.hexText(), "");
  EXPECT_EQ(s.selected(), 0x00ABCDEFu);  // transparent, RGB kept
}

// The hex field is the panel's dense outlined field: its label on the
// outline and the "#" inside it, before the digits.
TEST(ColourDialog, TheHexFieldCarriesItsLabelAndHashInsideTheOutline) {
  auto* dialog = ColourPickerDialog::pick(nullptr, 0xFF123456, [](Argb) {});
  QPointer<ColourPickerDialog> guard(dialog);
  auto* frame = qobject_cast<FieldFrame*>(dialog->hexField()->parentWidget());
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->fieldStyle(), theme::FieldStyle::outlinedDense);
  EXPECT_EQ(frame->label(), QString::fromUtf8(colour_picker_text::kHexLabel));
  EXPECT_EQ(frame->prefix(), "#");
  EXPECT_EQ(dialog->hexField()->text(), "123456") << "the text holds the digits alone";
  for (QLabel* l : dialog->findChildren<QLabel*>())
    EXPECT_NE(l->text(), QString::fromUtf8(colour_picker_text::kHexLabel)) << "no caption above the field";
  dialog->reject();
  EXPECT_TRUE(brelo::test::waitUntil([&] { return !guard; }));
}

TEST(ColourDialog, OkGivesTheColourAndCancelGivesNothing) {
  std::optional<Argb> picked;
  auto* dialog = ColourPickerDialog::pick(nullptr, 0x80FF0000, [&](Argb c) { picked = c; });
  QPointer<ColourPickerDialog> guard(dialog);
  EXPECT_EQ(dialog->hexField()->text(), "80FF0000");
  EXPECT_EQ(dialog->opacityLabel()->text(), "50%");
  QTest::mouseClick(dialog->presetSwatch(kRed), Qt::LeftButton);
  EXPECT_EQ(dialog->hexField()->text(), "F44336");
  EXPECT_EQ(dialog->opacitySlider()->value(), ColourPickerDialog::kSliderSteps);
  dialog->hexField()->setFocus();
  dialog->hexField()->selectAll();
  QTest::keyClicks(dialog->hexField(), "00ff0x0");
  EXPECT_EQ(dialog->hexField()->text(), "00FF00");  // the x was dropped, the digits read as a colour
  QTest::mouseClick(dialog->findChild<QPushButton*>("OK"), Qt::LeftButton);
  EXPECT_EQ(picked, 0xFF00FF00u);
  EXPECT_TRUE(brelo::test::waitUntil([&] { return !guard; }));

  picked.reset();
  dialog = ColourPickerDialog::pick(nullptr, 0xFF123456, [&](Argb c) { picked = c; });
  guard = dialog;
  QTest::mouseClick(dialog->findChild<QWidget*>("colourPlane"), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_NE(dialog->state().selected(), 0xFF123456u);
  QTest::mouseClick(dialog->findChild<QPushButton*>("Cancel"), Qt::LeftButton);
  EXPECT_FALSE(picked);
  EXPECT_TRUE(brelo::test::waitUntil([&] { return !guard; }));
}

TEST(ColourDialog, TheTransparentSwatchEmptiesTheHexAndShowsTheHint) {
  ColourPickerDialog dialog(0xFF2196F3);
  QTest::mouseClick(dialog.presetSwatch(kTransparentPreset), Qt::LeftButton);
  EXPECT_EQ(dialog.hexField()->text(), "");
  EXPECT_EQ(dialog.hintLabel()->text(), "Drag below to pick a color, or keep Transparent.");
  EXPECT_EQ(dialog.opacityLabel()->text(), "0%");
  dialog.opacitySlider()->setValue(ColourPickerDialog::kSliderSteps / 4);
  EXPECT_EQ(dialog.state().selected(), 0x402196F3u);  // back at the last hue, a quarter opaque
}

// The widget drawn on black: nothing but its own painting shows light.
QImage onBlack(QWidget* w) {
  QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

bool nearWhite(const QImage& image, int x, int y) {
  if (!image.rect().contains(x, y)) return false;
  const QColor c = image.pixelColor(x, y);
  return c.red() >= 200 && c.green() >= 200 && c.blue() >= 200;
}

// The plane's ring (radius 8) is drawn whole with its centre on any corner
// of the plane: its white stroke shows 8 px out in all four directions.
TEST(ColourDialog, ThePlaneThumbIsDrawnWholeAtEachCorner) {
  ColourPickerDialog dialog(0xFF2196F3);
  const double w = ColourPickerState::kPlaneWidth;
  const double h = ColourPickerState::kPlaneHeight;
  for (const QPointF corner : {QPointF(0, 0), QPointF(w, 0), QPointF(0, h), QPointF(w, h)}) {
    SCOPED_TRACE(testing::Message() << "corner " << corner.x() << "," << corner.y());
    dialog.state().svPan(corner.x(), corner.y());
    dialog.refresh();
    const QImage image = onBlack(dialog.findChild<QWidget*>(QStringLiteral("colourPlane")));
    const int cx = ColourPickerDialog::kThumbRoom + int(corner.x());
    const int cy = ColourPickerDialog::kThumbRoom + int(corner.y());
    // Pixel cx - 8 spans 7..8 px left of the centre, pixel cx + 7 spans 7..8 px right.
    EXPECT_TRUE(nearWhite(image, cx - 8, cy)) << "left";
    EXPECT_TRUE(nearWhite(image, cx + 7, cy)) << "right";
    EXPECT_TRUE(nearWhite(image, cx, cy - 8)) << "top";
    EXPECT_TRUE(nearWhite(image, cx, cy + 7)) << "bottom";
  }
}

// The hue thumb, a white line 3 wide inside a dark one 5 wide, is whole at
// both ends of the bar: its white core and both dark edges lie inside.
TEST(ColourDialog, TheHueThumbIsDrawnWholeAtBothEnds) {
  ColourPickerDialog dialog(0xFF2196F3);
  for (const double x : {0.0, ColourPickerState::kHueBarWidth}) {
    SCOPED_TRACE(testing::Message() << "bar x " << x);
    dialog.state().huePan(x);
    dialog.refresh();
    const QImage image = onBlack(dialog.findChild<QWidget*>(QStringLiteral("hueBar")));
    const int y = image.height() / 2;
    int first = -1, last = -1;
    for (int px = 0; px < image.width(); ++px)
      if (nearWhite(image, px, y)) {
        if (first < 0) first = px;
        last = px;
      }
    ASSERT_GE(first, 0) << "no white line";
    EXPECT_GE(last - first + 1, 2);
    // The dark edge (1 px each side beyond the white) stays in the picture.
    EXPECT_GE(first, 2);
    EXPECT_LE(last, image.width() - 3);
    const int centre = ColourPickerDialog::kThumbRoom + int(x);
    EXPECT_LE(std::abs((first + last + 1) / 2 - centre), 1);
  }
}

}  // namespace
}  // namespace colour_picker_test
}  // namespace brelo::kx7
