// The VA-861's LAN settings page.
#include "feature/devices/kx515/va861_lanset_parser.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(va861_lanset) {
  (void)brelo::kx515::Va861LansetParser::parse(brelo::fuzz::text(data, size));
}
