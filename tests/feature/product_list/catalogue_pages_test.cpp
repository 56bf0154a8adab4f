#include <memory>

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "common/controller_registry.h"
#include "common/debug_log.h"
#include "feature/product_list/catalogue_fixture.h"
#include "feature/product_list/ui/catalogue_widgets.h"
#include "widgets/custom_card.h"
#include "feature/product_list/ui/category_page.h"
#include "feature/product_list/ui/product_list_page.h"
#include "feature/product_list/ui/product_row.h"
#include "feature/product_list/ui/sort_listview.h"
#include "support/fake_app_shell.h"
#include "widgets/theme.h"

namespace brelo::test {
namespace catalogue_pages_test {

namespace {

class CataloguePagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DebugLog::clearRecent();
    assets.categories({"Switches", "Empty"});
    assets.products({
        {"1", "30", "KX-30", "Switches"},
        {"2", "8", "KX-8", "Switches"},
        {"3", "abc", "Abc", "Switches"},
        {"4", "-3", "Web Link", "Switches"},
        {"5", "0", "KX-0", "Switches"},
    });
  }
  // The category page with the model list of its first category on top.
  std::unique_ptr<ProductListPage> openModelList(CategoryPage& categories, int index = 0) {
    categories.start({});
    categories.controller()->selectCategory(index);
    auto page = std::make_unique<ProductListPage>();
    page->start({});
    return page;
  }
  ProductRow* rowFor(ProductListPage& page, const QString& kx) {
    for (QWidget* w : page.grid()->cells()) {
      auto* row = qobject_cast<ProductRow*>(w);
      if (row && row->product().kxId == kx) return row;
    }
    return nullptr;
  }
  CatalogueAssets assets;
  FakeAppShell shell;
};

TEST_F(CataloguePagesTest, CategoryPageShowsACardPerCategoryAndSharesItsController) {
  auto categories = std::make_unique<CategoryPage>();
  EXPECT_EQ(categories->title(), "Select Category");
  ASSERT_EQ(categories->grid()->cells().size(), 2);
  EXPECT_EQ(ControllerRegistry::find<ProductListController>(), categories->controller());
  categories->resize(400, 800);
  categories->show();
  auto* card = qobject_cast<CustomCard*>(categories->grid()->cells()[0]);
  ASSERT_NE(card, nullptr);
  QTest::mouseClick(card, Qt::LeftButton);
  ASSERT_EQ(shell.pushes.size(), 1);
  EXPECT_EQ(shell.pushes[0].name, product_list_text::kProductListRoute);
  EXPECT_EQ(categories->controller()->selectedCategory, "Switches");
  categories.reset();
  EXPECT_EQ(ControllerRegistry::find<ProductListController>(), nullptr);
}

TEST_F(CataloguePagesTest, OpeningTheCategoryPageResetsTheSort) {
  CategoryPage categories;
  categories.controller()->chooseSortEntry(product_list_text::kByModelName);
  categories.controller()->chooseSortEntry(product_list_text::kSortDescending);
  categories.start({});
  EXPECT_EQ(categories.controller()->sortType, product_list_text::kByBreloId);
  EXPECT_EQ(categories.controller()->sortVert, product_list_text::kSortAscending);
}

TEST_F(CataloguePagesTest, GridWhenWideListWhenUpright) {
  CategoryPage categories;
  auto page = openModelList(categories);
  page->show();
  const auto& cells = page->grid()->cells();
  ASSERT_EQ(cells.size(), 5);
  page->resize(1000, 600);
  EXPECT_TRUE(waitUntil([&] { return cells[1]->x() > cells[0]->x(); }));
  EXPECT_EQ(cells[1]->y(), cells[0]->y());
  EXPECT_EQ(cells[0]->height(), 120);
  page->resize(500, 900);
  EXPECT_TRUE(waitUntil([&] { return cells[1]->y() > cells[0]->y(); }));
  EXPECT_EQ(cells[1]->x(), cells[0]->x());
  EXPECT_EQ(cells[0]->height(), 120 - 2 * 8);  // each row inset by 8
}

// Three cards a row in a window too narrow for three 380-wide cards: each
// card takes its cell, neighbours never overlap, and what a card draws stays
// inside it.
TEST_F(CataloguePagesTest, CategoryCardsKeepToTheirCellsInANarrowLandscapeWindow) {
  assets.categories({"AV Network Switches", "Matrices and Processors", "AV over IP", "Audio"});
  CategoryPage categories;
  const auto& cells = categories.grid()->cells();
  ASSERT_EQ(cells.size(), 4);
  for (const QSize size : {QSize(900, 640), QSize(1100, 700), QSize(1600, 900)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    categories.resize(size);
    categories.show();
    ASSERT_TRUE(waitUntil([&] { return cells[1]->x() > cells[0]->x() && cells[3]->y() > cells[0]->y(); }));
    for (int i = 0; i + 1 < 3; ++i) EXPECT_LT(cells[i]->geometry().right(), cells[i + 1]->geometry().left());
    for (QWidget* w : cells) {
      auto* card = qobject_cast<CustomCard*>(w);
      ASSERT_NE(card, nullptr);
      EXPECT_TRUE(card->rect().contains(card->titleRect())) << card->category().title.toStdString();
      EXPECT_TRUE(card->rect().contains(card->descriptionRect().adjusted(0, 0, 0, -1)));
      const QFontMetrics fm(theme::font(CustomCard::kTitlePoints));
      // A title that does not fit its room wraps onto a second line, whole.
      const QStringList lines = card->titleLines();
      ASSERT_LE(lines.size(), CustomCard::kTitleMaxLines);
      for (const QString& line : lines) EXPECT_LE(fm.horizontalAdvance(line), card->titleRect().width()) << line.toStdString();
      EXPECT_LE(fm.height() * lines.size(), card->titleRect().height());
      EXPECT_EQ(lines.join(QLatin1Char(' ')), card->category().title);
    }
  }
}

TEST_F(CataloguePagesTest, OnlyMakerModelsShowTheDesignationAndManualButton) {
  CategoryPage categories;
  auto page = openModelList(categories);
  EXPECT_TRUE(DebugLog::contains(product_list_text::kLocalNetworkConnected));
  const std::pair<const char*, bool> cases[] = {{"-3", false}, {"abc", false}, {"0", true}, {"8", true}};
  for (const auto& [kx, maker] : cases) {
    SCOPED_TRACE(kx);
    ProductRow* row = rowFor(*page, kx);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->manualButton() != nullptr, maker);
    EXPECT_EQ(row->kxLine() != nullptr, maker);
    if (maker) {
      EXPECT_EQ(row->kxLine()->text(), QStringLiteral("KX-") + kx);
    }
  }
}

TEST_F(CataloguePagesTest, TheManualButtonOpensOnlyAShippedManual) {
  assets.manual("8.pdf");
  CategoryPage categories;
  auto page = openModelList(categories);
  page->resize(500, 900);
  page->show();
  QTest::mouseClick(rowFor(*page, "0")->manualButton(), Qt::LeftButton);  // no 0.pdf shipped
  QTest::mouseClick(rowFor(*page, "8")->manualButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !shell.pdfsOpened.isEmpty(); }));
  EXPECT_EQ(shell.pdfsOpened.size(), 1);
  EXPECT_TRUE(shell.pdfsOpened[0].endsWith("/8.pdf|KX-8"));
  EXPECT_TRUE(DebugLog::contains("fromAsset error"));
  EXPECT_TRUE(shell.pushes.size() == 1);  // the buttons did not open the add page
}

