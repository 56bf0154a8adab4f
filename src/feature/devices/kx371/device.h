#pragma once
// KX-574/KX-371 audio matrix mixer: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it; its protocol client is still to come, so its login refuses.
#include "common/basic_driver.h"

namespace brelo::kx371 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX574", "/MainPageKX371"};

class Device : public PendingDriver {
 public:
  Device();
  Json userLockableMap() const override;
};

}  // namespace brelo::kx371
