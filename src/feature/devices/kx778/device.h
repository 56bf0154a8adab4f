#pragma once
// KX-778 multiview processor: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it; it logs in with the shared Sx web login.
#include "feature/devices/local_model/sx_login_driver.h"

namespace brelo::kx778 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX778"};

class Device : public SxLoginDriver {
 public:
  Device();
};

}  // namespace brelo::kx778
