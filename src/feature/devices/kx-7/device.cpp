#include "feature/devices/kx-7/device.h"

#include "common/json.h"

namespace brelo::kx7 {

Device::Device() : NoLoginDriver(QStringLiteral("-2")) {}

Json Device::userLockableMap() const {
  Json map = Json::object();
  map["layout"] = lockableGroup("layout", {"lockEditToggle", "Lock/Edit Toggle", "commandsBottomNav", "Commands (bottom navigation)", "macrosBottomNav", "Macros (bottom navigation)", "variablesBottomNav", "Variables (bottom navigation)", "feedbackBubblesToggle", "Feedback Settings", "layoutRecovery", "Layout recovery"});
  map["deviceProperties"] = lockableGroup("deviceProperties", {"canvasSettings", "Canvas Settings", "manual", "Product Manual", "tcpConnections", "TCP / Telnet Connections", "httpSessions", "HTTP Sessions"});
  return map;
}

}  // namespace brelo::kx7
