#include "feature/devices/kx575/device.h"

namespace brelo::kx575 {

Device::Device() : PendingDriver(QStringLiteral("575")) {}

}  // namespace brelo::kx575
