#include "feature/devices/remotes/roku/device.h"

namespace brelo::remotes::roku {

Device::Device() : NoLoginDriver(QStringLiteral("-10")) {}

}  // namespace brelo::remotes::roku
