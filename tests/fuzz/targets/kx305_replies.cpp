// The KX-305 controller's status, wall, unit and search replies.
#include "common/json.h"
#include "feature/devices/kx305/parser.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(kx305_replies) {
  namespace k = brelo::kx305;
  const QString text = brelo::fuzz::text(data, size);
  (void)k::readStatusRows(text);
  (void)k::parseGetStatusBody(text);
  (void)k::parseWallsFromStatus(text);
  (void)k::parseGetWallStatusBody(text);
  (void)k::parseEncStatusBody(text, QStringLiteral("001"));
  (void)k::parseDecStatusBody(text, QStringLiteral("001"));
  (void)k::parseSwitchRoutesFromStatus(text, QStringLiteral("DEC-001"));
  brelo::Json settings = k::settingsFromUnits(brelo::Json::array());
  k::mergeSearchIntoSettings(settings, k::parseSearchBodyWithJson(text));
  (void)k::parseSearchBody(text);
}
