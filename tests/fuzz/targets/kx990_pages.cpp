// The KX-990's login page variables and caption page.
#include <stdexcept>

#include "common/json.h"
#include "feature/devices/kx990/parser.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(kx990_pages) {
  namespace k = brelo::kx990;
  const QString page = brelo::fuzz::text(data, size);
  // A variable that does not read raises; the login logs it and fails.
  try {
    (void)k::parseLoginPageVariables(page);
  } catch (const std::exception&) {
  }
  const brelo::Json caption = k::parseCaptionPage(page);
  (void)k::namesFormBody(caption);
  if (caption.is_object())
    for (const auto& [key, entry] : caption.items()) (void)k::routingSource(entry);
}
