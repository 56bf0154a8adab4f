#pragma once
// Roku player (model "-10"): the driver the login dispatch builds. Login
// keeps the record and makes the player's ECP client without sending
// anything; reachability is first checked when the page or the remote hub
// asks the controller to get ready.
#include "feature/devices/remotes/roku/roku_ecp_client.h"
#include "feature/devices/remotes/remote_client_driver.h"

namespace brelo::remotes::roku {

inline constexpr const char* kMainRoutes[] = {"/MainPageRemoteRoku"};

class Device : public RemoteClientDriver<RokuEcpClient> {
  Q_OBJECT
 public:
  Device();

 protected:
  std::shared_ptr<RokuEcpClient> makeClient() override;
};

}  // namespace brelo::remotes::roku
