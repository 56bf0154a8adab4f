// The theme's shared controls: the on/off switch, the field styles with
// their floating label, and shadows drawn outside the control.
#include <QAccessible>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "feature/devices/kx7/components/ui/button_surface.h"
#include "widgets/box_shadow.h"
#include "widgets/field_frame.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "widgets/toggle_switch.h"

namespace brelo {
namespace {

QImage grab(QWidget& w) {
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
  EXPECT_TRUE(near(on.pixelColor(between), theme::kPrimary)) << on.pixelColor(between).name().toStdString();
  EXPECT_TRUE(near(on.pixelColor(right), look.thumbOn)) << on.pixelColor(right).name().toStdString();
  EXPECT_TRUE(near(on.pixelColor(left), theme::kPrimary));

  sw.setAccent(QColor(0xE9, 0x1E, 0x63));
  EXPECT_TRUE(near(grab(sw).pixelColor(between), QColor(0xE9, 0x1E, 0x63)));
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
  auto* edit = new QLineEdit;
  edit->setPlaceholderText(QStringLiteral("Type or paste, then Send"));
  FieldFrame frame(theme::FieldStyle::outlined, QStringLiteral("Input 1"), edit);
  frame.resize(300, frame.sizeHint().height());
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  // Empty and unfocused: the label sits on the text line, the hint is held back.
  EXPECT_FALSE(frame.labelFloats());
  EXPECT_TRUE(edit->placeholderText().isEmpty());
  EXPECT_GT(frame.labelRect().top(), frame.outlineRect().top());
  // Text: the label floats, centred on the outline's top line, at the start.
  edit->setText(QStringLiteral("Lectern"));
  EXPECT_TRUE(frame.labelFloats());
  EXPECT_NEAR(frame.labelRect().center().y(), frame.outlineRect().top(), 1.0);
  EXPECT_EQ(int(frame.labelRect().left()), theme::fieldLook(theme::FieldStyle::outlined).padding.left());
  edit->clear();
  edit->setFocus();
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
  // Just outside the box: clearly amber; fading with distance; gone past the extent.
  const QColor close = amber(int(box.left()) - 3, int(box.center().y()));
  const QColor farther = amber(int(box.left()) - 10, int(box.center().y()));
  const QColor gone = amber(int(box.left() - extent) - 2, int(box.center().y()));
  EXPECT_GT(close.red(), 110) << close.name().toStdString();
  EXPECT_GT(close.red(), close.blue() + 60);
  EXPECT_GT(close.red(), farther.red());
  EXPECT_GT(farther.red(), 10);
  EXPECT_LT(gone.red(), 4);
  // Above and below as well as at the sides.
  EXPECT_GT(amber(int(box.center().x()), int(box.top()) - 3).red(), 110);
  EXPECT_GT(amber(int(box.center().x()), int(box.bottom()) + 3).red(), 110);
}

}  // namespace
}  // namespace brelo
