#include "feature/devices/kx436/device.h"

#include "common/json.h"

namespace brelo::kx436 {

Device::Device() : PendingDriver(QStringLiteral("436")) {}

Json Device::userLockableMap() const {
  Json map = Json::object();
  map["general"] = lockableGroup("general", {"showUngrouped", "Show Ungrouped", "showPreviews", "Show Previews", "cecAll", "CEC All", "nativeInputAnalogVolume", "Native Input Analog Volume", "nativeOutputAnalogVolume", "Native Output Analog Volume", "cecOutput", "CEC Output", "groupTxRouting", "Group TX Routing"});
  return map;
}

}  // namespace brelo::kx436
