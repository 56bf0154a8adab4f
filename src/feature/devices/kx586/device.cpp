#include "feature/devices/kx586/device.h"

namespace brelo::kx586 {

Device::Device() : SxLoginDriver(QStringLiteral("586"), SxLoginParams{QStringLiteral("1"), true, QStringLiteral("0")}) {}

}  // namespace brelo::kx586
