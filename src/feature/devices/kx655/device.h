#pragma once
// KX-655 multi-unit AV network switch: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it; its protocol client is still to come, so its login refuses.
#include "common/basic_driver.h"

namespace brelo::kx655 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX655"};

class Device : public PendingDriver {
 public:
  Device();
};

}  // namespace brelo::kx655
