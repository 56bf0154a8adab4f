#pragma once
// The product catalogue, read from the asset lists shipped beside the program.
#include <QList>
#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"

namespace brelo {

inline constexpr const char* kProductListAsset = "source/json/productList.json";
inline constexpr const char* kCategoryListAsset = "source/json/category.json";

class ProductItem {
 public:
  int id = 0;
  QString modelName;
  QString kxId;
  QString kxIdAlt;
  QString displayName;
  QString category;
  bool haspass = false;
  int totalPortNum = 0;
  int totalModeNum = 0;
  QString mainActivity;
  QString addActivity;
  QString editActivity;
  QString image;
  QString data;

  // Raises std::runtime_error for a missing key or a value of the wrong type.
  static ProductItem toItem(const Json& map);
  bool operator==(const ProductItem& o) const = default;
};

class CategoryItem {
 public:
  int id = 0;
  QString title;
  QString image;
  QString description;

  static CategoryItem toItem(const Json& map);
  bool operator==(const CategoryItem& o) const = default;
};

class ProductData {
 public:
  static QList<ProductItem>& allProducts();
  static QList<CategoryItem>& allCategory();
  // Loads both lists anew; raises on a missing, non-strict or mistyped asset.
  // Products read before a failing entry stay in allProducts().
  static QCoro::Task<bool> getAllProduct();
  // The synchronous body of getAllProduct.
  static bool loadNow();
  // Catalogue entries whose id equals `modelid`.
  static QList<ProductItem> productsWithId(const QList<ProductItem>& products, int modelid);
};

}  // namespace brelo
