#include "feature/devices/kx551/device.h"

namespace brelo::kx551 {

Device::Device() : PendingDriver(QStringLiteral("551")) {}

}  // namespace brelo::kx551
