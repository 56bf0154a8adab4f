#pragma once
// The maker's two decoder models among the remote kinds. The catalogue lists
// only one of them for adding; the other is reached through it.
#include <QList>
#include <QString>

#include "data/product_data.h"

namespace brelo {

class VorrinDecoderCatalog {
 public:
  static constexpr const char* kVorrin4716KxId = "-19";
  static constexpr const char* kVorrin857KxId = "-20";
  // True exactly for the two decoder model ids.
  static bool isDecoderKxId(const QString& kxId);
  // The first catalogue entry of "-19", then of "-20"; an id without an
  // entry is left out.
  static QList<ProductItem> products();
};

}  // namespace brelo
