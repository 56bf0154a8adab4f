// The names and routes of the Sx matrices' status maps (a record's stored
// status, a status reader's map): the port tables of the binary-status
// drivers and the name lists of the shared readers, with both naming choices.
#include <stdexcept>

#include "common/json.h"
#include "feature/devices/kx503/device.h"
#include "feature/devices/kx586/device.h"
#include "feature/devices/local_model/sx_matrix_names.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(sx_names) {
  using brelo::Json;
  Json status;
  // A stored status that does not read raises; the page logs it and keeps the driver's own.
  try {
    status = brelo::jsonDecode(brelo::fuzz::text(data, size));
  } catch (const std::exception&) {
    return;
  }
  brelo::kx586::Device kx586;
  (void)kx586.parsePorts(status);
  brelo::kx503::Device kx503;
  (void)kx503.parsePorts(status);
  for (const bool trimmed : {false, true}) {
    Json ports = Json::object();
    brelo::parseSxPorts(ports, status, {.portCount = 16, .trimmed = trimmed, .unroutedShowsOwnNumber = trimmed});
    Json presets = Json{{"2", "broken"}};
    brelo::parseSxPresets(presets, status, 16, trimmed);
    (void)brelo::sxListName(status, "edids", 23, trimmed);
  }
}
