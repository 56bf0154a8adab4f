// The theme's shared controls: the on/off switch, the field styles with
// their floating label, and shadows drawn outside the control.
#include <QAbstractAnimation>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

#include <gtest/gtest.h>

#include "feature/devices/kx7/components/ui/button_surface.h"
#include "widgets/box_shadow.h"
#include "widgets/field_frame.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "widgets/toggle_switch.h"
#include "support/test_support.h"
#include "support/theme_applied.h"

namespace brelo {
namespace {

QImage grab(QWidget& w) {
  if (w.layout()) w.layout()->activate();
  QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

bool near(QColor a, QColor b, int tol = 16) {
  return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
         std::abs(a.blue() - b.blue()) <= tol;
}

TEST(ToggleSwitch, DrawsTrackAndThumbOnInTheAccentAndOffToTheLeft) {
  ToggleSwitch sw;
  sw.resize(sw.sizeHint());
  const theme::SwitchLook look = theme::switchLook();
  EXPECT_EQ(sw.trackRect().size(), look.track);
  const QRect track = sw.trackRect();
  const QPoint left(track.left() + track.height() / 2, track.center().y());
  const QPoint right(track.right() - track.height() / 2, track.center().y());
  const QPoint between(track.center().x(), track.center().y());

  QImage off = grab(sw);
  EXPECT_TRUE(near(off.pixelColor(between), look.trackOff)) << off.pixelColor(between).name().toStdString();
  EXPECT_FALSE(near(off.pixelColor(left), look.trackOff));  // the small thumb
  EXPECT_TRUE(near(off.pixelColor(right), look.trackOff));

  sw.setChecked(true);
  QImage on = grab(sw);
  EXPECT_TRUE(near(on.pixelColor(left), theme::kPrimary)) << on.pixelColor(left).name().toStdString();
  EXPECT_TRUE(near(on.pixelColor(right), look.thumbOn)) << on.pixelColor(right).name().toStdString();
  EXPECT_TRUE(near(on.pixelColor(between), look.thumbOn));  // the larger thumb

  sw.setAccent(QColor(0xE9, 0x1E, 0x63));
  EXPECT_TRUE(near(grab(sw).pixelColor(left), QColor(0xE9, 0x1E, 0x63)));
}

TEST(ToggleSwitch, TogglesByClickAndSpaceAndSpeaksAsACheckBox) {
  ToggleSwitch sw(QStringLiteral("Polling"));
  sw.resize(sw.sizeHint());
  sw.show();
  QSignalSpy toggled(&sw, &QAbstractButton::toggled);
  // Anywhere on the control, not only on an indicator.
  QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(sw.width() - 3, sw.height() / 2));
  EXPECT_TRUE(sw.isChecked());
  sw.setFocus();
  QTest::keyClick(&sw, Qt::Key_Space);
  EXPECT_FALSE(sw.isChecked());
  EXPECT_EQ(toggled.count(), 2);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&sw);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::CheckBox);
  EXPECT_EQ(a->text(QAccessible::Name), "Polling");
  sw.setEnabled(false);
  QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(5, sw.height() / 2));
  EXPECT_FALSE(sw.isChecked());
}

TEST(FieldFrame, TheLabelRestsInsideAnEmptyFieldAndFloatsOntoTheOutline) {
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* other = new QLineEdit(&window);
  column->addWidget(other);
  auto* edit = new QLineEdit;
  edit->setPlaceholderText(QStringLiteral("Type or paste, then Send"));
  auto* framePtr = new FieldFrame(theme::FieldStyle::outlined, QStringLiteral("Input 1"), edit, &window);
  FieldFrame& frame = *framePtr;
  column->addWidget(framePtr);
  window.resize(320, window.sizeHint().height());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  other->setFocus();
  ASSERT_TRUE(other->hasFocus());
  // Empty and unfocused: the label sits on the text line, the hint is held back.
  EXPECT_FALSE(frame.labelFloats());
  EXPECT_TRUE(edit->placeholderText().isEmpty());
  EXPECT_EQ(frame.hint(), "Type or paste, then Send");
  EXPECT_GT(frame.labelRect().top(), frame.outlineRect().top());
  // Text: the label floats, centred on the outline's top line, at the start.
  edit->setText(QStringLiteral("Lectern"));
  EXPECT_TRUE(frame.labelFloats());
  EXPECT_NEAR(frame.labelRect().center().y(), frame.outlineRect().top(), 1.0);
  EXPECT_EQ(int(frame.labelRect().left()), theme::fieldLook(theme::FieldStyle::outlined).padding.left());
  edit->clear();
  EXPECT_FALSE(frame.labelFloats());
  edit->setFocus();
  ASSERT_TRUE(edit->hasFocus());
  EXPECT_TRUE(frame.labelFloats());
  EXPECT_EQ(edit->placeholderText(), "Type or paste, then Send");

  // The outline runs along the top but leaves a gap where the label floats.
  const QImage image = grab(frame);
  const int top = int(frame.outlineRect().top());
  const QColor border = theme::kPrimary;  // focused
  auto lineAt = [&](int x) {
    for (int y = top - 1; y <= top + 1; ++y)
      if (near(image.pixelColor(x, y), border, 40)) return true;
    return false;
  };
  EXPECT_TRUE(lineAt(frame.width() - 60));
  EXPECT_FALSE(lineAt(int(frame.labelRect().left()) - 3));
}

