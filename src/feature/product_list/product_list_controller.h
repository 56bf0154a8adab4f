#pragma once
// The state of the two catalogue pages (categories, then the models of one
// category): the catalogue, the chosen category's products, their sort order,
// and what choosing a product or its manual opens. The category page owns it;
// the model list page on top of it shares it.
#include <functional>
#include <utility>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "data/product_data.h"

namespace brelo {

namespace product_list_text {
inline constexpr const char* kCategoryTitle = "Select Category";
inline constexpr const char* kModelTitle = "Select Model";
inline constexpr const char* kCategoryRoute = "/CategoryPage";
inline constexpr const char* kProductListRoute = "/ProductListPage";
// Update groups: the category page redraws on the first, the model list on the second.
inline constexpr const char* kGroupCategory = "Category";
inline constexpr const char* kGroupMain = "Main";
// The sort menu's entries, in menu order.
inline constexpr const char* kByBreloId = "by Brelo ID";
inline constexpr const char* kByModelName = "by Model Name";
inline constexpr const char* kByDisplayName = "by Display Name";
inline constexpr const char* kSortAscending = "Sort: Ascending";
inline constexpr const char* kSortDescending = "Sort: Descending";
inline constexpr const char* kDirectionPrefix = "Sort:";
// Add pages whose route name holds this have no login form.
inline constexpr const char* kNoPassMarker = "Nopass";
inline constexpr const char* kModeAdd = "add";
inline constexpr const char* kKxPrefix = "KX-";
inline constexpr const char* kRemoteCategory = "Remote";
inline constexpr const char* kLocalNetworkConnected = "Local network connected";
inline constexpr const char* kPermissionSuccess = "success";
}  // namespace product_list_text

class ProductListController : public QObject {
  Q_OBJECT
 public:
  // Starts init() unless `startInit` is false (tests that stage the catalogue first).
  explicit ProductListController(QObject* parent = nullptr, bool startInit = true);

  QList<ProductItem> allProducts;
  QList<CategoryItem> categoryList;
  QList<ProductItem> productList;
  QString selectedCategory;
  QString sortType;
  QString sortVert;

  // Loads the catalogue (when this controller has none yet) and puts the
  // shared product list in numeric model-id order. A failed load leaves the
  // lists empty and is raised.
  QCoro::Task<void> init();
  // Shows the model list of the category at `index` of categoryList.
  void selectCategory(int index);
  // Opens the add page of the one catalogue entry with the product's model id.
  void selectProduct(const ProductItem& product);
  // Opens the model's manual; only model ids of 0 or more have one.
  QCoro::Task<void> openMenu(QString kxId, QString modelName);

  // Back to "by Brelo ID", ascending (the category page opens with it).
  void resetSort();
  // One choice of the sort menu: a key or a direction.
  void chooseSortEntry(const QString& label);
  // Sorts productList by the key `label` in the current direction and records the key.
  void sortSwitch(const QString& label);
  bool sortDescending() const { return sortVert == QLatin1String(product_list_text::kSortDescending); }
  static const QStringList& sortMenuEntries();
  static bool isDirectionEntry(const QString& label);

  // Model ids of 0 or more have a manual and a "KX-" designation.
  static bool hasProductManual(const QString& kxId);

  void notifyListeners(const QString& group);

 Q_SIGNALS:
  void categoryUpdated();
  void mainUpdated();
};

// Sorts in place, keeping the order of equal entries. Safe for comparisons
// that are not a strict ordering (mixed numeric and text keys).
template <typename T, typename Less>
void stableInsertionSort(QList<T>& list, Less less) {
  for (qsizetype i = 1; i < list.size(); ++i) {
    for (qsizetype j = i; j > 0 && less(list[j], list[j - 1]); --j) std::swap(list[j - 1], list[j]);
  }
}

}  // namespace brelo
