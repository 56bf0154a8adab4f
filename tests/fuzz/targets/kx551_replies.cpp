// The KX-551's account list and status replies.
#include <stdexcept>

#include "common/json.h"
#include "feature/devices/kx551/parser.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(kx551_replies) {
  namespace k = brelo::kx551;
  const QString reply = brelo::fuzz::text(data, size);
  (void)k::parseAccounts(reply);
  (void)k::parseListStringsToMap(reply.split(QLatin1Char('\n')));
  // The driver drops a status reply whose names it cannot read.
  try {
    const std::optional<brelo::Json> received = k::parseStatusReply(reply);
    if (received) (void)k::namesFromReceived(*received);
  } catch (const std::exception&) {
  }
}
