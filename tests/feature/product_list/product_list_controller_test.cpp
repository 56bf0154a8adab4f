#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "common/common_func.h"
#include "common/debug_log.h"
#include "feature/product_list/catalogue_fixture.h"
#include "feature/product_list/catalogue_layout.h"
#include "feature/product_list/product_list_controller.h"
#include "support/fake_app_shell.h"

namespace brelo::test {
namespace product_list_controller_test {

namespace {

QStringList catalogueKxIds(const QList<ProductItem>& list) {
  QStringList out;
  for (const ProductItem& p : list) out << p.kxId;
  return out;
}

class ProductListControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DebugLog::clearRecent();
    assets.categories({"Switches", "Decoders", "Empty", "Mixed"});
    assets.products({
        {"1", "100", "KX-100", "Switches"},
        {"2", "30", "KX-30", "Switches"},
        {"3", "8", "KX-8", "Switches"},
        {"4", "abc", "Abc", "Switches"},
        {"5", "-19", "Decoder A", "Decoders"},
        {"6", "-20", "Decoder B", "Decoders"},
        {"7", "0", "KX-0", "Mixed"},
        {"8", "-3", "Web Link", "Mixed", "AddEditPageWebLinkNopass"},
        {"9", "12", "KX-12", "switches"},  // not the title "Switches"
    });
  }
  int categoryIndex(const ProductListController& c, const QString& title) {
    for (int i = 0; i < c.categoryList.size(); ++i)
      if (c.categoryList[i].title == title) return i;
    return -1;
  }
  CatalogueAssets assets;
  FakeAppShell shell;
};

TEST_F(ProductListControllerTest, InitSortsTheSharedCatalogueNumerically) {
  ASSERT_TRUE(run(ProductData::getAllProduct()));
  // A fresh load is in text order of the model ids.
  EXPECT_EQ(catalogueKxIds(ProductData::allProducts()).mid(0, 4), (QStringList{"-19", "-20", "-3", "0"}));
  ProductListController controller(nullptr, false);
  QSignalSpy category(&controller, &ProductListController::categoryUpdated);
  run(controller.init());
  EXPECT_EQ(category.count(), 1);
  EXPECT_TRUE(DebugLog::contains("ProductListController.init()"));
  // abc counts as 0 and keeps its place after the first 0 (stable).
  const QStringList numeric{"-20", "-19", "-3", "0", "abc", "8", "12", "30", "100"};
  EXPECT_EQ(catalogueKxIds(controller.allProducts), numeric);
  EXPECT_EQ(catalogueKxIds(ProductData::allProducts()), numeric);  // the shared list itself
  EXPECT_EQ(controller.categoryList.size(), 4);
}

TEST_F(ProductListControllerTest, AFailedLoadLeavesTheControllerEmpty) {
  assets.write("source/json/productList.json", R"([{"id":1,"kxid":"8"}])");
  ProductListController controller(nullptr, false);
  EXPECT_THROW(run(controller.init()), std::exception);
  EXPECT_TRUE(controller.allProducts.isEmpty());
  EXPECT_TRUE(controller.categoryList.isEmpty());
}

TEST_F(ProductListControllerTest, SelectCategoryListsTheCategoryInModelIdOrder) {
  ProductListController controller;  // starts init itself
  ASSERT_EQ(controller.categoryList.size(), 4);
  struct Case {
    const char* title;
    QStringList shown;
  };
  const Case cases[] = {
      {"Switches", {"abc", "8", "30", "100"}},  // exact title only; abc counts as 0
      {"Decoders", {"-19"}},                    // the second decoder is never listed
      {"Empty", {}},
      {"Mixed", {"-3", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    shell.pushes.clear();
    controller.selectCategory(categoryIndex(controller, c.title));
    EXPECT_EQ(controller.selectedCategory, c.title);
    EXPECT_EQ(catalogueKxIds(controller.productList), c.shown);
    ASSERT_EQ(shell.pushes.size(), 1);  // an empty category still opens its page
    EXPECT_EQ(shell.pushes[0].name, product_list_text::kProductListRoute);
    shell.closeRoute();
  }
  shell.pushes.clear();
  controller.selectCategory(99);
  EXPECT_TRUE(shell.pushes.isEmpty());
}

TEST_F(ProductListControllerTest, SelectProductOpensTheAddPageWithAFreshRecord) {
  shell.autoClose = true;
  ProductListController controller;
  controller.selectCategory(categoryIndex(controller, "Switches"));
  shell.pushes.clear();
  controller.selectProduct(controller.productList[1]);  // KX-8
  ASSERT_EQ(shell.pushes.size(), 1);
  const auto& push = shell.pushes[0];
  EXPECT_EQ(push.name, "/AddEditPage");
  EXPECT_EQ(push.args.mode, "add");
  ASSERT_TRUE(push.args.hasPass.has_value());
  EXPECT_TRUE(*push.args.hasPass);
  ASSERT_TRUE(push.args.product.has_value());
  EXPECT_EQ(push.args.product->kxId, "8");
  ASSERT_TRUE(push.args.item.has_value());
  const DeviceItem& item = *push.args.item;
  EXPECT_EQ(item.id, -1);
  EXPECT_EQ(item.modelid, 3);
  EXPECT_EQ(item.kxId, "8");
  EXPECT_EQ(item.displayName, "Display");
  EXPECT_TRUE(item.tag.isEmpty());
  EXPECT_TRUE(item.ipaddr.isEmpty());
  EXPECT_EQ(item.username, QString(""));
  EXPECT_EQ(item.password, QString(""));
}

TEST_F(ProductListControllerTest, AnAddRouteNamedNopassOpensWithoutLogin) {
  shell.autoClose = true;
  ProductListController controller;
  controller.selectCategory(categoryIndex(controller, "Mixed"));
  shell.pushes.clear();
  controller.selectProduct(controller.productList[0]);  // the web link
  ASSERT_EQ(shell.pushes.size(), 1);
  EXPECT_EQ(shell.pushes[0].name, "/AddEditPageWebLinkNopass");
  EXPECT_EQ(shell.pushes[0].args.hasPass, std::optional<bool>(false));
}

TEST_F(ProductListControllerTest, AModelIdCarriedTwiceOpensNoAddPage) {
  assets.products({{"1", "8", "KX-8", "Switches"}, {"2", "8", "KX-8 again", "Switches"}});
  ProductListController controller;
  ASSERT_EQ(controller.allProducts.size(), 2);
  controller.selectProduct(controller.allProducts[0]);
  EXPECT_TRUE(shell.pushes.isEmpty());
}

TEST_F(ProductListControllerTest, OnlyMakerModelsHaveAManual) {
  const std::pair<const char*, bool> cases[] = {{"-3", false}, {"abc", false}, {"", false},
                                                {"0", true},   {"519", true},  {"-20", false}};
  for (const auto& [kx, has] : cases) EXPECT_EQ(ProductListController::hasProductManual(kx), has) << kx;
}

TEST_F(ProductListControllerTest, OpenMenuShowsTheManualTitledByModelName) {
  assets.manual("0.pdf");
  ProductListController controller;
  run(controller.openMenu("-3", "Web Link"));
  run(controller.openMenu("abc", "Abc"));
  EXPECT_TRUE(shell.pdfsOpened.isEmpty());
  run(controller.openMenu("0", "KX-0"));
  ASSERT_EQ(shell.pdfsOpened.size(), 1);
  const QString path = shell.pdfsOpened[0].section('|', 0, 0);
  EXPECT_EQ(shell.pdfsOpened[0].section('|', 1), "KX-0");
  EXPECT_EQ(QFileInfo(path).fileName(), "0.pdf");
  EXPECT_TRUE(QFileInfo(path).absolutePath().startsWith(QFileInfo(assets.documents()).absoluteFilePath()));
  // A missing manual opens nothing; the copy says why.
  EXPECT_TRUE(shell.bars.isEmpty());
  run(controller.openMenu("8", "KX-8"));
  EXPECT_EQ(shell.pdfsOpened.size(), 1);
  EXPECT_TRUE(DebugLog::contains("fromAsset error"));
  // ... and the user hears that there is none.
  ASSERT_EQ(shell.bars.size(), 1);
  EXPECT_EQ(shell.bars[0].text, QString::fromLatin1(kNoManual));
}

class ProductListSortTest : public ::testing::Test {
 protected:
  ProductItem item(const QString& kx, const QString& model, const QString& display = QString()) {
    ProductItem p;
    p.kxId = kx;
    p.modelName = model;
    p.displayName = display;
    return p;
  }
  QStringList models() const {
    QStringList out;
    for (const ProductItem& p : controller.productList) out << p.modelName;
    return out;
  }
  void show(QList<ProductItem> list) {
    controller.allProducts = list;
    controller.productList = list;
  }
  ProductListController controller{nullptr, false};
};

TEST_F(ProductListSortTest, KeysAndDirections) {
  struct Case {
    const char* name;
    QList<ProductItem> products;
    const char* key;
    const char* direction;
    QStringList expected;
  };
  const QList<ProductItem> ids{item("abc", "abc"), item("30", "30"), item("8", "8")};
  const QList<ProductItem> names{item("2", "beta", "y"), item("1", "Alpha", "z")};
  const Case cases[] = {
      {"ids ascending: numbers numerically, abc by text", ids, product_list_text::kByBreloId, product_list_text::kSortAscending, {"8", "30", "abc"}},
      {"ids descending", ids, product_list_text::kByBreloId, product_list_text::kSortDescending, {"abc", "30", "8"}},
      {"model names ascending: capitals first", names, product_list_text::kByModelName, product_list_text::kSortAscending, {"Alpha", "beta"}},
      {"model names descending", names, product_list_text::kByModelName, product_list_text::kSortDescending, {"beta", "Alpha"}},
      {"display names ascending", names, product_list_text::kByDisplayName, product_list_text::kSortAscending, {"beta", "Alpha"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show(c.products);
    controller.sortVert = c.direction;
    controller.sortSwitch(c.key);
    EXPECT_EQ(controller.sortType, c.key);
    EXPECT_EQ(models(), c.expected);
  }
}

TEST_F(ProductListSortTest, DirectionEntriesResortByTheCurrentKey) {
  show({item("8", "A"), item("30", "B"), item("100", "C")});
  QSignalSpy main(&controller, &ProductListController::mainUpdated);
  DebugLog::clearRecent();
  controller.chooseSortEntry(product_list_text::kSortDescending);
  EXPECT_EQ(models(), (QStringList{"C", "B", "A"}));
  EXPECT_EQ(controller.sortType, product_list_text::kByBreloId);
  EXPECT_TRUE(controller.sortDescending());
  EXPECT_TRUE(DebugLog::contains("Sorting by Brelo ID: "));
  controller.chooseSortEntry(product_list_text::kSortAscending);
  EXPECT_EQ(models(), (QStringList{"A", "B", "C"}));
  EXPECT_EQ(main.count(), 2);
}

TEST_F(ProductListSortTest, AnEmptyListOnlyChangesTheChoice) {
  show({});
  QSignalSpy main(&controller, &ProductListController::mainUpdated);
  for (const QString& label : ProductListController::sortMenuEntries()) controller.chooseSortEntry(label);
  EXPECT_TRUE(controller.productList.isEmpty());
  EXPECT_EQ(controller.sortType, product_list_text::kByDisplayName);
  EXPECT_EQ(controller.sortVert, product_list_text::kSortDescending);
  EXPECT_EQ(main.count(), 5);
  controller.resetSort();
  EXPECT_EQ(controller.sortType, product_list_text::kByBreloId);
  EXPECT_EQ(controller.sortVert, product_list_text::kSortAscending);
}

TEST_F(ProductListSortTest, ProductsSharingAnIdSortByTheFirstOnesName) {
  // Both "5" entries take "Zed" from the first; they keep their order.
  show({item("5", "Zed"), item("6", "Mid"), item("5", "Able")});
  controller.sortSwitch(product_list_text::kByModelName);
  EXPECT_EQ(models(), (QStringList{"Mid", "Zed", "Able"}));
}

TEST_F(ProductListSortTest, MixedIdsThatCompareInACircleStillSortSafely) {
  // 2 < 10 by number, "10" < "1a" < "2" by text: no strict order exists.
  show({item("1a", "1a"), item("10", "10"), item("2", "2"), item("x", "x")});
  controller.sortSwitch(product_list_text::kByBreloId);
  const QStringList sorted = models();
  EXPECT_EQ(QSet<QString>(sorted.begin(), sorted.end()), (QSet<QString>{"1a", "10", "2", "x"}));
}

TEST_F(ProductListSortTest, ChoosingACategoryKeepsTheSortChoice) {
  CatalogueAssets assets;
  assets.categories({"C"});
  assets.products({{"1", "30", "B", "C"}, {"2", "8", "A", "C"}});
  FakeAppShell shell;
  shell.autoClose = true;
  ProductListController loaded;
  loaded.chooseSortEntry(product_list_text::kByModelName);
  loaded.chooseSortEntry(product_list_text::kSortDescending);
  loaded.selectCategory(0);
  EXPECT_EQ(catalogueKxIds(loaded.productList), (QStringList{"8", "30"}));  // model-id order again
  EXPECT_EQ(loaded.sortType, product_list_text::kByModelName);
  EXPECT_EQ(loaded.sortVert, product_list_text::kSortDescending);
}

TEST(CatalogueLayout, GridWhenWiderThanHigh) {
  struct Case {
    QSize page;
    CatalogueGridSpec category;
    CatalogueGridSpec product;
  };
  const Case cases[] = {
      {{1200, 900}, {3, 300, 0, 0, 16, 4}, {3, 120, 10, 10, 16, 0}},  // cell capped at 300
      {{900, 300}, {3, 200, 0, 0, 16, 4}, {3, 120, 10, 10, 16, 0}},   // two thirds of the height
      {{600, 600}, {1, 150, 0, 0, 16, 16}, {1, 120, 0, 0, 6, 8}},     // square counts as upright
      {{400, 800}, {1, 200, 0, 0, 16, 16}, {1, 120, 0, 0, 6, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.page.width() << "x" << c.page.height());
    EXPECT_EQ(categoryGridSpec(c.page), c.category);
    EXPECT_EQ(productGridSpec(c.page), c.product);
  }
}

}  // namespace
}  // namespace product_list_controller_test
}  // namespace brelo::test
