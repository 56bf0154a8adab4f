#pragma once
// KX-586 binary-status HDMI matrix: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it; it logs in with the shared Sx web login.
#include "feature/devices/local_model/sx_login_driver.h"

namespace brelo::kx586 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX586"};

class Device : public SxLoginDriver {
 public:
  Device();
};

}  // namespace brelo::kx586
