#pragma once
// Vorrin-4716 IP decoder: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it; it logs in without device traffic.
#include "common/basic_driver.h"

namespace brelo::remotes::vorrin4716 {

inline constexpr const char* kMainRoutes[] = {"/MainPageRemoteVorrin4716"};

class Device : public NoLoginDriver {
 public:
  Device();
  Json userLockableMap() const override;
};

}  // namespace brelo::remotes::vorrin4716
