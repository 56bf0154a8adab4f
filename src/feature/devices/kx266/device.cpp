#include "feature/devices/kx266/device.h"

namespace brelo::kx266 {

Device::Device() : NoLoginDriver(QStringLiteral("266")) {}

}  // namespace brelo::kx266
