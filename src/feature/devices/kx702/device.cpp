#include "feature/devices/kx702/device.h"

namespace brelo::kx702 {

Device::Device() : SxLoginDriver(QStringLiteral("702"), SxLoginParams{QStringLiteral("1"), true, QStringLiteral("0")}) {}

}  // namespace brelo::kx702