TEST(FieldFrame, StylesDifferInCornersAndTheErrorColoursTheOutline) {
  const theme::FieldLook outlined = theme::fieldLook(theme::FieldStyle::outlined);
  const theme::FieldLook dense = theme::fieldLook(theme::FieldStyle::outlinedDense);
  const theme::FieldLook compact = theme::fieldLook(theme::FieldStyle::compact);
  EXPECT_EQ(outlined.borderRadius, 28);
  EXPECT_EQ(outlined.labelGap, 10);
  EXPECT_LT(dense.borderRadius, outlined.borderRadius);
  EXPECT_LT(dense.padding.top() + dense.padding.bottom(), outlined.padding.top() + outlined.padding.bottom());
  EXPECT_FALSE(compact.floatingLabel);

  auto* denseEdit = new QLineEdit;
  FieldFrame denseFrame(theme::FieldStyle::outlinedDense, QStringLiteral("Paste & send"), denseEdit);
  auto* tallEdit = new QLineEdit;
  FieldFrame tallFrame(theme::FieldStyle::outlined, QStringLiteral("Paste & send"), tallEdit);
  EXPECT_LT(denseFrame.sizeHint().height(), tallFrame.sizeHint().height());

  auto* plain = new QPlainTextEdit;
  FieldFrame frame(theme::FieldStyle::outlined, QStringLiteral("Output 1"), plain);
  frame.resize(300, 90);
  frame.setError(true);
  const QImage image = grab(frame);
  const QRectF box = frame.outlineRect();
  const QColor mid = image.pixelColor(int(box.center().x()), int(box.bottom()));
  EXPECT_TRUE(near(mid, theme::kError, 40)) << mid.name().toStdString();

  // Compact: the label always above the field, never inside it.
  auto* compactEdit = new QLineEdit;
  FieldFrame compactFrame(theme::FieldStyle::compact, QStringLiteral("Alias"), compactEdit);
  compactFrame.resize(200, compactFrame.sizeHint().height());
  EXPECT_TRUE(compactFrame.labelFloats());
  EXPECT_LE(compactFrame.labelRect().bottom(), compactFrame.outlineRect().top());
}

