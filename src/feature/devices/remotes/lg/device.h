#pragma once
// LG TV remote: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it; it logs in without device traffic.
#include "common/basic_driver.h"

namespace brelo::remotes::lg {

inline constexpr const char* kMainRoutes[] = {"/MainPageRemoteLg"};

class Device : public NoLoginDriver {
 public:
  Device();
};

}  // namespace brelo::remotes::lg
