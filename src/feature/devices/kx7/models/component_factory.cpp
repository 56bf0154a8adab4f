// The component factory and the replacement of a placeholder (declared in
// ui_component.h).
#include <functional>

#include "common/json.h"
#include "common/json_read.h"
#include "feature/devices/kx7/models/component_json.h"
#include "feature/devices/kx7/models/component_keys.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/image_component.h"
#include "feature/devices/kx7/models/components/page_jump_components.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/models/ui_component.h"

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
      {ComponentTypes::kDropdown, factoryReaderOf<DropdownComponent>()},
      {ComponentTypes::kDropdownWithLabel, factoryReaderOf<DropdownWithLabelComponent>()},
      {ComponentTypes::kRadioGroup, factoryReaderOf<RadioGroupComponent>()},
      {ComponentTypes::kToggleButton, factoryReaderOf<ToggleButtonComponent>()},
      {ComponentTypes::kToggleGroup, factoryReaderOf<ToggleGroupComponent>()},
      {ComponentTypes::kText, factoryReaderOf<TextComponent>()},
      {ComponentTypes::kImage, factoryReaderOf<ImageComponent>()},
      {ComponentTypes::kRtsp, factoryReaderOf<RTSPComponent>()},
      {ComponentTypes::kSlider, factoryReaderOf<SliderComponent>()},
      {ComponentTypes::kPageJumpButton, factoryReaderOf<PageJumpButtonComponent>()},
      {ComponentTypes::kDevicePanelButton, factoryReaderOf<DevicePanelButtonComponent>()},
      {ComponentTypes::kPageJumpDropdown, factoryReaderOf<PageJumpDropdownComponent>()},
      {ComponentTypes::kPopupMenu, factoryReaderOf<PopupMenuComponent>()},
      {ComponentTypes::kPlaceholder, factoryReaderOf<PlaceholderComponent>()},
  };
  return readers;
}

}  // namespace

ComponentPtr createComponentFromJson(const Json& map) {
  if (!map.is_object()) component_json::failType(ComponentKeys::kType, "a text in a component map", &map);
  if (jsonNestsDeeperThan(map, kJsonMaxRecordDepth))
    throw ComponentTypeError("component map nested deeper than " + std::to_string(kJsonMaxRecordDepth) + " levels");
  const QString type = component_json::requiredText(map, ComponentKeys::kType);
  const std::string typeUtf8 = type.toStdString();
  for (const auto& [name, reader] : factoryReaders())
    if (typeUtf8 == name) return reader(map);
  throw UnknownComponentTypeError("Unknown component type: " + typeUtf8);
}

ComponentPtr materializePlaceholderAs(const PlaceholderComponent& ph, const QString& typeName) {
  using namespace ComponentTypes;
  const QString& id = ph.id;
  const double x = ph.x, y = ph.y, w = ph.width, h = ph.height;
  const QStringList ab = {QStringLiteral("A"), QStringLiteral("B")};
  const QStringList zeroOne = {QStringLiteral("0"), QStringLiteral("1")};
  const QList<std::optional<QString>> twoNones = {std::nullopt, std::nullopt};
  const auto is = [&](const char* name) { return typeName == QLatin1String(name); };

  ComponentPtr made;
  if (is(kButton)) {
    made = std::make_shared<ButtonComponent>(id, QStringLiteral("Button"), x, y, w, h);
  } else if (is(kText)) {
    made = std::make_shared<TextComponent>(id, QStringLiteral("Text"), x, y, w, h);
  } else if (is(kDropdown)) {
    made = std::make_shared<DropdownComponent>(id, x, y, w, h, ab);
  } else if (is(kDropdownWithLabel)) {
    made = std::make_shared<DropdownWithLabelComponent>(id, x, y, w, h, QStringLiteral("Label"), ab);
  } else if (is(kRadioGroup)) {
    made = std::make_shared<RadioGroupComponent>(id, x, y, w, h, ab, id);
  } else if (is(kToggleButton)) {
    made = std::make_shared<ToggleButtonComponent>(
        id, x, y, w, h, QStringList{QStringLiteral("Off"), QStringLiteral("On")}, zeroOne, twoNones);
  } else if (is(kToggleGroup)) {
    made = std::make_shared<ToggleGroupComponent>(id, x, y, w, h, ab, zeroOne, twoNones);
  } else if (is(kImage)) {
    made = std::make_shared<ImageComponent>(id, x, y, w, h, QString(), true);
  } else if (is(kRtsp)) {
    made = std::make_shared<RTSPComponent>(id, x, y, w, h, StreamUrlTable());
  } else if (is(kSlider)) {
    made = std::make_shared<SliderComponent>(id, x, y, w, h);
  } else if (is(kPageJumpButton)) {
    made = std::make_shared<PageJumpButtonComponent>(id, QStringLiteral("Go to page"), x, y, w, h);
  } else if (is(kDevicePanelButton)) {
    made = std::make_shared<DevicePanelButtonComponent>(id, QStringLiteral("Remote"), x, y, w, h);
  } else if (is(kPageJumpDropdown)) {
    made = std::make_shared<PageJumpDropdownComponent>(id, QStringLiteral("Pages"), x, y, w, h);
  } else if (is(kPopupMenu)) {
    made = std::make_shared<PopupMenuComponent>(id, QStringLiteral("Menu"), x, y, w, h);
  }
  if (!made) throw UnsupportedReplacementTypeError("Unsupported replacement type: " + typeName.toStdString());
  made->zIndex = ph.zIndex;
  made->style = ph.style;
  return made;
}

}  // namespace brelo
