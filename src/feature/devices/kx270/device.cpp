#include "feature/devices/kx270/device.h"

#include "common/json.h"

namespace brelo::kx270 {

Device::Device() : PendingDriver(QStringLiteral("270")) {}

Json Device::userLockableMap() const {
  Json map = Json::object();
  map["ports"] = lockableGroup("ports", {"portInfo", "Input/Output Setup", "filterPorts", "Filter Ports"});
  map["deviceProperties"] = lockableGroup("deviceProperties", {"switchManagement", "Switch Management", "saveConfig", "Save Configuration", "showSwitchIds", "Show Switch IDs", "reboot", "Reboot", "manual", "Product Manual"});
  return map;
}

}  // namespace brelo::kx270
