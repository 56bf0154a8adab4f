#include "feature/devices/kx965/device.h"

namespace brelo::kx965 {

Device::Device() : SxLoginDriver(QStringLiteral("965"), SxLoginParams{QStringLiteral("0"), true, QStringLiteral("6")}) {}

}  // namespace brelo::kx965
