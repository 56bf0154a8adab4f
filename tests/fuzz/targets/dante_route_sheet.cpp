// Dante route sheets as a user imports them (JSON or CSV).
#include "common/json.h"
#include "feature/devices/remotes/dante/dante_models.h"
#include "feature/devices/remotes/dante/dante_route_sheet.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(dante_route_sheet) {
  namespace d = brelo::remotes::dante;
  const QString text = brelo::fuzz::text(data, size);
  try {
    const d::DanteRouteSheet sheet = d::DanteRouteSheet::parse(text);
    (void)sheet.toSubscriptionMap();
    (void)sheet.toCsv();
    (void)sheet.toJsonString();
  } catch (const d::DanteFormatError&) {
  }
}
