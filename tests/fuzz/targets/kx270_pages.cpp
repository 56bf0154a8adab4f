// The KX-270 switch's VLAN and port pages (scraped HTML) and VLAN tokens.
#include "common/json.h"
#include "feature/devices/kx270/parser.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(kx270_pages) {
  const QString html = brelo::fuzz::text(data, size);
  const brelo::kx270::ScrapedVlanPage page = brelo::kx270::scrapePortVlanPage(html);
  (void)brelo::kx270::vlanPortEntries(page);
  (void)brelo::kx270::scrapePortConfigPage(html);
  for (const QString& token : html.left(512).split(QLatin1Char(','))) (void)brelo::kx270::parseVlanString(token);
}