TEST_F(CataloguePagesTest, TappingARowOpensItsAddPage) {
  CategoryPage categories;
  auto page = openModelList(categories);
  page->resize(500, 900);
  page->show();
  shell.pushes.clear();
  QTest::mouseClick(rowFor(*page, "30"), Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_EQ(shell.pushes.size(), 1);
  EXPECT_EQ(shell.pushes[0].name, "/AddEditPage");
  EXPECT_EQ(shell.pushes[0].args.product->kxId, "30");
  EXPECT_TRUE(DebugLog::contains("ProductItem(id: 1, modelName: KX-30"));
}

TEST_F(CataloguePagesTest, TheSortMenuReordersAndTheIconFollowsTheDirection) {
  CategoryPage categories;
  auto page = openModelList(categories);
  SortListview* button = page->sortButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->iconColour(), theme::kOnSurface);
  EXPECT_TRUE(button->iconTurned());

  SortMenuPanel panel(categories.controller());
  EXPECT_EQ(panel.height(), 5 * SortMenuPanel::kEntryHeight);
  EXPECT_EQ(panel.entryAt(panel.entryRect(4).center()), product_list_text::kSortDescending);
  panel.show();
  QTest::mouseClick(&panel, Qt::LeftButton, {}, panel.entryRect(4).center());
  EXPECT_EQ(button->iconColour(), theme::kPrimary);
  EXPECT_FALSE(button->iconTurned());
  QStringList shown;
  for (QWidget* w : page->grid()->cells()) shown << qobject_cast<ProductRow*>(w)->product().kxId;
  EXPECT_EQ(shown, (QStringList{"abc", "30", "8", "0", "-3"}));  // abc sorts after every number as text

  QTest::mouseClick(&panel, Qt::LeftButton, {}, panel.entryRect(3).center());
  EXPECT_EQ(button->iconColour(), theme::kOnSurface);
  EXPECT_TRUE(button->iconTurned());
}

