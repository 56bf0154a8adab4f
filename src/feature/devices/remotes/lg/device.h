#pragma once
// LG webOS TV (model "-12"): the driver the login dispatch builds. Login
// keeps the record and makes the TV's SSAP client from it (address, stored
// client key and pin) without contacting the TV; the page's controller
// connects when it gets ready.
#include <memory>

#include "common/device_driver.h"
#include "feature/devices/remotes/lg/lg_webos_client.h"

namespace brelo::remotes::lg {

inline constexpr const char* kMainRoutes[] = {"/MainPageRemoteLg"};

class Device : public DeviceDriver {
  Q_OBJECT
 public:
  Device();
  QString kindId() const override;
  QCoro::Task<ConnResult> login(DeviceItem record) override;

  // None until login; the page hands it to its controller.
  std::shared_ptr<LgWebOsClient> client;
};

}  // namespace brelo::remotes::lg
