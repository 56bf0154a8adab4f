#include "feature/devices/kx204/device.h"

#include "common/json.h"

namespace brelo::kx204 {

Device::Device() : NoLoginDriver(QStringLiteral("-18")) {}

Json Device::userLockableMap() const {
  Json map = Json::object();
  map["setup"] = lockableGroup("setup", {"editSources", "Add / Edit Sources", "decoderChannel", "Decoder Channel", "managePresets", "Presets", "clearDisplay", "Clear Display", "checkStatus", "Check Status"});
  return map;
}

}  // namespace brelo::kx204
