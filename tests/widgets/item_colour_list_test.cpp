// A drop-down's opened list, under the application's style sheet, draws the
// colours its items carry: the marked item on its own fill, the others grey,
// and the selected item's text in its colour only where it reads.
#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "support/theme_applied.h"
#include "widgets/item_colour_list.h"
#include "widgets/theme.h"

namespace brelo {
namespace {

// The share of an item's pixels that are `colour` (within `tol` a channel).
double shareOf(const QImage& image, const QRect& box, const QColor& colour, int tol = 8) {
  int hits = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) <= tol && std::abs(c.green() - colour.green()) <= tol &&
          std::abs(c.blue() - colour.blue()) <= tol)
        ++hits;
    }
  return double(hits) / double(box.width() * box.height());
}

// A drop-down under the application's theme, opened on its list, and the
// list as drawn.
class ItemColourList : public ::testing::Test {
 protected:
  void SetUp() override { combo.resize(240, 40); }
  void TearDown() override { combo.hidePopup(); }
  // Shows the list with the items' colours and grabs it; false when it did
  // not open.
  bool open() {
    showItemColours(&combo);
    combo.show();
    combo.showPopup();
    if (!test::waitUntil([&] { return combo.view()->isVisible(); })) return false;
    image = combo.view()->viewport()->grab().toImage();
    return true;
  }
  QRect itemRect(int row) const {
    return combo.view()->visualRect(combo.model()->index(row, 0)).intersected(image.rect());
  }
  bool selected(int row) const { return combo.view()->selectionModel()->isSelected(combo.model()->index(row, 0)); }

  const test::ThemeApplied themed;
  QComboBox combo;
  QImage image;
};

TEST_F(ItemColourList, TheOpenedListDrawsEachItemInItsOwnColours) {
  const QColor grey(0x9E, 0x9E, 0x9E);
  combo.addItems({QStringLiteral("Sky box"), QStringLiteral("Bar PC")});
  combo.setItemData(0, QColor(Qt::white), Qt::ForegroundRole);
  combo.setItemData(0, theme::kPrimary, Qt::BackgroundRole);
  combo.setItemData(1, grey, Qt::ForegroundRole);
  combo.setCurrentIndex(-1);
  ASSERT_TRUE(open());
  const QRect first = itemRect(0);
  const QRect second = itemRect(1);
  ASSERT_FALSE(first.isEmpty());
  ASSERT_FALSE(second.isEmpty());
  // The style shades the fill a little.
  EXPECT_GT(shareOf(image, first, theme::kPrimary, 28), 0.5) << "the marked item stands on blue";
  EXPECT_GT(shareOf(image, second, grey), 0.005) << "the other item's text is grey";
  EXPECT_LT(shareOf(image, second, theme::kPrimary, 28), 0.05);
}

// The marked item is the current one, so the list opens with it selected:
// it stays white on blue instead of taking the selection's fill.
TEST_F(ItemColourList, TheSelectedItemKeepsItsOwnFill) {
  combo.addItems({QStringLiteral("Sky box"), QStringLiteral("Bar PC")});
  combo.setItemData(0, QColor(Qt::white), Qt::ForegroundRole);
  combo.setItemData(0, theme::kPrimary, Qt::BackgroundRole);
  combo.setCurrentIndex(0);
  ASSERT_TRUE(open());
  ASSERT_TRUE(selected(0));
  const QRect first = itemRect(0);
  ASSERT_FALSE(first.isEmpty());
  EXPECT_GT(shareOf(image, first, theme::kPrimary, 28), 0.5) << "the selected item stands on its own blue";
  EXPECT_GT(shareOf(image, first, Qt::white, 40), 0.005) << "its text is white";
}

// The list's selected item (the current one as it opens) keeps its own text
// colour where that reads on the selection's band: white stays white, while
// the routed input's blue, which would be blue on blue, takes the list's text
// colour; unselected, the routed input stays blue.
TEST_F(ItemColourList, TheSelectedItemKeepsItsTextColourOnlyWhereItReads) {
  combo.addItems({QStringLiteral("Lectern PC"), QStringLiteral("Camera")});
  combo.setItemData(0, theme::kPrimary, Qt::ForegroundRole);
  combo.setItemData(1, theme::kOnSurface, Qt::ForegroundRole);
  combo.setCurrentIndex(0);
  ASSERT_TRUE(open());
  ASSERT_TRUE(selected(0));
  const QRect first = itemRect(0);
  ASSERT_FALSE(first.isEmpty());
  EXPECT_LT(shareOf(image, first, theme::kPrimary, 24), 0.005) << "no blue text on the blue band";
  EXPECT_GT(shareOf(image, first, theme::dropdownMenuTheme().text, 40), 0.005) << "the text is the list's";
  // The band behind it, and the text's contrast against the band.
  const QColor band = image.pixelColor(first.right() - 4, first.center().y());
  EXPECT_GE(theme::contrastRatio(theme::dropdownMenuTheme().text, band), theme::kMinTextContrast);

  combo.hidePopup();
  combo.setCurrentIndex(1);
  ASSERT_TRUE(open());
  ASSERT_TRUE(selected(1));
  EXPECT_GT(shareOf(image, itemRect(0), theme::kPrimary, 24), 0.02) << "unselected, the routed input is blue";
}

TEST(ItemColourListText, AnItemColourIsKeptOnTheBandOnlyWhereItReads) {
  const QColor band = theme::withOpacity(theme::kPrimary, 0.3);
  EXPECT_EQ(item_colour_list_detail::selectedText(theme::kPrimary, band), theme::dropdownMenuTheme().text);
  EXPECT_EQ(item_colour_list_detail::selectedText(QColor(Qt::white), band), QColor(Qt::white));
  EXPECT_EQ(item_colour_list_detail::selectedText(theme::kGrey, band), theme::dropdownMenuTheme().text)
      << "a dimmed item's grey is too faint on the band";
  // On an item's own fill the test is against that fill.
  EXPECT_EQ(item_colour_list_detail::selectedText(theme::kOnPrimary, theme::kPrimary), theme::kOnPrimary);
}

}  // namespace
}  // namespace brelo
