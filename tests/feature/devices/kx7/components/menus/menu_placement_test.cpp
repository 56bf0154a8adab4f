#include <gtest/gtest.h>

#include "feature/devices/kx7/components/menu_placement.h"

namespace brelo::kx7 {
namespace menu_placement_test {

namespace {

struct CornerCase {
  const char* name;
  QRectF anchor;
  QSizeF window;
  QPointF corner;
};

TEST(MenuPlacementTest, ValueMenuCornerIsClampedInsideTheWindow) {
  const CornerCase cases[] = {
      {"room everywhere", {100, 50, 80, 40}, {800, 600}, {100, 90}},
      {"near the right edge", {700, 50, 80, 40}, {800, 600}, {600, 90}},
      {"near the bottom edge", {100, 500, 80, 40}, {800, 600}, {100, 400}},
      {"left of the window", {-30, -60, 80, 40}, {800, 600}, {0, 0}},
      // A window smaller than the room a menu needs: the upper bound would
      // fall below zero; the corner stays at the window's origin.
      {"window narrower than the menu", {100, 20, 80, 40}, {150, 600}, {0, 60}},
      {"window lower than the menu", {10, 50, 80, 40}, {800, 120}, {10, 0}},
      {"window smaller both ways", {60, 60, 20, 20}, {90, 90}, {0, 0}},
      {"empty window", {60, 60, 20, 20}, {0, 0}, {0, 0}},
  };
  for (const CornerCase& c : cases) {
    EXPECT_EQ(valueMenuCorner(c.anchor, c.window), c.corner) << c.name;
  }
}

struct ActionCase {
  int items;
  double height;
};

TEST(MenuPlacementTest, ActionMenuExtentFollowsItemCountWithinBounds) {
  const ActionCase cases[] = {{0, 48}, {1, 48}, {2, 72}, {5, 180}, {7, 252}, {8, 280}, {10, 280}, {40, 280}};
  const QRectF anchor(40, 100, 120, 44);
  for (const ActionCase& c : cases) {
    const QRectF r = actionMenuPosition(anchor, QSizeF(800, 600), c.items);
    EXPECT_EQ(r.topLeft(), QPointF(40, 144)) << c.items;
    EXPECT_DOUBLE_EQ(r.width(), 120) << c.items;  // right = left + the anchor's width
    EXPECT_DOUBLE_EQ(r.height(), c.height) << c.items;
  }
  // The clamp of a tiny window never turns the position negative.
  const QRectF tiny = actionMenuPosition(QRectF(50, 50, 30, 30), QSizeF(60, 60), 3);
  EXPECT_EQ(tiny.topLeft(), QPointF(0, 0));
}

struct FitCase {
  const char* name;
  QPointF corner;
  QSizeF panel;
  QSizeF window;
  QRectF fitted;
};

TEST(MenuPlacementTest, PanelStaysInsideTheWindow) {
  const FitCase cases[] = {
      {"fits as opened", {100, 100}, {200, 160}, {800, 600}, {100, 100, 200, 160}},
      {"pushed back from the right", {700, 100}, {200, 160}, {800, 600}, {600, 100, 200, 160}},
      {"pushed up from the bottom", {100, 500}, {200, 160}, {800, 600}, {100, 440, 200, 160}},
      {"above the window", {100, -40}, {200, 160}, {800, 600}, {100, 0, 200, 160}},
      {"taller than the window", {100, 50}, {200, 900}, {800, 600}, {100, 0, 200, 600}},
      {"wider than the window", {20, 10}, {200, 100}, {150, 600}, {0, 10, 150, 100}},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(fitMenuInWindow(c.corner, c.panel, c.window), c.fitted) << c.name;
  }
}

TEST(MenuPlacementTest, DropdownListOpensWithTheShownEntryOverTheButton) {
  const QRectF button(300, 200, 160, 40);
  EXPECT_EQ(dropdownListCorner(button, -1), QPointF(300, 200 - kMenuPadding));
  EXPECT_EQ(dropdownListCorner(button, 0), QPointF(300, 200 - kMenuPadding));
  EXPECT_EQ(dropdownListCorner(button, 2), QPointF(300, 200 - kMenuPadding - 2 * kMenuEntryHeight));
  // Panel width follows the anchor within the menu's bounds.
  EXPECT_DOUBLE_EQ(menuPanelSize(3, 40).width(), kMenuMinWidth);
  EXPECT_DOUBLE_EQ(menuPanelSize(3, 160).width(), 160);
  EXPECT_DOUBLE_EQ(menuPanelSize(3, 900).width(), kMenuMaxWidth);
  EXPECT_DOUBLE_EQ(menuPanelSize(3, 160).height(), 3 * kMenuEntryHeight + 2 * kMenuPadding);
}

TEST(MenuPlacementTest, ClampNeverInvertsItsBounds) {
  EXPECT_DOUBLE_EQ(clampToRange(5, 0, 10), 5);
  EXPECT_DOUBLE_EQ(clampToRange(-5, 0, 10), 0);
  EXPECT_DOUBLE_EQ(clampToRange(15, 0, 10), 10);
  EXPECT_DOUBLE_EQ(clampToRange(15, 0, -50), 0);
  EXPECT_DOUBLE_EQ(clampToRange(-15, 0, -50), 0);
}

}  // namespace
}  // namespace menu_placement_test
}  // namespace brelo::kx7