// A prefix stands inside the outline before the text, level with the
// label's start, and shows only while the label floats.
TEST(FieldFrame, APrefixStandsInsideTheOutlineBeforeTheTextWhileTheLabelFloats) {
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* other = new QLineEdit(&window);
  column->addWidget(other);
  auto* edit = new QLineEdit;
  auto* frame = new FieldFrame(theme::FieldStyle::outlinedDense, QStringLiteral("Hex"), edit, &window);
  frame->setPrefix(QStringLiteral("#"));
  column->addWidget(frame);
  window.resize(260, window.sizeHint().height());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  other->setFocus();
  auto* prefix = frame->findChild<QLabel*>();
  ASSERT_TRUE(prefix);
  EXPECT_EQ(frame->prefix(), "#");
  EXPECT_FALSE(prefix->isVisible()) << "the resting label stands where the prefix would";
  edit->setText(QStringLiteral("FF8800"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(prefix->isVisible());
  EXPECT_EQ(prefix->text(), "#");
  const QRectF outline = frame->outlineRect();
  EXPECT_TRUE(outline.contains(QRectF(prefix->geometry()))) << "the prefix is inside the outline";
  EXPECT_LE(prefix->geometry().right(), edit->geometry().left());
  EXPECT_NEAR(prefix->geometry().left() + prefix->contentsMargins().left(), frame->labelRect().left(), 1.0);
  edit->clear();
  EXPECT_FALSE(prefix->isVisible());
}

// A drop-down and a text field framed in one style are equally high, so a
// row of the two stands level.
TEST(FieldFrame, ADropDownIsAsHighAsATextFieldOfItsStyle) {
  for (const theme::FieldStyle style : {theme::FieldStyle::outlined, theme::FieldStyle::outlinedDense}) {
    auto* combo = new QComboBox;
    combo->addItems({"manual", "timer"});
    FieldFrame comboFrame(style, QStringLiteral("Trigger"), combo);
    FieldFrame textFrame(style, QStringLiteral("Interval (s)"), new QLineEdit);
    EXPECT_EQ(comboFrame.sizeHint().height(), textFrame.sizeHint().height()) << int(style);
  }
}

TEST(FieldFrame, AnUnderlinedFieldDrawsOnlyItsBottomLineAndFloatsItsLabelAboveTheText) {
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* other = new QLineEdit(&window);
  column->addWidget(other);
  auto* edit = new QLineEdit;
  auto* framePtr = new FieldFrame(theme::FieldStyle::underlined, QStringLiteral("Alias"), edit, &window);
  FieldFrame& frame = *framePtr;
  column->addWidget(framePtr);
  window.resize(320, window.sizeHint().height());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  other->setFocus();
  // Empty: the label rests on the text line; with text it stands whole above it.
  EXPECT_FALSE(frame.labelFloats());
  EXPECT_GT(frame.labelRect().bottom(), edit->geometry().top());
  edit->setText(QStringLiteral("Stage"));
  EXPECT_TRUE(frame.labelFloats());
  EXPECT_LE(frame.labelRect().bottom(), edit->geometry().top() + 1);
  EXPECT_GE(frame.labelRect().top(), 0);
  // A line along the bottom, none along the top or the sides.
  const QImage image = grab(frame);
  // The line's colour as drawn over the black the picture starts from.
  const QColor border = theme::fieldLook(theme::FieldStyle::underlined).border;
  const QColor line(int(border.red() * border.alphaF()), int(border.green() * border.alphaF()), int(border.blue() * border.alphaF()));
  const QRectF box = frame.outlineRect();
  EXPECT_TRUE(near(image.pixelColor(frame.width() / 2, int(box.bottom())), line, 40));
  EXPECT_FALSE(near(image.pixelColor(frame.width() - 30, int(box.top())), line, 40));
  EXPECT_FALSE(near(image.pixelColor(0, int(box.center().y())), line, 40));
}

TEST(BoxShadow, TheSelectedButtonGlowsOutsideItsBox) {
  const theme::BoxShadow glow = theme::selectedButtonGlow();
  EXPECT_NEAR(glow.color.alphaF(), 0.6, 0.01);
  EXPECT_EQ(glow.blurRadius, 8);
  EXPECT_EQ(glow.spreadRadius, 1);
  const double extent = theme::shadowExtent(glow);
  EXPECT_GE(extent, 16);

  QImage image(200, 120, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  const QRectF box(50, 30, 100, 60);
  {
    QPainter p(&image);
    kx7::ButtonSurfaceLook look;
    look.selected = true;
    look.backgroundColor = QColor(0x21, 0x96, 0xF3);
    kx7::paintButtonSurface(p, box, look);
  }
  auto amber = [&](int x, int y) { return image.pixelColor(x, y); };
  // Outside the box the glow falls off as a Gaussian from the spread edge, 1
  // past the box: 60 % of amber times the normal tail at that distance.
  const double sigma = theme::shadowSigma(glow.blurRadius);
  auto expectedRed = [&](double d) { return 255 * 0.6 * 0.5 * std::erfc((d - glow.spreadRadius) / (sigma * std::sqrt(2.0))); };
  for (int d : {1, 3, 6, 10}) {
    // Pixel centres: the pixel d to the left of the box's edge sits d - 0.5 away.
    const QColor c = amber(int(box.left()) - d, int(box.center().y()));
    EXPECT_NEAR(c.red(), expectedRed(d - 0.5), 10) << d;
    EXPECT_LT(c.blue(), c.red() / 3 + 2) << d;  // amber, not grey
    // The same above and below the box.
    EXPECT_NEAR(amber(int(box.center().x()), int(box.top()) - d).red(), c.red(), 3) << d;
    EXPECT_NEAR(amber(int(box.center().x()), int(box.bottom()) + d - 1).red(), c.red(), 3) << d;
  }
  EXPECT_LT(amber(int(box.left() - extent) - 1, int(box.center().y())).red(), 3);
}

// A disabled control reads as unavailable: its glyph, and a text button's or
// chip's label, fade to the disabled share of their colour, as the filled
// and outlined buttons' labels do.
TEST(DisabledLook, GlyphsTextButtonsAndChipsFadeWhenDisabled) {
  theme::applyTheme(*qApp);
  auto strongest = [](const QImage& image) {
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) most = std::max(most, qAlpha(image.pixel(x, y)));
    return most;
  };
  const QIcon icon = glyphIcon(kIconAdd, theme::kOnSurface, 24);
  EXPECT_EQ(strongest(icon.pixmap(24, QIcon::Normal).toImage()), 255);
  EXPECT_NEAR(strongest(icon.pixmap(24, QIcon::Disabled).toImage()), 255 * theme::kDisabledContentOpacity, 3);

  const QColor faded = theme::withOpacity(theme::kOnSurface, theme::kDisabledContentOpacity);
  const QColor fadedOnBlack(int(255 * theme::kDisabledContentOpacity), int(255 * theme::kDisabledContentOpacity),
                            int(255 * theme::kDisabledContentOpacity));
  struct Case {
    const char* kind;
    const char* property;
    bool checked;
  };
  for (const Case& c : {Case{"text", "flat", false}, Case{"chip", "chip", false}, Case{"chosen chip", "chip", true}}) {
    SCOPED_TRACE(c.kind);
    QWidget host;
    host.setStyleSheet(QStringLiteral("QWidget { background: black; }"));
    auto* layout = new QVBoxLayout(&host);
    auto* button = new QPushButton(QStringLiteral("WWWW"), &host);
    button->setProperty(c.property, true);
    button->setCheckable(c.checked);
    button->setChecked(c.checked);
    button->setEnabled(false);
    layout->addWidget(button);
    host.resize(200, 60);
    host.show();
    const QImage image = grab(host);
    // The label's brightest pixel is the faded white, nothing brighter.
    int brightest = 0;
    const QRect box = button->geometry();
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) brightest = std::max(brightest, qGray(image.pixel(x, y)));
    EXPECT_NEAR(brightest, fadedOnBlack.red(), 24) << faded.name(QColor::HexArgb).toStdString();
  }

  // A menu's disabled entry against an enabled one.
  QMenu menu;
  QAction* on = menu.addAction(QStringLiteral("WWWW"));
  QAction* off = menu.addAction(QStringLiteral("WWWW"));
  off->setEnabled(false);
  menu.ensurePolished();
  menu.adjustSize();
  const QImage image = menu.grab().toImage();
  auto brightestIn = [&](const QRect& box) {
    int most = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) most = std::max(most, qGray(image.pixel(x, y)));
    return most;
  };
  EXPECT_GT(brightestIn(menu.actionGeometry(on)), 240);
  EXPECT_LT(brightestIn(menu.actionGeometry(off)), 140);
}

