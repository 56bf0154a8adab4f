#include "feature/devices/remotes/appletv/device.h"

namespace brelo::remotes::appletv {

Device::Device() : NoLoginDriver(QStringLiteral("-17")) {}

}  // namespace brelo::remotes::appletv
