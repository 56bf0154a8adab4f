#include "feature/devices/kx778/device.h"

namespace brelo::kx778 {

Device::Device() : SxLoginDriver(QStringLiteral("778"), SxLoginParams{QStringLiteral("1"), true, QStringLiteral("0")}) {}

}  // namespace brelo::kx778
