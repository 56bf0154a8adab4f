#include "feature/devices/remotes/lg/device.h"

#include "feature/devices/remotes/lg/constants.h"
#include "feature/devices/remotes/lg/lg_remote_controller.h"

namespace brelo::remotes::lg {

Device::Device() : RemoteClientDriver(lg_words::kModelId) {}

std::shared_ptr<LgWebOsClient> Device::makeClient() { return LgRemoteController::buildClient(item, liveItem()); }

}  // namespace brelo::remotes::lg
