#pragma once
// KX-275 wireless presentation receiver: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it; its protocol client is still to come, so its login refuses.
#include "common/basic_driver.h"

namespace brelo::kx275 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX275"};

class Device : public PendingDriver {
 public:
  Device();
};

}  // namespace brelo::kx275
