#pragma once
// Apple TV (model "-17"): the driver the login dispatch builds. Login keeps
// the record and makes an unconnected companion client from it (address,
// stored port and credentials) without contacting the TV; the page's
// controller connects when it gets ready.
#include "feature/devices/remotes/appletv/companion_client.h"
#include "feature/devices/remotes/remote_client_driver.h"

namespace brelo::remotes::appletv {

inline constexpr const char* kMainRoutes[] = {"/MainPageRemoteAppleTv"};

class Device : public RemoteClientDriver<CompanionClient> {
  Q_OBJECT
 public:
  Device();

  // Nothing changes it; kept for the page contract.
  int refresh = 0;

 protected:
  std::shared_ptr<CompanionClient> makeClient() override;
};

}  // namespace brelo::remotes::appletv
