#include "feature/product_list/catalogue_layout.h"

#include <algorithm>

namespace brelo {

namespace {
constexpr int kCatalogueGridColumns = 3;
constexpr int kCatalogueCategoryMaxCell = 300;
constexpr int kCatalogueCategoryInset = 16;
// The cards' own margin in the grid, so neighbours do not touch.
constexpr int kCatalogueGridCardInset = 4;
constexpr int kCatalogueProductCellHeight = 120;
constexpr int kCatalogueProductGridGap = 10;
constexpr int kCatalogueProductGridInset = 16;
constexpr int kCatalogueProductListInset = 6;
constexpr int kCatalogueProductRowInset = 8;
}  // namespace

bool catalogueLandscape(QSize page) { return page.height() > 0 && page.width() > page.height(); }

CatalogueGridSpec categoryGridSpec(QSize page) {
  CatalogueGridSpec spec;
  spec.inset = kCatalogueCategoryInset;
  if (catalogueLandscape(page)) {
    spec.columns = kCatalogueGridColumns;
    spec.cellHeight = std::min(page.height() * 2 / 3, kCatalogueCategoryMaxCell);
    spec.itemInset = kCatalogueGridCardInset;
  } else {
    spec.columns = 1;
    spec.cellHeight = page.height() / 4;
    spec.itemInset = kCatalogueCategoryInset;
  }
  return spec;
}

CatalogueGridSpec productGridSpec(QSize page) {
  CatalogueGridSpec spec;
  spec.cellHeight = kCatalogueProductCellHeight;
  if (catalogueLandscape(page)) {
    spec.columns = kCatalogueGridColumns;
    spec.rowGap = kCatalogueProductGridGap;
    spec.columnGap = kCatalogueProductGridGap;
    spec.inset = kCatalogueProductGridInset;
  } else {
    spec.columns = 1;
    spec.inset = kCatalogueProductListInset;
    spec.itemInset = kCatalogueProductRowInset;
  }
  return spec;
}

}  // namespace brelo
