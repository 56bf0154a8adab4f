#include "feature/devices/kx305/device.h"

#include "common/json.h"

namespace brelo::kx305 {

Device::Device() : PendingDriver(QStringLiteral("305")) {}

Json Device::userLockableMap() const {
  Json map = Json::object();
  map["general"] = lockableGroup("general", {"showPreviews", "Show Previews", "nativeInputAnalogVolume", "Native Input Analog Volume", "nativeOutputAnalogVolume", "Native Output Analog Volume"});
  return map;
}

}  // namespace brelo::kx305
