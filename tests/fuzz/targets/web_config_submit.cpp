// The web configuration page's /submit body, as a form and as JSON.
#include <stdexcept>

#include "common/json.h"
#include "feature/web_config/web_config_maps.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(web_config_submit) {
  namespace w = brelo::web_config;
  const QByteArray body = brelo::fuzz::bytes(data, size);
  for (const bool form : {true, false}) {
    (void)w::parseFieldPairs(QString::fromUtf8(body), form);
    try {
      const brelo::Json map = w::parseSubmitBody(body, form);
      (void)w::restoreRedactedPassword(map, w::SecretLookup());
    } catch (const std::runtime_error&) {
    }
  }
}
