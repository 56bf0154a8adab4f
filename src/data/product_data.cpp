#include "data/product_data.h"

#include <stdexcept>

#include "common/app_paths.h"
#include "common/json.h"

namespace brelo {

namespace {

const Json& productField(const Json& map, const char* key) {
  auto it = map.find(key);
  if (it == map.end()) throw std::runtime_error(std::string("catalogue entry lacks \"") + key + "\"");
  return *it;
}

QString productText(const Json& map, const char* key) {
  const Json& v = productField(map, key);
  if (!v.is_string()) throw std::runtime_error(std::string("catalogue \"") + key + "\" must be a text");
  return jsonString(v);
}

int productInt(const Json& map, const char* key) {
  const Json& v = productField(map, key);
  if (!v.is_number_integer()) throw std::runtime_error(std::string("catalogue \"") + key + "\" must be an integer");
  return v.get<int>();
}

bool productBool(const Json& map, const char* key) {
  const Json& v = productField(map, key);
  if (!v.is_boolean()) throw std::runtime_error(std::string("catalogue \"") + key + "\" must be a boolean");
  return v.get<bool>();
}

Json readStrictArray(const char* asset) {
  const QByteArray bytes = Assets::readBytes(QString::fromLatin1(asset));
  Json list = jsonParseStrict(std::string_view(bytes.constData(), size_t(bytes.size())),
                              (std::string("Failed to decode ") + asset).c_str());
  if (!list.is_array()) throw std::runtime_error(std::string(asset) + " is not a JSON array");
  return list;
}

}  // namespace

ProductItem ProductItem::toItem(const Json& map) {
  if (!map.is_object()) throw std::runtime_error("catalogue entry is not an object");
  ProductItem p;
  const QString idText = productText(map, "id");
  bool ok = false;
  p.id = idText.toInt(&ok);
  if (!ok) throw std::runtime_error("catalogue \"id\" does not read as an integer: " + idText.toStdString());
  p.modelName = productText(map, "modelName");
  p.kxId = productText(map, "kxid");
  p.kxIdAlt = productText(map, "kxidalt");
  p.displayName = productText(map, "displayName");
  p.category = productText(map, "category");
  p.haspass = productBool(map, "haspass");
  p.totalPortNum = productInt(map, "totalportnum");
  p.totalModeNum = productInt(map, "totalmodenum");
  p.mainActivity = productText(map, "mainActivity");
  p.addActivity = productText(map, "addActivity");
  p.editActivity = productText(map, "editActivity");
  p.image = productText(map, "image");
  p.data = productText(map, "data");
  return p;
}

CategoryItem CategoryItem::toItem(const Json& map) {
  if (!map.is_object()) throw std::runtime_error("category entry is not an object");
  CategoryItem c;
  c.id = productInt(map, "id");
  c.title = productText(map, "title");
  c.image = productText(map, "image");
  c.description = productText(map, "description");
  return c;
}

QList<ProductItem>& ProductData::allProducts() {
  static QList<ProductItem> list;
  return list;
}

QList<CategoryItem>& ProductData::allCategory() {
  static QList<CategoryItem> list;
  return list;
}

bool ProductData::loadNow() {
  // Each load fills its own lists and publishes them, so overlapping loads
  // never leave an entry twice. On a failure the products read so far stay
  // and the categories are empty.
  QList<ProductItem> products;
  QList<CategoryItem> categories;
  allCategory() = {};
  try {
    Json list = readStrictArray(kProductListAsset);
    for (const Json& e : list) {
      if (!e.is_object()) throw std::runtime_error("catalogue entry is not an object");
      auto it = e.find("kxid");
      if (it == e.end() || !it->is_string()) throw std::runtime_error("catalogue \"kxid\" must be a text");
    }
    std::vector<const Json*> sorted;
    for (const Json& e : list) sorted.push_back(&e);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Json* a, const Json* b) {
      return QString::compare(jsonString((*a)["kxid"]), jsonString((*b)["kxid"]), Qt::CaseSensitive) < 0;
    });
    for (const Json* e : sorted) products.push_back(ProductItem::toItem(*e));
    Json cats = readStrictArray(kCategoryListAsset);
    for (const Json& e : cats) categories.push_back(CategoryItem::toItem(e));
  } catch (...) {
    allProducts() = std::move(products);
    throw;
  }
  allProducts() = std::move(products);
  allCategory() = std::move(categories);
  return true;
}

QCoro::Task<bool> ProductData::getAllProduct() { co_return loadNow(); }

QList<ProductItem> ProductData::productsWithId(const QList<ProductItem>& products, int modelid) {
  QList<ProductItem> out;
  for (const ProductItem& p : products)
    if (p.id == modelid) out.push_back(p);
  return out;
}

}  // namespace brelo
