// A LAN sync body as the receive server reads it, and discovery replies.
#include <stdexcept>

#include "common/json.h"
#include "common/json_read.h"
#include "services/sync_discovery_io.h"
#include "services/sync_types.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(sync_body) {
  const QByteArray body = brelo::fuzz::bytes(data, size);
  (void)brelo::isDiscoveryRequest(body);
  (void)brelo::parseDiscoveryReply(body, QStringLiteral("127.0.0.1"));
  if (!body.isValidUtf8()) return;
  const std::optional<brelo::Json> value = brelo::jsonTryParseStrict(std::string_view(body.constData(), size));
  if (!value) return;
  try {
    const brelo::SyncRequestPayload payload = brelo::SyncRequestPayload::fromUnknownJson(*value);
    (void)payload.toMap();
  } catch (const brelo::SyncPayloadFormatError&) {
  } catch (const brelo::SyncPayloadTypeError&) {
  }
}
