#include "feature/devices/kx325/device.h"

namespace brelo::kx325 {

Device::Device() : PendingDriver(QStringLiteral("325")) {}

}  // namespace brelo::kx325
