// The component factory and the replacement of a placeholder (declared in
// ui_component.h).
#include <functional>

#include "common/json.h"
#include "feature/devices/kx-7/models/component_json.h"
#include "feature/devices/kx-7/models/component_keys.h"
#include "feature/devices/kx-7/models/components/button_component.h"
#include "feature/devices/kx-7/models/ui_component.h"

namespace brelo {

namespace {

using ComponentReader = std::function<ComponentPtr(const Json&)>;

template <typename T>
ComponentReader factoryReaderOf() {
  return [](const Json& map) -> ComponentPtr { return T::fromJson(map); };
}

// In the order the type names are compared.
const std::vector<std::pair<const char*, ComponentReader>>& factoryReaders() {
  static const std::vector<std::pair<const char*, ComponentReader>> readers = {
      {ComponentTypes::kButton, factoryReaderOf<ButtonComponent>()},
      {ComponentTypes::kPlaceholder, factoryReaderOf<PlaceholderComponent>()},
  };
  return readers;
}

}  // namespace

ComponentPtr createComponentFromJson(const Json& map) {
  if (!map.is_object()) component_json::failType(ComponentKeys::kType, "a text in a component map", &map);
  const QString type = component_json::requiredText(map, ComponentKeys::kType);
  const std::string typeUtf8 = type.toStdString();
  for (const auto& [name, reader] : factoryReaders())
    if (typeUtf8 == name) return reader(map);
  throw UnknownComponentTypeError("Unknown component type: " + typeUtf8);
}

ComponentPtr materializePlaceholderAs(const PlaceholderComponent& ph, const QString& typeName) {
  ComponentPtr made;
  if (typeName == QLatin1String(ComponentTypes::kButton)) {
    made = std::make_shared<ButtonComponent>(ph.id, QStringLiteral("Button"), ph.x, ph.y, ph.width, ph.height);
  }
  if (!made) throw UnsupportedReplacementTypeError("Unsupported replacement type: " + typeName.toStdString());
  made->zIndex = ph.zIndex;
  made->style = ph.style;
  return made;
}

}  // namespace brelo
