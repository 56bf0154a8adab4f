// The KX-325 switch's PoE summary and VLAN pages (script blocks in HTML).
#include "common/json.h"
#include "feature/devices/kx325/constants.h"
#include "feature/devices/kx325/parser.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(kx325_pages) {
  namespace k = brelo::kx325;
  const QString page = brelo::fuzz::text(data, size);
  brelo::Json poe = k::parseData(page, QString::fromLatin1(k::pages::kPoePattern));
  if (poe.is_object()) k::normalizePoeSummary(poe);
  (void)k::parseData(page, QString::fromLatin1(k::pages::kVlanPattern));
}
