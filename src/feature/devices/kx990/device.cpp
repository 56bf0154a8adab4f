#include "feature/devices/kx990/device.h"

namespace brelo::kx990 {

Device::Device() : PendingDriver(QStringLiteral("990")) {}

}  // namespace brelo::kx990
