#include "feature/product_list/product_list_controller.h"

#include <QPointer>

#include "common/app_shell.h"
#include "common/async/start_detached.h"
#include "common/common_func.h"
#include "common/debug_log.h"
#include "common/json.h"
#include "data/device_item.h"
#include "feature/devices/remotes/vorrin_decoder_catalog.h"

namespace brelo {

namespace {

// A model id read as an integer; one that is not counts as `fallback`.
int catalogueIdOr(const QString& kxId, int fallback) {
  bool ok = false;
  const int n = kxId.toInt(&ok);
  return ok ? n : fallback;
}

void catalogueSortByNumericKxId(QList<ProductItem>& list) {
  stableInsertionSort(list, [](const ProductItem& a, const ProductItem& b) {
    return catalogueIdOr(a.kxId, 0) < catalogueIdOr(b.kxId, 0);
  });
}

// Both ids numeric: numeric order; otherwise the two texts, code by code.
int catalogueCompareBreloIds(const QString& a, const QString& b) {
  bool okA = false, okB = false;
  const qlonglong na = a.toLongLong(&okA);
  const qlonglong nb = b.toLongLong(&okB);
  if (okA && okB) return na < nb ? -1 : (na > nb ? 1 : 0);
  return QString::compare(a, b, Qt::CaseSensitive);
}

void catalogueStartRoute(const QString& name, RouteArgs args) {
  AppShell* shell = AppShell::instance();
  if (!shell) {
    debugLog(QStringLiteral("ProductListController: no shell to open ") + name);
    return;
  }
  startDetached(shell->pushNamed(name, std::move(args)), QStringLiteral("open ") + name);
}

}  // namespace

ProductListController::ProductListController(QObject* parent, bool startInit)
    : QObject(parent), sortType(QString::fromLatin1(product_list_text::kByBreloId)), sortVert(QString::fromLatin1(product_list_text::kSortAscending)) {
  if (startInit) startDetached(init(), QStringLiteral("ProductListController.init()"));
}

QCoro::Task<void> ProductListController::init() {
  debugLog(QStringLiteral("ProductListController.init()"));
  QPointer<ProductListController> self(this);
  if (allProducts.isEmpty() || categoryList.isEmpty()) {
    auto loading = ProductData::getAllProduct();
    co_await std::move(loading);
    if (!self) co_return;
  }
  // Sorted where it is shared: every holder of the catalogue sees this order
  // until the next load replaces the list.
  catalogueSortByNumericKxId(ProductData::allProducts());
  allProducts = ProductData::allProducts();
  categoryList = ProductData::allCategory();
  notifyListeners(QString::fromLatin1(product_list_text::kGroupCategory));
}

void ProductListController::selectCategory(int index) {
  if (index < 0 || index >= categoryList.size()) {
    debugLog(QStringLiteral("ProductListController: no category at %1").arg(index));
    return;
  }
  const QString title = categoryList[index].title;
  debugLog(title);
  selectedCategory = title;
  QList<ProductItem> shown;
  for (const ProductItem& p : allProducts) {
    if (p.category != title) continue;
    // Of the two decoders only one is offered; the other is added through it.
    if (VorrinDecoderCatalog::isDecoderKxId(p.kxId) && p.kxId != QLatin1String(VorrinDecoderCatalog::kVorrin4716KxId))
      continue;
    shown.push_back(p);
  }
  catalogueSortByNumericKxId(shown);
  productList = shown;
  catalogueStartRoute(QString::fromLatin1(product_list_text::kProductListRoute), {});
}

void ProductListController::selectProduct(const ProductItem& product) {
  const ProductItem* found = nullptr;
  int matches = 0;
  for (const ProductItem& p : allProducts) {
    if (p.kxId != product.kxId) continue;
    ++matches;
    found = &p;
  }
  if (matches != 1) {
    debugLog(QStringLiteral("ProductListController: %1 catalogue entries for KX ID %2, no add page")
                 .arg(matches).arg(product.kxId));
    return;
  }
  Json map = Json::object();
  map[DeviceKeys::kId] = -1;
  map[DeviceKeys::kTag] = "";
  map[DeviceKeys::kIpaddr] = "";
  map[DeviceKeys::kUsername] = "";
  map[DeviceKeys::kPassword] = "";
  map[DeviceKeys::kModelid] = found->id;
  map[DeviceKeys::kKxIdLower] = found->kxId;
  map[DeviceKeys::kKxIdAltLower] = found->kxIdAlt;
  map[DeviceKeys::kDisplayName] = found->displayName;
  map[DeviceKeys::kModenamelist] = "";
  map[DeviceKeys::kPortnamelist] = "";
  map[DeviceKeys::kSavemodelist] = "";
  map[DeviceKeys::kData] = "";
  RouteArgs args;
  args.item = DeviceItem::staticToItem(map);
  args.product = *found;
  args.mode = QString::fromLatin1(product_list_text::kModeAdd);
  args.hasPass = !found->addActivity.contains(QLatin1String(product_list_text::kNoPassMarker));
  catalogueStartRoute(found->addActivity, std::move(args));
}

QCoro::Task<void> ProductListController::openMenu(QString kxId, QString modelName) {
  if (!hasProductManual(kxId)) co_return;
  const QString fileName = kxId + QStringLiteral(".pdf");
  const QString assetPath = QStringLiteral("source/pdf/") + fileName;
  const std::optional<QString> path = co_await fromAsset(assetPath, fileName);
  if (!path) {  // fromAsset has logged why; the user hears that there is none
    showNoManual();
    co_return;
  }
  AppShell* shell = AppShell::instance();
  if (!shell) co_return;
  startDetached(shell->openPdfViewer(*path, modelName), QStringLiteral("open manual"));
}

void ProductListController::resetSort() {
  sortType = QString::fromLatin1(product_list_text::kByBreloId);
  sortVert = QString::fromLatin1(product_list_text::kSortAscending);
}

const QStringList& ProductListController::sortMenuEntries() {
  static const QStringList entries{QString::fromLatin1(product_list_text::kByBreloId), QString::fromLatin1(product_list_text::kByModelName),
                                   QString::fromLatin1(product_list_text::kByDisplayName), QString::fromLatin1(product_list_text::kSortAscending),
                                   QString::fromLatin1(product_list_text::kSortDescending)};
  return entries;
}

bool ProductListController::isDirectionEntry(const QString& label) {
  return label.startsWith(QLatin1String(product_list_text::kDirectionPrefix));
}

void ProductListController::chooseSortEntry(const QString& label) {
  if (label == QLatin1String(product_list_text::kSortDescending) || label == QLatin1String(product_list_text::kSortAscending)) {
    sortVert = label;
    sortSwitch(sortType);
  } else if (sortMenuEntries().contains(label)) {
    sortSwitch(label);
  } else {
    return;
  }
  notifyListeners(QString::fromLatin1(product_list_text::kGroupMain));
  debugLog(QStringLiteral("Sort type: %1, %2").arg(sortType, sortVert));
}

void ProductListController::sortSwitch(const QString& label) {
  sortType = label;
  // Names come from the first catalogue entry with the model id, so two
  // entries sharing an id sort alike.
  auto catalogueEntry = [this](const ProductItem& p) -> const ProductItem& {
    for (const ProductItem& c : allProducts)
      if (c.kxId == p.kxId) return c;
    return p;
  };
  std::function<int(const ProductItem&, const ProductItem&)> compare;
  if (label == QLatin1String(product_list_text::kByBreloId)) {
    debugLog(QStringLiteral("Sorting by Brelo ID: ") + sortVert);
    compare = [](const ProductItem& a, const ProductItem& b) { return catalogueCompareBreloIds(a.kxId, b.kxId); };
  } else if (label == QLatin1String(product_list_text::kByModelName)) {
    compare = [&](const ProductItem& a, const ProductItem& b) {
      return QString::compare(catalogueEntry(a).modelName, catalogueEntry(b).modelName, Qt::CaseSensitive);
    };
  } else if (label == QLatin1String(product_list_text::kByDisplayName)) {
    compare = [&](const ProductItem& a, const ProductItem& b) {
      return QString::compare(catalogueEntry(a).displayName, catalogueEntry(b).displayName, Qt::CaseSensitive);
    };
  } else {
    return;
  }
  const bool descending = sortDescending();
  stableInsertionSort(productList, [&](const ProductItem& a, const ProductItem& b) {
    return descending ? compare(b, a) < 0 : compare(a, b) < 0;
  });
}

bool ProductListController::hasProductManual(const QString& kxId) {
  bool ok = false;
  const int n = kxId.toInt(&ok);
  return ok && n >= 0;
}

void ProductListController::notifyListeners(const QString& group) {
  if (group == QLatin1String(product_list_text::kGroupCategory)) Q_EMIT categoryUpdated();
  if (group == QLatin1String(product_list_text::kGroupMain)) Q_EMIT mainUpdated();
}

}  // namespace brelo
