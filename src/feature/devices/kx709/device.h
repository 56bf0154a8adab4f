#pragma once
// KX-709/KX-834 AV-over-IP transmitters and receivers: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it; it logs in without device traffic.
#include "common/basic_driver.h"

namespace brelo::kx709 {

inline constexpr const char* kMainRoutes[] = {"/MainPageKX709"};

class Device : public NoLoginDriver {
 public:
  Device();
  Json userLockableMap() const override;
};

}  // namespace brelo::kx709
