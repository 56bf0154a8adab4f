// Video and audio status replies of the KX-222 matrix.
#include <stdexcept>

#include "common/json.h"
#include "feature/devices/kx222/parser.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(kx222_replies) {
  const QString reply = brelo::fuzz::text(data, size);
  (void)brelo::kx222::withoutBlanks(reply);
  // A reply that does not read raises; the driver logs it and keeps its state.
  try {
    (void)brelo::kx222::parseVideoReply(reply);
  } catch (const std::exception&) {
  }
  try {
    (void)brelo::kx222::parseAudioReply(reply);
  } catch (const std::exception&) {
  }
}
