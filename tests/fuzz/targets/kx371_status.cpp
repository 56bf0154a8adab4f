// The KX-371 mixer's status dump (blocks and levels) applied to its ports.
#include <stdexcept>

#include "common/json.h"
#include "feature/devices/kx371/parser.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(kx371_status) {
  namespace k = brelo::kx371;
  const k::StatusLines status = k::splitStatus(brelo::fuzz::text(data, size));
  brelo::Json ports = brelo::Json::object();
  // The driver reports a status it cannot apply and goes on.
  try {
    k::applyStatus(ports, status, 8, 8);
  } catch (const std::exception&) {
  }
}
