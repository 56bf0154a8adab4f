#include "feature/devices/remotes/vorrin_decoder_cgi/user_lockable.h"

#include "common/device_driver.h"
#include "common/json.h"

namespace brelo::remotes {

Json vorrinDecoderUserLockableMap() {
  Json map = Json::object();
  map["setup"] = lockableGroup("setup", {"editSources", "Add / Edit Sources", "managePresets", "Presets",
                                         "layoutFavorites", "Edit Layout Favorites", "statusPolling",
                                         "Status Polling Settings", "loadSamples", "Load Sample URIs"});
  return map;
}

}  // namespace brelo::remotes
