// A drop-down's opened list, under the application's style sheet, draws the
// colours its items carry: the marked item white on blue, the others grey.
#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>

#include <gtest/gtest.h>

#include "support/test_support.h"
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

TEST(ItemColourList, TheOpenedListDrawsEachItemInItsOwnColours) {
  theme::applyTheme(*qApp);
  const QColor grey(0x9E, 0x9E, 0x9E);
  QComboBox combo;
  combo.addItems({QStringLiteral("Sky box"), QStringLiteral("Bar PC")});
  combo.setItemData(0, QColor(Qt::white), Qt::ForegroundRole);
  combo.setItemData(0, theme::kPrimary, Qt::BackgroundRole);
  combo.setItemData(1, grey, Qt::ForegroundRole);
  combo.setCurrentIndex(-1);
  showItemColours(&combo);
  combo.resize(240, 40);
  combo.show();
  combo.showPopup();
  ASSERT_TRUE(test::waitUntil([&] { return combo.view()->isVisible(); }));
  QAbstractItemView* view = combo.view();
  const QImage image = view->viewport()->grab().toImage();
  const QRect first = view->visualRect(combo.model()->index(0, 0)).intersected(image.rect());
  const QRect second = view->visualRect(combo.model()->index(1, 0)).intersected(image.rect());
  ASSERT_FALSE(first.isEmpty());
  ASSERT_FALSE(second.isEmpty());
  // The style shades the fill a little.
  EXPECT_GT(shareOf(image, first, theme::kPrimary, 28), 0.5) << "the marked item stands on blue";
  EXPECT_GT(shareOf(image, second, grey), 0.005) << "the other item's text is grey";
  EXPECT_LT(shareOf(image, second, theme::kPrimary, 28), 0.05);
  combo.hidePopup();
}

// The marked item is the current one, so the list opens with it selected:
// it stays white on blue instead of taking the selection's fill.
TEST(ItemColourList, TheSelectedItemKeepsItsOwnFill) {
  theme::applyTheme(*qApp);
  QComboBox combo;
  combo.addItems({QStringLiteral("Sky box"), QStringLiteral("Bar PC")});
  combo.setItemData(0, QColor(Qt::white), Qt::ForegroundRole);
  combo.setItemData(0, theme::kPrimary, Qt::BackgroundRole);
  combo.setCurrentIndex(0);
  showItemColours(&combo);
  combo.resize(240, 40);
  combo.show();
  combo.showPopup();
  ASSERT_TRUE(test::waitUntil([&] { return combo.view()->isVisible(); }));
  QAbstractItemView* view = combo.view();
  ASSERT_TRUE(view->selectionModel()->isSelected(combo.model()->index(0, 0)));
  const QImage image = view->viewport()->grab().toImage();
  const QRect first = view->visualRect(combo.model()->index(0, 0)).intersected(image.rect());
  ASSERT_FALSE(first.isEmpty());
  EXPECT_GT(shareOf(image, first, theme::kPrimary, 28), 0.5) << "the selected item stands on its own blue";
  EXPECT_GT(shareOf(image, first, Qt::white, 40), 0.005) << "its text is white";
  combo.hidePopup();
}

// The list's selected item (the current one as it opens) keeps its own text
// colour: the routed input stays blue.
TEST(ItemColourList, TheSelectedItemKeepsItsTextColour) {
  theme::applyTheme(*qApp);
  QComboBox combo;
  combo.addItems({QStringLiteral("Lectern PC"), QStringLiteral("Camera")});
  combo.setItemData(0, theme::kPrimary, Qt::ForegroundRole);
  combo.setItemData(1, theme::kOnSurface, Qt::ForegroundRole);
  combo.setCurrentIndex(0);
  showItemColours(&combo);
  combo.resize(240, 40);
  combo.show();
  combo.showPopup();
  ASSERT_TRUE(test::waitUntil([&] { return combo.view()->isVisible(); }));
  QAbstractItemView* view = combo.view();
  ASSERT_TRUE(view->selectionModel()->isSelected(combo.model()->index(0, 0)));
  const QImage image = view->viewport()->grab().toImage();
  const QRect first = view->visualRect(combo.model()->index(0, 0)).intersected(image.rect());
  ASSERT_FALSE(first.isEmpty());
  EXPECT_GT(shareOf(image, first, theme::kPrimary, 24), 0.02) << "the text is blue";
  combo.hidePopup();
}

}  // namespace
}  // namespace brelo
