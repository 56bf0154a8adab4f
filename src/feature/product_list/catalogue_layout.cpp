#include "feature/product_list/catalogue_layout.h"

#include <algorithm>

namespace brelo {

namespace {
constexpr int kGridColumns = 3;
constexpr int kCategoryMaxCell = 300;
constexpr int kCategoryInset = 16;
// The cards' own margin in the grid, so neighbours do not touch.
constexpr int kCategoryGridCardInset = 4;
constexpr int kProductCellHeight = 120;
constexpr int kProductGridGap = 10;
constexpr int kProductGridInset = 16;
constexpr int kProductListInset = 6;
constexpr int kProductRowInset = 8;
}  // namespace

bool catalogueLandscape(QSize page) { return page.height() > 0 && page.width() > page.height(); }

CatalogueGridSpec categoryGridSpec(QSize page) {
  CatalogueGridSpec spec;
  spec.inset = kCategoryInset;
  if (catalogueLandscape(page)) {
    spec.columns = kGridColumns;
    spec.cellHeight = std::min(page.height() * 2 / 3, kCategoryMaxCell);
    spec.itemInset = kCategoryGridCardInset;
  } else {
    spec.columns = 1;
    spec.cellHeight = page.height() / 4;
    spec.itemInset = kCategoryInset;
  }
  return spec;
}

CatalogueGridSpec productGridSpec(QSize page) {
  CatalogueGridSpec spec;
  spec.cellHeight = kProductCellHeight;
  if (catalogueLandscape(page)) {
    spec.columns = kGridColumns;
    spec.rowGap = kProductGridGap;
    spec.columnGap = kProductGridGap;
    spec.inset = kProductGridInset;
  } else {
    spec.columns = 1;
    spec.inset = kProductListInset;
    spec.itemInset = kProductRowInset;
  }
  return spec;
}

}  // namespace brelo
