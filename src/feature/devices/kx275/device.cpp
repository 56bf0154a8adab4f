#include "feature/devices/kx275/device.h"

namespace brelo::kx275 {

Device::Device() : PendingDriver(QStringLiteral("275")) {}

}  // namespace brelo::kx275
