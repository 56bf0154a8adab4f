#include <optional>

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

#include "widgets/page_controls/entry_menu.h"
#include "widgets/theme.h"

namespace brelo::test {
namespace entry_menu_switch_test {

namespace {

// Where the opaque pixels of one colour lie in the icon, drawn at twice its
// 20-px size.
struct Ink {
  int count = 0;
  QRect box;
};

Ink inkOf(const QImage& image, const QColor& colour) {
  Ink ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.alpha() == 255 && c.rgb() == colour.rgb()) {
        ++ink.count;
        ink.box |= QRect(x, y, 1, 1);
      }
    }
  return ink;
}

QImage drawnIcon(const QAction* action) {
  return action->icon().pixmap(QSize(20, 20), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(EntryMenu, ASwitchEntryShowsItsBoxAndAPlainEntryNone) {
  QMenu menu;
  const QAction* on = addMenuEntry(&menu, QStringLiteral("Loop"), true, 1);
  const QAction* off = addMenuEntry(&menu, QStringLiteral("Mute"), false, 2);
  const QAction* plain = addMenuEntry(&menu, QStringLiteral("Manual"), std::nullopt, 3);
  EXPECT_TRUE(on->isCheckable() && on->isChecked());
  EXPECT_TRUE(off->isCheckable() && !off->isChecked());
  EXPECT_FALSE(plain->isCheckable());
  EXPECT_TRUE(plain->icon().isNull());
  EXPECT_EQ(plain->data().toInt(), 3);

  // The box is 18 of the icon's 20 px: 36 device pixels from (2, 2).
  const QRect square(2, 2, 36, 36);
  auto expectOnSquare = [&](const QRect& box) {
    EXPECT_NEAR(box.left(), square.left(), 1);
    EXPECT_NEAR(box.top(), square.top(), 1);
    EXPECT_NEAR(box.right(), square.right(), 1);
    EXPECT_NEAR(box.bottom(), square.bottom(), 1);
  };

  // On: a box filled with the primary colour, its tick in the on-primary
  // colour well inside it.
  const QImage ticked = drawnIcon(on);
  const Ink fill = inkOf(ticked, theme::kPrimary);
  expectOnSquare(fill.box);
  EXPECT_GT(fill.count, 36 * 36 / 2);
  const Ink tick = inkOf(ticked, theme::kOnPrimary);
  EXPECT_GT(tick.count, 30);
  EXPECT_TRUE(square.adjusted(3, 3, -3, -3).contains(tick.box));

  // Off: only the outline, in the text colour, with a clear middle.
  const QImage empty = drawnIcon(off);
  EXPECT_EQ(inkOf(empty, theme::kPrimary).count, 0);
  const Ink outline = inkOf(empty, theme::kOnSurface);
  expectOnSquare(outline.box);
  EXPECT_LT(outline.count, fill.count / 2);
  EXPECT_EQ(empty.pixelColor(square.center()).alpha(), 0);
}

}  // namespace

}  // namespace entry_menu_switch_test
}  // namespace brelo::test
