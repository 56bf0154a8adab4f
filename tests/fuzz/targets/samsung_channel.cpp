// Samsung Tizen channel events from the TV.
#include "feature/devices/remotes/samsung/samsung_tizen_protocol.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(samsung_channel) {
  (void)brelo::SamsungTizenProtocol::readFrame(brelo::fuzz::text(data, size));
}
