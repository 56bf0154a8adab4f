// Layout kit files as a user imports them.
#include "feature/devices/kx7/layout_kits/layout_kit_reader.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(layout_kit) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)brelo::kx7::readLayoutKitText(text);
  (void)brelo::kx7::readLayoutKitText(text, false);
}
