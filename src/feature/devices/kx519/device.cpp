#include "feature/devices/kx519/device.h"

namespace brelo::kx519 {

Device::Device() : PendingDriver(QStringLiteral("519")) {}

}  // namespace brelo::kx519
