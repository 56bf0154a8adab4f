#include "feature/devices/kx799/device.h"

#include "common/json.h"

namespace brelo::kx799 {

Device::Device() : SxLoginDriver(QStringLiteral("799"), SxLoginParams{QStringLiteral("1"), true, QStringLiteral("0")}) {}

Json Device::userLockableMap() const {
  Json map = Json::object();
  map["ports"] = lockableGroup("ports", {"portInfo", "Input/Output Setup", "videoRoute", "Video Routing", "audioRoute", "Audio Routing", "inputControl", "Input Enable / EDID", "cecControl", "CEC Control"});
  map["deviceProperties"] = lockableGroup("deviceProperties", {"manual", "Product Manual", "reboot", "Reboot", "networkMode", "Network Mode (HTTP / TCP)"});
  map["presets"] = lockableGroup("presets", {"modeNameSetup", "Preset Names", "saveMode", "Save Preset", "loadMode", "Load Preset", "clearMode", "Clear Preset"});
  return map;
}

}  // namespace brelo::kx799
