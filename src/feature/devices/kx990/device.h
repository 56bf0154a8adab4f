#pragma once
// KX-209/KX-990/KX-939 matrix and scene processor: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it; its protocol client is still to come, so its login refuses.
#include "common/basic_driver.h"

namespace brelo::kx990 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX209", "/MainPageKX990", "/MainPageKX939"};

class Device : public PendingDriver {
 public:
  Device();
};

}  // namespace brelo::kx990