// A text field's hint is on surface at 60 % (the label's colour), its text
// the full on surface; a multi-line field's hint likewise.
TEST(FieldHint, TheHintIsOnSurfaceAtSixtyPercentAndTheTextWhite) {
  theme::applyTheme(*qApp);
  const int hint = qRound(255 * 0.6);
  struct Case {
    const char* kind;
    bool multiLine;
    bool filled;
    int brightest;
  };
  for (const Case& c : {Case{"hint", false, false, hint}, Case{"text", false, true, 255},
                        Case{"multi-line hint", true, false, hint}}) {
    SCOPED_TRACE(c.kind);
    QWidget host;
    host.setStyleSheet(QStringLiteral("QWidget { background: black; }"));
    auto* layout = new QVBoxLayout(&host);
    QWidget* field = nullptr;
    if (c.multiLine) {
      auto* edit = new QPlainTextEdit(&host);
      edit->setPlaceholderText(QStringLiteral("WWWW"));
      field = edit;
    } else {
      auto* edit = new QLineEdit(&host);
      if (c.filled) edit->setText(QStringLiteral("WWWW"));
      else edit->setPlaceholderText(QStringLiteral("WWWW"));
      field = edit;
    }
    layout->addWidget(field);
    host.resize(240, 120);
    host.show();
    const QImage image = grab(host);
    // The brightest pixel inside the outline, clear of its rounded corners,
    // is the glyphs' colour.
    int brightest = 0;
    const QRect box = field->geometry().adjusted(30, 6, -30, -6);
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) brightest = std::max(brightest, qGray(image.pixel(x, y)));
    EXPECT_NEAR(brightest, c.brightest, 6);
  }
}

