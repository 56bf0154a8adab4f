#pragma once
// KX-519/KX-765 HDMI-port AV network switch: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it; its protocol client is still to come, so its login refuses.
#include "common/basic_driver.h"

namespace brelo::kx519 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX519", "/MainPageKX765"};

class Device : public PendingDriver {
 public:
  Device();
};

}  // namespace brelo::kx519
