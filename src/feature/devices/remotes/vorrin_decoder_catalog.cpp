#include "feature/devices/remotes/vorrin_decoder_catalog.h"

namespace brelo {

bool VorrinDecoderCatalog::isDecoderKxId(const QString& kxId) {
  return kxId == QLatin1String(kVorrin4716KxId) || kxId == QLatin1String(kVorrin857KxId);
}

QList<ProductItem> VorrinDecoderCatalog::products() {
  QList<ProductItem> out;
  for (const char* id : {kVorrin4716KxId, kVorrin857KxId}) {
    for (const ProductItem& p : ProductData::allProducts()) {
      if (p.kxId != QLatin1String(id)) continue;
      out.append(p);
      break;
    }
  }
  return out;
}

}  // namespace brelo