// A busy button shows a small arc in place of its label, keeps the size the
// label gave it, and gets its label back, without the arc, when done.
// A drop-down without a value shows its hint in the hint colour of an empty
// text field (the palette's placeholder colour), and a chosen value in the
// full text colour, framed or not.
TEST(DropDownHint, AHintIsDrawnMutedAndAValueInFull) {
  theme::applyTheme(*qApp);
  // The brightest grey of the drawn text: the text's own colour over the
  // surface behind it.
  auto brightest = [](QWidget& w) {
    const QImage image = w.grab().toImage();
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) most = std::max(most, qGray(image.pixel(x, y)));
    return most;
  };
  const QColor hint = QApplication::palette().color(QPalette::PlaceholderText);
  ASSERT_LT(hint.alpha(), 255);
  for (const bool framed : {false, true}) {
    SCOPED_TRACE(framed ? "in a field frame" : "plain");
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    auto* combo = new QComboBox;
    combo->addItems({"Local Wi-Fi", "Bench subnet"});
    combo->setPlaceholderText("Custom");
    combo->setCurrentIndex(-1);
    if (framed) column->addWidget(new FieldFrame(theme::FieldStyle::outlinedDense, "Sweep profile", combo));
    else column->addWidget(combo);
    host.resize(240, 80);
    host.show();
    QCoreApplication::processEvents();
    const int hinted = brightest(*combo);
    EXPECT_LT(hinted, 200) << "the hint reads as a chosen value";
    EXPECT_GT(hinted, 120) << "no hint drawn";
    combo->setCurrentIndex(0);
    EXPECT_GT(brightest(*combo), 240);
  }
}

// A plain drop-down (its value and arrow alone, as in a port table's type
// cell) holds "Output" and its arrow within 100 px.
TEST(PlainDropDown, OutputAndItsArrowFitAHundredPixels) {
  theme::applyTheme(*qApp);
  QComboBox combo;
  combo.setProperty("plain", true);
  combo.addItems({"Input", "Output", "Switch"});
  combo.setCurrentIndex(1);
  combo.ensurePolished();
  EXPECT_LE(combo.sizeHint().width(), 100);
  combo.setFixedWidth(100);
  combo.show();
  QCoreApplication::processEvents();
  QStyleOptionComboBox option;
  option.initFrom(&combo);
  option.currentText = combo.currentText();
  const QRect text = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
  EXPECT_GE(text.width(), combo.fontMetrics().horizontalAdvance(QStringLiteral("Output")));
}

TEST(ButtonBusy, TheArcStandsInForTheLabelAtTheSameWidth) {
  QWidget host;
  auto* row = new QVBoxLayout(&host);
  auto* button = new QPushButton(QStringLiteral("Turn on"), &host);
  row->addWidget(button);
  host.resize(240, 80);
  const QSize size = button->sizeHint();
  showButtonBusy(button, true, QStringLiteral("Turn on"), theme::kPrimary);
  EXPECT_TRUE(button->text().isEmpty());
  EXPECT_FALSE(button->icon().isNull());
  EXPECT_GE(button->minimumWidth(), size.width());
  EXPECT_GE(button->minimumHeight(), size.height());
  const QImage busy = grab(host);
  int arc = 0;
  for (int y = 0; y < busy.height(); ++y)
    for (int x = 0; x < busy.width(); ++x) arc += near(busy.pixelColor(x, y), theme::kPrimary, 40);
  EXPECT_GT(arc, 10) << "the arc is drawn";
  showButtonBusy(button, true, QStringLiteral("Turn on"), theme::kPrimary);
  EXPECT_EQ(button->findChildren<ButtonSpinner*>().size(), 1) << "one arc, however often it is asked";

  showButtonBusy(button, false, QStringLiteral("Turn on"), theme::kPrimary);
  EXPECT_EQ(button->text(), QStringLiteral("Turn on"));
  EXPECT_TRUE(button->icon().isNull());
  EXPECT_EQ(button->minimumSize(), QSize(0, 0));
  EXPECT_TRUE(button->findChildren<ButtonSpinner*>().isEmpty());
}

