#pragma once
// Roku player (model "-10"): the driver the login dispatch builds. Login
// keeps the record and makes the player's ECP client without sending
// anything; reachability is first checked when the page or the remote hub
// asks the controller to get ready.
#include <memory>

#include "common/device_driver.h"
#include "feature/devices/remotes/roku/roku_ecp_client.h"

namespace brelo::remotes::roku {

inline constexpr const char* kMainRoutes[] = {"/MainPageRemoteRoku"};

class Device : public DeviceDriver {
  Q_OBJECT
 public:
  Device();
  QString kindId() const override;
  QCoro::Task<ConnResult> login(DeviceItem record) override;

  // None until login; the page shares it.
  std::shared_ptr<RokuEcpClient> client;
};

}  // namespace brelo::remotes::roku
