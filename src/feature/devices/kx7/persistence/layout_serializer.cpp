#include "feature/devices/kx7/persistence/layout_serializer.h"

#include "common/json.h"
#include "feature/devices/kx7/models/layout_errors.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/layout_version.h"

namespace brelo::kx7 {

std::unique_ptr<LayoutModel> LayoutSerializer::deserialize(const Json& map) {
  if (const auto version = LayoutVersion::getVersionFromJson(map); version && !LayoutVersion::isSupported(*version)) {
    throw LayoutFormatError(QLatin1String(LayoutVersion::kUnsupportedMessage) + *version);
  }
  return LayoutModel::fromJson(map);
}

QString LayoutSerializer::exportToJsonString(const LayoutModel& model) {
  return QString::fromStdString(model.toJson().dump(2, ' ', false, Json::error_handler_t::replace));
}

}  // namespace brelo::kx7
