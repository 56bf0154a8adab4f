#pragma once
// KX-551 HDMI web matrix: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it; its protocol client is still to come, so its login refuses.
#include "common/basic_driver.h"

namespace brelo::kx551 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX551"};

class Device : public PendingDriver {
 public:
  Device();
};

}  // namespace brelo::kx551
