#include "feature/devices/remotes/roku/device.h"

#include "feature/devices/remotes/roku/constants.h"

namespace brelo::remotes::roku {

Device::Device() : RemoteClientDriver(roku_words::kModelId) {}

std::shared_ptr<RokuEcpClient> Device::makeClient() { return std::make_shared<RokuEcpClient>(item.ipaddr); }

}  // namespace brelo::remotes::roku
