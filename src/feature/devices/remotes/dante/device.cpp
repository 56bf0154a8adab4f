#include "feature/devices/remotes/dante/device.h"

namespace brelo::remotes::dante {

Device::Device() : NoLoginDriver(QStringLiteral("-15")) {}

}  // namespace brelo::remotes::dante
