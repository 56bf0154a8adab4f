#include "feature/devices/remotes/hub/device.h"

namespace brelo::remotes::hub {

Device::Device() : NoLoginDriver(QStringLiteral("-13")) {}

}  // namespace brelo::remotes::hub