// The columns of `image` inside `box` that hold a pixel near `colour`, as
// the first and last such column (-1 for none).
std::pair<int, int> inkColumns(const QImage& image, const QRect& box, QColor colour, int tol = 40) {
  int first = -1, last = -1;
  for (int x = box.left(); x <= box.right(); ++x)
    for (int y = box.top(); y <= box.bottom(); ++y)
      if (near(image.pixelColor(x, y), colour, tol)) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

QIcon squareIcon(QColor colour) {
  QPixmap square(16, 16);
  square.fill(colour);
  return QIcon(square);
}

// An icon stands at the stated gap from its text: in front of a pill field's
// hint (not past the pill's wide padding), before a button's text (not 2 px
// from it), and a menu entry's icon inside the menu's edge.
TEST(IconGaps, IconsKeepTheirGapToTheTextAndTheEdge) {
  const ::brelo::test::ThemeApplied themed;
  const QColor red(0xFF, 0x00, 0x00);
  {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* field = new QLineEdit(&host);
    field->setPlaceholderText(QStringLiteral("WWWW"));
    theme::addLeadingIcon(field, squareIcon(red));
    layout->addWidget(field);
    host.resize(320, 100);
    host.show();
    const QImage image = grab(host);
    const QRect box = field->geometry().adjusted(2, 4, -2, -4);
    const auto icon = inkColumns(image, box, red);
    // The hint in the palette's hint colour, drawn on black.
    const auto hint = inkColumns(image, box.adjusted(icon.second - box.left() + 1, 0, 0, 0), QColor(0x99, 0x99, 0x99), 30);
    ASSERT_GE(icon.second, 0);
    ASSERT_GE(hint.first, 0);
    EXPECT_NEAR(hint.first - icon.second - 1, theme::kLeadingIconGap, 3) << "icon ends " << icon.second << ", hint starts "
                                                                          << hint.first;
  }
  {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* button = new QPushButton(QStringLiteral("All"), &host);
    button->setFlat(true);
    theme::setButtonIcon(button, squareIcon(red), 16);
    layout->addWidget(button);
    host.resize(240, 80);
    host.show();
    const QImage image = grab(host);
    const auto icon = inkColumns(image, button->geometry(), red);
    const auto text = inkColumns(image, button->geometry().adjusted(icon.second - button->x() + 1, 0, 0, 0), theme::kPrimary);
    ASSERT_GE(icon.second, 0);
    ASSERT_GE(text.first, 0);
    EXPECT_EQ(icon.second - icon.first + 1, 16) << "the icon keeps its size";
    EXPECT_NEAR(text.first - icon.second - 1, theme::kIconTextGap, 1);
  }
  {
    QMenu menu;
    menu.addAction(squareIcon(red), QStringLiteral("About"));
    menu.ensurePolished();
    menu.adjustSize();
    const QImage image = menu.grab().toImage();
    const auto icon = inkColumns(image, image.rect(), red);
    ASSERT_GE(icon.first, 0);
    EXPECT_GE(icon.first, 12) << "the icon stands inside the menu's edge";
  }
}

// A field's clear button is a cross of the icon font as large as the field's
// other icons, and it reads on the field: not the platform's small faint mark.
TEST(FieldClearButton, TheCrossIsAnIconSizedGlyphThatReads) {
  const ::brelo::test::ThemeApplied themed;
  QWidget host;
  host.setStyleSheet(QStringLiteral("QWidget { background: black; }"));
  auto* layout = new QVBoxLayout(&host);
  auto* field = new QLineEdit(&host);
  field->setClearButtonEnabled(true);
  layout->addWidget(field);
  host.resize(320, 100);
  host.show();
  field->setText(QStringLiteral("WWWW"));
  // The button at the field's end; it fades in with the first letter.
  QToolButton* clear = nullptr;
  for (QToolButton* b : field->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
    if (b->isVisible()) clear = b;
  ASSERT_TRUE(clear);
  ASSERT_TRUE(test::waitUntil([&] { return clear->property("opacity").toDouble() >= 1.0; }, std::chrono::seconds(2)));
  const QImage image = grab(host);
  const QRect box(clear->mapTo(&host, QPoint()), clear->size());
  // The cross's strokes: the pixels near its colour (the hint colour over black).
  const int hint = qGray(theme::composited(theme::kHintText, Qt::black).rgb());
  int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1, brightest = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      const int grey = qGray(image.pixel(x, y));
      brightest = std::max(brightest, grey);
      if (grey < hint - 50) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  ASSERT_GE(right, 0) << "no mark in the button";
  // A glyph as wide and high as most of the field's icon box (the
  // platform's cross was 6 px inside a grey disc).
  EXPECT_GE(right - left + 1, 10);
  EXPECT_GE(bottom - top + 1, 10);
  EXPECT_LE(right - left + 1, theme::kFieldIconSize);
  EXPECT_NEAR(brightest, hint, 16) << "in the hint colour, as the field's other marks";
  EXPECT_GE(theme::contrastRatio(QColor(brightest, brightest, brightest), Qt::black), theme::kMinTextContrast) << brightest;
}

// True when `box` holds a square of `side` pixels all near `colour`: a
// filled glyph (a stop square), which no letter's stroke makes.
bool holdsBlock(const QImage& image, const QRect& box, QColor colour, int side, int tol = 24) {
  for (int y = box.top(); y + side - 1 <= box.bottom(); ++y)
    for (int x = box.left(); x + side - 1 <= box.right(); ++x) {
      bool all = true;
      for (int dy = 0; dy < side && all; ++dy)
        for (int dx = 0; dx < side && all; ++dx) all = near(image.pixelColor(x + dx, y + dy), colour, tol);
      if (all) return true;
    }
  return false;
}

// A button's glyph is drawn in the colour of the button's own text, for every
// look, and fades with it when the button is disabled.
TEST(ButtonGlyph, TheGlyphTakesItsButtonsTextColourInEveryLookAndState) {
  const ::brelo::test::ThemeApplied themed;
  const theme::ColorScheme& s = theme::colorScheme();
  struct Case {
    const char* look;
    const char* property;
    bool enabled;
    QColor glyph;
  };
  const QColor disabled = theme::composited(theme::kDisabledContent, Qt::black);
  for (const Case& c : {Case{"outlined", "outlined", true, s.primary}, Case{"filled", nullptr, true, s.onPrimary},
                        Case{"text", "flat", true, s.primary}, Case{"tonal", "tonal", true, s.onSurface},
                        Case{"outlined, disabled", "outlined", false, disabled}}) {
    SCOPED_TRACE(c.look);
    QWidget host;
    host.setStyleSheet(QStringLiteral("QWidget { background: black; }"));
    auto* layout = new QVBoxLayout(&host);
    auto* button = new QPushButton(QStringLiteral("Stop"), &host);
    if (c.property) button->setProperty(c.property, true);
    if (c.property && QLatin1String(c.property) == QLatin1String("flat")) button->setFlat(true);
    button->setEnabled(c.enabled);
    theme::setButtonGlyph(button, kIconStop);
    layout->addWidget(button);
    host.resize(240, 80);
    host.show();
    const QImage image = grab(host);
    // The stop glyph's square, about half the glyph's box.
    EXPECT_TRUE(holdsBlock(image, button->geometry(), c.glyph, theme::kButtonGlyphSize / 2 - 3))
        << "no square in " << c.glyph.name().toStdString();
  }
}

// The shown tab stands on a bar of the primary colour; the others have none.
TEST(Tabs, TheShownTabStandsOnABarOfThePrimaryColour) {
  const ::brelo::test::ThemeApplied themed;
  QWidget host;
  host.setStyleSheet(QStringLiteral("QWidget { background: black; }"));
  auto* layout = new QVBoxLayout(&host);
  auto* tabs = new QTabBar(&host);
  tabs->setDrawBase(false);
  tabs->addTab(QStringLiteral("Devices"));
  tabs->addTab(QStringLiteral("Routing"));
  layout->addWidget(tabs);
  host.resize(360, 80);
  host.show();
  for (const int shown : {0, 1}) {
    SCOPED_TRACE(shown);
    tabs->setCurrentIndex(shown);
    const QImage image = grab(host);
    for (const int i : {0, 1}) {
      const QRect tab = tabs->tabRect(i).translated(tabs->pos());
      const QPoint bar(tab.center().x(), tab.bottom() - 1);
      EXPECT_EQ(near(image.pixelColor(bar), theme::kPrimary), i == shown) << i << ": " << image.pixelColor(bar).name().toStdString();
    }
  }
}

// A check box the user cannot change fades, ticked or not, and never looks
// like one they can.
TEST(CheckBoxLook, ADisabledBoxFadesTickedOrNot) {
  const ::brelo::test::ThemeApplied themed;
  QWidget host;
  host.setStyleSheet(QStringLiteral("QWidget { background: black; }"));
  auto* layout = new QVBoxLayout(&host);
  QList<QCheckBox*> boxes;
  for (const bool ticked : {false, true})
    for (const bool enabled : {true, false}) {
      auto* box = new QCheckBox(QStringLiteral("WWWW"), &host);
      box->setChecked(ticked);
      box->setEnabled(enabled);
      layout->addWidget(box);
      boxes << box;
    }
  host.resize(200, 200);
  host.show();
  const QImage image = grab(host);
  const auto indicator = [&](QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).translated(box->pos());
  };
  const auto brightest = [&](const QRect& r) {
    int most = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) most = std::max(most, qGray(image.pixel(x, y)));
    return most;
  };
  const QColor faded = theme::composited(theme::kDisabledContent, Qt::black);
  // Unticked: the outline, in the on-surface colour at 70 %, or faded (its
  // left edge, clear of the corners, where the rounded strokes overlap).
  const auto edge = [&](QCheckBox* box) {
    const QRect r = indicator(box);
    return brightest(QRect(r.left(), r.center().y() - 2, r.width() / 3, 5));
  };
  EXPECT_NEAR(edge(boxes[0]), qRound(255 * 0.7), 16);
  EXPECT_NEAR(edge(boxes[1]), qGray(faded.rgb()), 16);
  // Ticked: the fill just inside the corner, primary or faded.
  const QPoint corner(3, 3);
  EXPECT_TRUE(near(image.pixelColor(indicator(boxes[2]).topLeft() + corner), theme::kPrimary));
  EXPECT_TRUE(near(image.pixelColor(indicator(boxes[3]).topLeft() + corner), faded))
      << image.pixelColor(indicator(boxes[3]).topLeft() + corner).name().toStdString();
  // The label fades with its box.
  const auto label = [&](QCheckBox* box) { return QRect(box->pos(), box->size()).adjusted(indicator(box).width() + 8, 0, 0, 0); };
  EXPECT_GT(brightest(label(boxes[0])), 240);
  EXPECT_NEAR(brightest(label(boxes[1])), qGray(faded.rgb()), 16);
}

