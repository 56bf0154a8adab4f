#pragma once
// How the catalogue pages arrange their cells for a given page size: a grid
// of three columns when the page is wider than high, else a single list.
#include <QSize>

namespace brelo {

struct CatalogueGridSpec {
  int columns = 1;
  int cellHeight = 0;
  int rowGap = 0;
  int columnGap = 0;
  int inset = 0;      // around the whole grid or list
  int itemInset = 0;  // around each cell's content
  bool operator==(const CatalogueGridSpec&) const = default;
};

bool catalogueLandscape(QSize page);
// Category cards: cells two thirds of the height (at most 300) in a grid,
// a quarter of the height in the list.
CatalogueGridSpec categoryGridSpec(QSize page);
// Product rows: 120 high either way.
CatalogueGridSpec productGridSpec(QSize page);

}  // namespace brelo
