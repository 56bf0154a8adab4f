#include "feature/devices/remotes/tcl/device.h"

namespace brelo::remotes::tcl {

Device::Device() : NoLoginDriver(QStringLiteral("-14")) {}

}  // namespace brelo::remotes::tcl
