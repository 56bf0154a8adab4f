#include "feature/devices/kx7/models/component_variable_bindings.h"

#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"

namespace brelo {

namespace {
template <typename T>
bool bindingsClearIf(UIComponent& c) {
  if (auto* t = dynamic_cast<T*>(&c)) {
    t->variableId.reset();
    return true;
  }
  return false;
}
}  // namespace

void resetComponentVariableBindings(UIComponent& c) {
  if (auto* radio = dynamic_cast<RadioGroupComponent*>(&c)) {
    radio->variableId = radio->id;
    return;
  }
  bindingsClearIf<ButtonComponent>(c) || bindingsClearIf<SliderComponent>(c) || bindingsClearIf<RTSPComponent>(c) ||
      bindingsClearIf<TextComponent>(c) || bindingsClearIf<ToggleButtonComponent>(c) ||
      bindingsClearIf<ToggleGroupComponent>(c) || bindingsClearIf<DropdownComponent>(c) ||
      bindingsClearIf<DropdownWithLabelComponent>(c);
}

}  // namespace brelo
