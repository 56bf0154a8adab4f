#pragma once
// Samsung Tizen TV (model "-11"): the driver the login dispatch builds.
// Login keeps the record and makes the TV's channel client from it (address,
// stored token and pin) without contacting the TV; the page's controller
// connects when it gets ready.
#include "feature/devices/remotes/samsung/samsung_tizen_client.h"
#include "feature/devices/remotes/remote_client_driver.h"

namespace brelo::remotes::samsung {

inline constexpr const char* kMainRoutes[] = {"/MainPageRemoteSamsung"};

class Device : public RemoteClientDriver<SamsungTizenClient> {
  Q_OBJECT
 public:
  Device();

 protected:
  std::shared_ptr<SamsungTizenClient> makeClient() override;
};

}  // namespace brelo::remotes::samsung
