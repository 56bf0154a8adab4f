#pragma once
// Apple TV (model "-17"): the driver the login dispatch builds. Login keeps
// the record and makes an unconnected companion client from it (address,
// stored port and credentials) without contacting the TV; the page's
// controller connects when it gets ready.
#include <memory>

#include "common/device_driver.h"
#include "feature/devices/remotes/appletv/companion_client.h"

namespace brelo::remotes::appletv {

inline constexpr const char* kMainRoutes[] = {"/MainPageRemoteAppleTv"};

class Device : public DeviceDriver {
  Q_OBJECT
 public:
  Device();
  QString kindId() const override;
  QCoro::Task<ConnResult> login(DeviceItem record) override;

  // Nothing changes it; kept for the page contract.
  int refresh = 0;
  // None until login; the page hands it to its controller.
  std::shared_ptr<CompanionClient> client;
};

}  // namespace brelo::remotes::appletv
