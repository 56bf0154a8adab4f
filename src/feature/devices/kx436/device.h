#pragma once
// KX-436 AV-over-IP controller: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it; its protocol client is still to come, so its login refuses.
#include "common/basic_driver.h"

namespace brelo::kx436 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX436"};

class Device : public PendingDriver {
 public:
  Device();
  Json userLockableMap() const override;
};

}  // namespace brelo::kx436
