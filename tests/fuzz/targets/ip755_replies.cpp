// The IP-755 unit's console answers (address, mask, gateway, MAC, group).
#include "feature/devices/kx709/ip755_response_parser.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(ip755_replies) {
  using P = brelo::kx709::Ip755ResponseParser;
  const QList<QByteArray> answers = brelo::fuzz::parts(data, size, 2);
  const QString first = QString::fromUtf8(answers.value(0));
  const QString second = QString::fromUtf8(answers.value(1));
  (void)P::parseIp(first);
  (void)P::parseNetmask(first);
  (void)P::parseGateway(first);
  (void)P::parseMac(first);
  (void)P::parseGroupId(first);
  (void)P::parseNetworkSettings(first, second);
  (void)P::normalizeMac(first);
  (void)P::defaultGatewayFor(first);
  (void)P::isOkResponse(first);
  (void)P::isRebootAcknowledged(first);
  (void)P::isInvalidInput(first);
}
