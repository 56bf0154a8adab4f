#include "feature/devices/kx655/device.h"

namespace brelo::kx655 {

Device::Device() : PendingDriver(QStringLiteral("655")) {}

}  // namespace brelo::kx655
