#pragma once
// KX-266/KX-627 switch fabric: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it; it logs in without device traffic.
#include "common/basic_driver.h"

namespace brelo::kx266 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX266", "/MainPageKX627"};

class Device : public NoLoginDriver {
 public:
  Device();
};

}  // namespace brelo::kx266
