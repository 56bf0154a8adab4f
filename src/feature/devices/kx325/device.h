#pragma once
// KX-325/KX-254 PoE managed switch: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it; its protocol client is still to come, so its login refuses.
#include "common/basic_driver.h"

namespace brelo::kx325 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX325", "/MainPageKX254"};

class Device : public PendingDriver {
 public:
  Device();
};

}  // namespace brelo::kx325
