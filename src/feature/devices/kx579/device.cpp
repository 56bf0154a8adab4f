#include "feature/devices/kx579/device.h"

namespace brelo::kx579 {

Device::Device() : SxLoginDriver(QStringLiteral("579"), SxLoginParams{QStringLiteral("0"), false, QStringLiteral("6")}) {}

}  // namespace brelo::kx579
