#pragma once
// KX-7 control panel: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it; it logs in without device traffic.
#include "common/basic_driver.h"

namespace brelo::kx7 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX-7"};

class Device : public NoLoginDriver {
 public:
  Device();
  Json userLockableMap() const override;
};

}  // namespace brelo::kx7
