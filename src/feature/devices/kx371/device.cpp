#include "feature/devices/kx371/device.h"

#include "common/json.h"

namespace brelo::kx371 {

Device::Device() : PendingDriver(QStringLiteral("371")) {}

Json Device::userLockableMap() const {
  Json map = Json::object();
  map["deviceProperties"] = lockableGroup("deviceProperties", {"manual", "Product Manual", "groupEdit", "Group", "refreshManual", "Refresh Now"});
  map["ports"] = lockableGroup("ports", {"portInfo", "Input/Output Setup", "inputVolModal", "Input Volume", "outputVolumeModal", "Output Volume per Input", "filter", "Filter"});
  map["settings"] = lockableGroup("settings", {"cmdSetModal", "Command Set", "showInputMatrixModifiers", "Show Matrix Details", "autoRefresh", "Auto Refresh"});
  return map;
}

}  // namespace brelo::kx371
