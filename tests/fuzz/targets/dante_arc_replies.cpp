// Dante ARC replies (length-prefixed parts of the input) as the routing
// client reads them.
#include "feature/devices/remotes/dante/dante_subscription_client.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(dante_arc_replies) {
  using C = brelo::remotes::dante::DanteSubscriptionClient;
  const QList<QByteArray> replies = brelo::fuzz::chunks(data, size);
  (void)C::parseRxChannelCount(replies);
  (void)C::repliesContainAscii(replies, QStringLiteral("Ch1"));
}
