#pragma once
// Samsung Tizen TV (model "-11"): the driver the login dispatch builds.
// Login keeps the record and makes the TV's channel client from it (address,
// stored token and pin) without contacting the TV; the page's controller
// connects when it gets ready.
#include <memory>

#include "common/device_driver.h"
#include "feature/devices/remotes/samsung/samsung_tizen_client.h"

namespace brelo::remotes::samsung {

inline constexpr const char* kMainRoutes[] = {"/MainPageRemoteSamsung"};

class Device : public DeviceDriver {
  Q_OBJECT
 public:
  Device();
  QString kindId() const override;
  QCoro::Task<ConnResult> login(DeviceItem record) override;

  // None until login; the page hands it to its controller.
  std::shared_ptr<SamsungTizenClient> client;
};

}  // namespace brelo::remotes::samsung
