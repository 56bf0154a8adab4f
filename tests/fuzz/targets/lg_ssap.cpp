// LG webOS SSAP messages from the TV.
#include "common/json.h"
#include "feature/devices/remotes/lg/lg_ssap_protocol.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(lg_ssap) {
  const brelo::LgSsapMessage message = brelo::LgSsapProtocol::readMessage(brelo::fuzz::text(data, size));
  if (message.payload) (void)brelo::LgSsapProtocol::valueText(*message.payload);
}
