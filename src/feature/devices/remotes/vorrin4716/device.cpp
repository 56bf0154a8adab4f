#include "feature/devices/remotes/vorrin4716/device.h"

#include "common/json.h"

namespace brelo::remotes::vorrin4716 {

Device::Device() : NoLoginDriver(QStringLiteral("-19")) {}

Json Device::userLockableMap() const {
  Json map = Json::object();
  map["setup"] = lockableGroup("setup", {"editSources", "Add / Edit Sources", "managePresets", "Presets", "layoutFavorites", "Edit Layout Favorites", "statusPolling", "Status Polling Settings", "loadSamples", "Load Sample URIs"});
  return map;
}

}  // namespace brelo::remotes::vorrin4716
