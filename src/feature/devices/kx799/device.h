#pragma once
// KX-799 HDMI matrix processor: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it; it logs in with the shared Sx web login.
#include "feature/devices/local_model/sx_login_driver.h"

namespace brelo::kx799 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX799"};

class Device : public SxLoginDriver {
 public:
  Device();
  Json userLockableMap() const override;
};

}  // namespace brelo::kx799