// A progress bar's empty track shows on the black surface (at least 2:1
// against it); the filled part is the primary colour.
TEST(ProgressTrack, TheEmptyTrackShowsOnBlackAndTheFillIsPrimary) {
  const ::brelo::test::ThemeApplied themed;
  QProgressBar bar;
  bar.setRange(0, 100);
  bar.setValue(50);
  bar.setTextVisible(false);
  bar.resize(200, 6);
  const QImage image = grab(bar);
  const QColor empty = image.pixelColor(150, 3);
  const QColor filled = image.pixelColor(50, 3);
  EXPECT_TRUE(near(filled, theme::kPrimary, 4)) << filled.name().toStdString();
  EXPECT_GE(theme::contrastRatio(empty, theme::kSurface), 2.0) << empty.name().toStdString();
}

// A ticked menu entry carries its check mark at an icon's size, inside the
// menu's edge and clear of the entry's text; an unticked one shows none.
TEST(MenuCheck, ATickedEntryShowsAnIconSizedMarkBeforeItsText) {
  const ::brelo::test::ThemeApplied themed;
  QMenu menu;
  QAction* ticked = menu.addAction(QStringLiteral("WWWW"));
  ticked->setCheckable(true);
  ticked->setChecked(true);
  QAction* unticked = menu.addAction(QStringLiteral("WWWW"));
  unticked->setCheckable(true);
  menu.ensurePolished();
  menu.adjustSize();
  const QImage image = menu.grab().toImage();
  const QColor text = theme::popupMenuTheme().text;
  // The text starts at the same place in both entries; the unticked entry has
  // nothing before it.
  const QRect off = menu.actionGeometry(unticked);
  const int textStart = inkColumns(image, off, text, 60).first;
  ASSERT_GT(textStart, 0);
  const QRect on = menu.actionGeometry(ticked);
  const QRect before(on.left(), on.top(), textStart - 2 - on.left(), on.height());
  const auto mark = inkColumns(image, before, text, 60);
  ASSERT_GE(mark.first, 0) << "no mark before the text";
  EXPECT_GE(mark.first, 12) << "the mark stands inside the menu's edge";
  EXPECT_GE(mark.second - mark.first + 1, 12) << "the mark is " << mark.second - mark.first + 1 << " px wide";
  EXPECT_GE(textStart - mark.second - 1, 8) << "the mark keeps clear of the text";
  EXPECT_LT(inkColumns(image, QRect(off.left(), off.top(), textStart - 2 - off.left(), off.height()), text, 60).first, 0);
}

}  // namespace
}  // namespace brelo
