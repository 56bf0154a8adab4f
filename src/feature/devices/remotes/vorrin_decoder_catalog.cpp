#include "feature/devices/remotes/vorrin_decoder_catalog.h"

namespace brelo {

bool VorrinDecoderCatalog::isDecoderKxId(const QString& kxId) {
  return kxId == QLatin1String(kVorrin4716KxId) || kxId == QLatin1String(kVorrin857KxId);
}

}  // namespace brelo
