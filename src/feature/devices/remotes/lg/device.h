#pragma once
// LG webOS TV (model "-12"): the driver the login dispatch builds. Login
// keeps the record and makes the TV's SSAP client from it (address, stored
// client key and pin) without contacting the TV; the page's controller
// connects when it gets ready.
#include "feature/devices/remotes/lg/lg_webos_client.h"
#include "feature/devices/remotes/remote_client_driver.h"

namespace brelo::remotes::lg {

inline constexpr const char* kMainRoutes[] = {"/MainPageRemoteLg"};

class Device : public RemoteClientDriver<LgWebOsClient> {
  Q_OBJECT
 public:
  Device();

 protected:
  std::shared_ptr<LgWebOsClient> makeClient() override;
};

}  // namespace brelo::remotes::lg
