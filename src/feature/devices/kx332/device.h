#pragma once
// KX-332 HDMI web matrix: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it; its protocol client is still to come, so its login refuses.
#include "common/basic_driver.h"

namespace brelo::kx332 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX332"};

class Device : public PendingDriver {
 public:
  Device();
};

}  // namespace brelo::kx332
