#pragma once
// TCL and Google TV remote: the driver as far as the login dispatch, the page lifecycle
// and the user lock need it; it logs in without device traffic.
#include "common/basic_driver.h"

namespace brelo::remotes::tcl {

inline constexpr const char* kMainRoutes[] = {"/MainPageRemoteTcl", "/MainPageRemoteGoogleTv"};

class Device : public NoLoginDriver {
 public:
  Device();
};

}  // namespace brelo::remotes::tcl
