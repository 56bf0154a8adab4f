#pragma once
// TCL TV ("-14") and Google TV ("-16"): the driver the login dispatch builds.
// Login keeps the record, gives it a phone id for the TV's LAN protocol when
// it has none (saved before login returns) and makes the LAN client the page
// hands to its controller. It never contacts the TV.
#include <memory>

#include "common/device_driver.h"
#include "feature/devices/remotes/tcl/tcl_lan_client.h"

namespace brelo::remotes::tcl {

inline constexpr const char* kMainRoutes[] = {"/MainPageRemoteTcl", "/MainPageRemoteGoogleTv"};

class Device : public DeviceDriver {
  Q_OBJECT
 public:
  Device();
  QString kindId() const override;
  QCoro::Task<ConnResult> login(DeviceItem record) override;

  // None until login.
  std::shared_ptr<TclLanClient> lanClient;
};

}  // namespace brelo::remotes::tcl
