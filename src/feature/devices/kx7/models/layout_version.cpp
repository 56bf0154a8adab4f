#include "feature/devices/kx7/models/layout_version.h"

#include "common/json.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/models/record_json.h"

namespace brelo::kx7 {

bool LayoutVersion::isSupported(const QString& version) { return version == QLatin1String(kCurrent); }

std::optional<QString> LayoutVersion::getVersionFromJson(const Json& map) {
  return recjson::optText(map, "version", "LayoutModel");
}

}  // namespace brelo::kx7
