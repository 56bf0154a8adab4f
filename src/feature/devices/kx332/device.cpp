#include "feature/devices/kx332/device.h"

namespace brelo::kx332 {

Device::Device() : PendingDriver(QStringLiteral("332")) {}

}  // namespace brelo::kx332
