#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "common/app_paths.h"
#include "common/json.h"
#include "data/product_data.h"
#include "store_fixture.h"

namespace brelo::test {
namespace product_data_test {

namespace {

// Points asset lookups at a temporary folder for one test.
class TempAssets {
 public:
  TempAssets() {
    QDir(m_dir.path()).mkpath("source/json");
    Assets::setRoot(m_dir.path());
  }
  ~TempAssets() { Assets::setRoot(checkoutAssets()); }
  void write(const QString& rel, const QByteArray& text) {
    QFile f(QDir(m_dir.path()).filePath(rel));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }

 private:
  QTemporaryDir m_dir;
};

QByteArray product(const char* id, const char* kx, const char* extra = "") {
  return QByteArray(R"({"id":)") + id + R"(,"modelName":"M)" + kx + R"(","kxid":")" + kx +
         R"(","kxidalt":"","displayName":"D","category":"C","haspass":true,"totalportnum":4,"totalmodenum":2,)"
         R"("mainActivity":"MainPageKX)" + kx + R"(","addActivity":"AddEditPage","editActivity":"AddEditPage",)"
         R"("image":"","data":"")" + extra + "}";
}

const QByteArray kCategories = R"([{"id":1,"title":"C","image":"","description":"d"}])";

TEST(ProductData, ShippedCatalogueCoversEveryRouteKind) {
  ASSERT_TRUE(run(ProductData::getAllProduct()));
  const auto& products = ProductData::allProducts();
  QSet<QString> kinds;
  QSet<int> ids;
  for (int i = 0; i < products.size(); ++i) {
    kinds.insert(products[i].kxId);
    ids.insert(products[i].id);
    if (i > 0) {
      EXPECT_LE(QString::compare(products[i - 1].kxId, products[i].kxId), 0);
    }
    EXPECT_TRUE(products[i].mainActivity.startsWith("MainPage")) << products[i].kxId.toStdString();
  }
  EXPECT_EQ(ids.size(), products.size()) << "catalogue numbers are unique";
  for (const char* kx : {"519", "765", "551", "579", "709", "834", "435", "222", "332", "702", "325", "254", "209",
                         "990", "939", "436", "305", "503", "799", "586", "275", "575", "965", "655", "778", "266",
                         "627", "574", "371", "734", "270", "10000", "-2", "-3", "-10", "-11", "-12", "-13", "-14",
                         "-15", "-16", "-17", "-18", "-19", "-20"})
    EXPECT_TRUE(kinds.contains(kx)) << kx;
  EXPECT_FALSE(ProductData::allCategory().isEmpty());
  for (const ProductItem& p : products) {
    const bool listed = std::any_of(ProductData::allCategory().begin(), ProductData::allCategory().end(),
                                    [&](const CategoryItem& c) { return c.title == p.category; });
    EXPECT_TRUE(listed) << p.category.toStdString();
  }
}

TEST(ProductData, SortsByModelIdText) {
  TempAssets assets;
  assets.write("source/json/productList.json", "[" + product("\"1\"", "8") + "," + product("\"2\"", "100") + "," +
                                                   product("\"3\"", "30") + "]");
  assets.write("source/json/category.json", kCategories);
  ASSERT_TRUE(run(ProductData::getAllProduct()));
  QStringList order;
  for (const auto& p : ProductData::allProducts()) order << p.kxId;
  EXPECT_EQ(order, (QStringList{"100", "30", "8"}));
  EXPECT_EQ(ProductData::allCategory().size(), 1);
}

TEST(ProductData, WrongTypesFailAndKeepWhatWasRead) {
  struct Case {
    const char* name;
    QByteArray products;
    QByteArray categories;
    int productsKept;
  };
  const Case cases[] = {
      {"numeric product id", "[" + product("\"1\"", "1") + "," + product("2", "2") + "]", kCategories, 1},
      {"product id not an integer", "[" + product("\"x\"", "1") + "]", kCategories, 0},
      {"missing haspass", "[" + product("\"1\"", "1") + "," + QByteArray(product("\"2\"", "2")).replace("\"haspass\":true,", "") + "]",
       kCategories, 1},
      {"numeric kxid", R"([{"id":"1","kxid":5}])", kCategories, 0},
      {"trailing comma is not strict JSON", "[" + product("\"1\"", "1") + ",]", kCategories, 0},
      {"not an array", "{}", kCategories, 0},
      {"text category id", "[" + product("\"1\"", "1") + "]", R"([{"id":"1","title":"C","image":"","description":"d"}])", 1},
  };
  for (const Case& c : cases) {
    TempAssets assets;
    assets.write("source/json/productList.json", c.products);
    assets.write("source/json/category.json", c.categories);
    EXPECT_THROW(run(ProductData::getAllProduct()), std::exception) << c.name;
    EXPECT_EQ(ProductData::allProducts().size(), c.productsKept) << c.name;
    EXPECT_TRUE(ProductData::allCategory().isEmpty()) << c.name;
  }
}

TEST(DemoDevices, LenientListOrderedByModelName) {
  TempAssets assets;
  assets.write("source/json/deviceList.json",
               R"([{"id":0,"tag":"z","ipaddr":"999.999.999.999","modelid":1,"kxId":"8"},
                   {"id":1,"tag":"y","ipaddr":"999.999.999.999","modelid":2,"kxId":"30"},
                   {"id":2,"tag":"x","ipaddr":"999.999.999.999","modelid":3,"kxId":"100"},])");
  QList<ProductItem> products;
  for (auto [kx, name] : {std::pair{"8", "Alpha"}, {"30", "Charlie"}, {"100", "Bravo"}}) {
    ProductItem p;
    p.kxId = kx;
    p.modelName = name;
    products << p;
  }
  const auto list = run(DeviceData::getAllDemoDevice(products));
  QStringList tags;
  for (const auto& d : list) tags << d.tag;
  EXPECT_EQ(tags, (QStringList{"z", "x", "y"}));
  EXPECT_EQ(DeviceData::allDemoDevices().size(), 3);
}

TEST(DemoDevices, ShippedDemoListUsesTheDemoAddressAndKnownModels) {
  ASSERT_TRUE(run(ProductData::getAllProduct()));
  const auto list = run(DeviceData::getAllDemoDevice(ProductData::allProducts()));
  ASSERT_GE(list.size(), 3);
  for (const DeviceItem& d : list) {
    EXPECT_EQ(d.ipaddr, kDemoAddress);
    EXPECT_EQ(ProductData::productsWithId(ProductData::allProducts(), d.modelid).size(), 1) << d.tag.toStdString();
  }
}

}  // namespace
}  // namespace product_data_test
}  // namespace brelo::test
