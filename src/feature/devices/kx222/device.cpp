#include "feature/devices/kx222/device.h"

namespace brelo::kx222 {

Device::Device() : SxLoginDriver(QStringLiteral("222"), SxLoginParams{QStringLiteral("0"), false, QStringLiteral("1")}) {}

}  // namespace brelo::kx222
