#pragma once
// Decoder scene hub: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it; it logs in without device traffic.
#include "common/basic_driver.h"

namespace brelo::kx204 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX204"};

class Device : public NoLoginDriver {
 public:
  Device();
  Json userLockableMap() const override;
};

}  // namespace brelo::kx204
