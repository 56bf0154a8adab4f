#include "feature/devices/kx503/device.h"

namespace brelo::kx503 {

Device::Device() : SxLoginDriver(QStringLiteral("503"), SxLoginParams{QStringLiteral("1"), true, QStringLiteral("0")}) {}

}  // namespace brelo::kx503