TEST_F(CataloguePagesTest, TheMenuHighlightsTheCurrentKeyAndTicksTheDirection) {
  CategoryPage categories;
  ProductListController* controller = categories.controller();
  controller->chooseSortEntry(product_list_text::kByModelName);
  SortMenuPanel panel(controller);
  auto colourAt = [&](int entry, int x) {
    return QColor(panel.grab().toImage().pixel(x, panel.entryRect(entry).top() + 2));
  };
  EXPECT_EQ(colourAt(1, panel.width() - 3), theme::kPrimary);           // "by Model Name"
  EXPECT_EQ(colourAt(0, panel.width() - 3), theme::kPrimaryContainer);  // "by Brelo ID"
  // The direction entries carry a check box: the current one filled in the
  // primary colour with its tick in the text colour, the other an empty
  // outline in the text colour, both the 18-px square of tickBoxRect.
  const QImage shot = panel.grab().toImage();
  struct Ink {
    int count = 0;
    QRect box;
  };
  auto inkOf = [&](int entry, const QColor& colour) {
    Ink ink;
    const QRect around = panel.tickBoxRect(entry).adjusted(-4, -4, 4, 4);
    for (int y = around.top(); y <= around.bottom(); ++y)
      for (int x = around.left(); x <= around.right(); ++x)
        if (QColor(shot.pixel(x, y)) == colour) {
          ++ink.count;
          ink.box |= QRect(x, y, 1, 1);
        }
    return ink;
  };
  auto expectOnSquare = [&](const QRect& ink, int entry) {
    const QRect square = panel.tickBoxRect(entry);
    EXPECT_EQ(square.size(), QSize(18, 18));
    EXPECT_NEAR(ink.left(), square.left(), 1);
    EXPECT_NEAR(ink.top(), square.top(), 1);
    EXPECT_NEAR(ink.right(), square.right(), 1);
    EXPECT_NEAR(ink.bottom(), square.bottom(), 1);
  };
  const Ink ticked = inkOf(3, theme::kPrimary);  // "Sort: Ascending"
  EXPECT_GT(ticked.count, 150);                  // a filled box less its tick
  expectOnSquare(ticked.box, 3);
  const Ink tick = inkOf(3, theme::kOnSurface);
  EXPECT_GT(tick.count, 8);
  EXPECT_TRUE(panel.tickBoxRect(3).adjusted(1, 1, -1, -1).contains(tick.box)) << "no light border around the filled box";
  EXPECT_EQ(inkOf(4, theme::kPrimary).count, 0);
  const Ink empty = inkOf(4, theme::kOnSurface);
  expectOnSquare(empty.box, 4);
  EXPECT_LT(empty.count, ticked.count / 2);  // an outline, not a filled box
}

TEST_F(CataloguePagesTest, TheButtonDropsTheMenuBelowItAndAChoiceClosesIt) {
  CategoryPage categories;
  auto page = openModelList(categories);
  page->resize(500, 900);
  page->show();
  // The button sits in the navigator's top bar; a bar of its own here.
  QWidget bar;
  auto* row = new QHBoxLayout(&bar);
  row->addWidget(page->topBarActions());
  page->topBarActions()->show();
  bar.show();
  SortListview* button = page->sortButton();
  ASSERT_TRUE(waitUntil([&] { return button->isVisible() && button->width() > 0; }));
  QTest::mouseClick(button, Qt::LeftButton);
  QMenu* menu = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->isVisible();
  }));
  auto* panel = menu->findChild<SortMenuPanel*>();
  ASSERT_NE(panel, nullptr);
  EXPECT_GE(menu->geometry().top(), button->mapToGlobal(QPoint(0, button->height())).y() - 1);
  QTest::mouseClick(panel, Qt::LeftButton, {}, panel->entryRect(2).center());
  EXPECT_EQ(categories.controller()->sortType, product_list_text::kByDisplayName);
  EXPECT_TRUE(waitUntil([&] { return QApplication::activePopupWidget() == nullptr; }));
}

TEST_F(CataloguePagesTest, AnEmptyCategoryOpensAnEmptyList) {
  CategoryPage categories;
  auto page = openModelList(categories, 1);
  EXPECT_TRUE(page->grid()->cells().isEmpty());
  categories.controller()->chooseSortEntry(product_list_text::kSortDescending);
  EXPECT_TRUE(page->sortButton()->iconColour() == theme::kPrimary);
}

TEST_F(CataloguePagesTest, TheModelListWithoutACategoryPageOffersTheWayBack) {
  auto pushed = shell.pushNamed(product_list_text::kProductListRoute, {});
  ProductListPage page;
  page.start({});
  EXPECT_EQ(page.controller(), nullptr);
  ASSERT_NE(page.backButton(), nullptr);
  page.show();
  QTest::mouseClick(page.backButton(), Qt::LeftButton);
  EXPECT_TRUE(shell.openRoutes.isEmpty());
}

TEST_F(CataloguePagesTest, AMissingPictureShowsThePlaceholder) {
  catalogue_ui::CataloguePicture missing("source/images/none.png", catalogue_ui::CataloguePicture::Mode::fill, 16.0 / 9);
  EXPECT_FALSE(missing.hasImage());
  missing.resize(160, 90);
  const QImage drawn = missing.grab().toImage();
  bool marked = false;
  for (int y = 0; y < drawn.height() && !marked; ++y)
    for (int x = 0; x < drawn.width() && !marked; ++x) marked = drawn.pixel(x, y) != drawn.pixel(0, 0);
  EXPECT_TRUE(marked);
}

}  // namespace
}  // namespace catalogue_pages_test
}  // namespace brelo::test
