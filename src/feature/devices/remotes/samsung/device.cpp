#include "feature/devices/remotes/samsung/device.h"

#include "feature/devices/remotes/samsung/constants.h"
#include "feature/devices/remotes/samsung/samsung_remote_controller.h"

namespace brelo::remotes::samsung {

Device::Device() : RemoteClientDriver(samsung_words::kModelId) {}

std::shared_ptr<SamsungTizenClient> Device::makeClient() {
  return SamsungRemoteController::buildClient(item, liveItem());
}

}  // namespace brelo::remotes::samsung
