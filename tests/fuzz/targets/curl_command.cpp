// A pasted curl command line, turned into a request.
#include "feature/devices/kx7/commands/curl_parser.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(curl_command) {
  namespace k = brelo::kx7;
  const QString text = brelo::fuzz::text(data, size);
  (void)k::isCurlRequest(text);
  if (const auto parsed = k::parseCurlRequest(text)) (void)k::parseUrlComponents(parsed->url);
  (void)k::parseUrlComponents(text);
}
