#include "feature/devices/remotes/lg/device.h"

namespace brelo::remotes::lg {

Device::Device() : NoLoginDriver(QStringLiteral("-12")) {}

}  // namespace brelo::remotes::lg
