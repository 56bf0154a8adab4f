#include "feature/devices/remotes/samsung/device.h"

namespace brelo::remotes::samsung {

Device::Device() : NoLoginDriver(QStringLiteral("-11")) {}

}  // namespace brelo::remotes::samsung
