#include "feature/devices/kx435/device.h"

namespace brelo::kx435 {

Device::Device() : SxLoginDriver(QStringLiteral("435"), SxLoginParams{QStringLiteral("1"), true, QStringLiteral("0")}) {}

}  // namespace brelo::kx435
