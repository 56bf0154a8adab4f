// The KX-332's status answer.
#include <stdexcept>

#include "common/json.h"
#include "feature/devices/kx332/parser.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(kx332_status) {
  // An answer that does not read raises; the driver logs it and keeps its ports.
  try {
    brelo::Json record = brelo::kx332::parseStatusAnswer(brelo::fuzz::text(data, size));
    brelo::kx332::shiftSources(record, 1);
  } catch (const std::exception&) {
  }
}
