#include "feature/devices/kx7/persistence/received_component_ids.h"

#include "common/json.h"
#include "feature/devices/kx7/models/component_keys.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/models/layout_model_keys.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_lenient_deserializer.h"

namespace brelo::kx7 {

namespace received_component_ids_detail {

// The prefix the placeholder reader gives a generated id.
constexpr const char* kPlaceholderIdPrefix = "ph_";

bool unknownTypeWithoutId(const Json& component) {
  if (!component.is_object()) return false;
  const auto type = component.find(ComponentKeys::kType);
  if (type == component.end() || !type->is_string() || type->get_ref<const std::string&>().empty()) return false;
  if (layout_lenient_detail::isKnownComponentType(QString::fromStdString(type->get<std::string>()))) return false;
  const auto id = component.find(ComponentKeys::kId);
  return id == component.end() || id->is_null();
}

}  // namespace received_component_ids_detail
using namespace received_component_ids_detail;

int giveReceivedComponentIds(Json& layout) {
  if (!layout.is_object()) return 0;
  const auto pages = layout.find(LayoutModelKeys::kPages);
  if (pages == layout.end() || !pages->is_array()) return 0;
  int given = 0;
  for (Json& page : *pages) {
    if (!page.is_object()) continue;
    const auto components = page.find(LayoutModelKeys::kPageComponents);
    if (components == page.end() || !components->is_array()) continue;
    for (Json& component : *components) {
      if (!unknownTypeWithoutId(component)) continue;
      // Unique however many come in one layout (a time stamp alone is not).
      component[ComponentKeys::kId] = (QLatin1String(kPlaceholderIdPrefix) + generateId()).toStdString();
      ++given;
    }
  }
  return given;
}

}  // namespace brelo::kx7
