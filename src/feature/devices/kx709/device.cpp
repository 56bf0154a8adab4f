#include "feature/devices/kx709/device.h"

#include "common/json.h"

namespace brelo::kx709 {

Device::Device() : NoLoginDriver(QStringLiteral("709")) {}

Json Device::userLockableMap() const {
  Json map = Json::object();
  map["deviceProperties"] = lockableGroup("deviceProperties", {"debugFeatures", "Debug Features"});
  map["ports"] = lockableGroup("ports", {"portGroupsEdit", "Edit Port Groups", "portAdd", "Add Ports", "portEdit", "Edit Ports"});
  return map;
}

}  // namespace brelo::kx709
