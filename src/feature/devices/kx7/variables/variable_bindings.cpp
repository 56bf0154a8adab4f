#include "feature/devices/kx7/variables/variable_bindings.h"

#include <algorithm>

#include "common/json.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"
#include "feature/devices/kx7/models/slider_value_mapping.h"
#include "feature/devices/kx7/utils/value_text.h"

namespace brelo::kx7 {

namespace {

constexpr const char* kSliderVariableName = "Slider ";
constexpr const char* kStreamVariableName = "Stream ";
constexpr const char* kTextVariableName = "Text ";
constexpr const char* kToggleGroupVariableName = "Toggle group ";
constexpr const char* kToggleVariableName = "Toggle ";
constexpr const char* kRadioVariableName = "Radio ";
constexpr const char* kDropdownVariableName = "Dropdown ";
constexpr const char* kButtonVariableName = "Button ";
constexpr const char* kStreamStartValue = "0";

struct VariableSpec {
  std::optional<QString>* binding = nullptr;  // none for the radio group
  QString boundId;                            // the radio group's
  const char* namePrefix = nullptr;
  VariableType type = VariableType::string;
  std::optional<Json> startValue;
};

std::optional<QString> vbTextOrNone(const std::optional<QString>& id) {
  // An empty id binds nothing: it would tie unrelated controls to one variable.
  if (id && !id->isEmpty()) return id;
  return std::nullopt;
}

std::optional<VariableSpec> vbSpecFor(UIComponent& c) {
  const auto firstOrEmpty = [](const QStringList& values) { return values.isEmpty() ? QString() : values.first(); };
  if (auto* s = dynamic_cast<SliderComponent*>(&c))
    return VariableSpec{&s->variableId, {}, kSliderVariableName, VariableType::number, Json(SliderValueMapping::defaultDomain(*s))};
  if (auto* r = dynamic_cast<RTSPComponent*>(&c))
    return VariableSpec{&r->variableId, {}, kStreamVariableName, VariableType::string, Json(kStreamStartValue)};
  if (auto* t = dynamic_cast<TextComponent*>(&c))
    return VariableSpec{&t->variableId, {}, kTextVariableName, VariableType::string, Json(t->text)};
  if (auto* g = dynamic_cast<ToggleGroupComponent*>(&c))
    return VariableSpec{&g->variableId, {}, kToggleGroupVariableName, VariableType::string,
                        Json(firstOrEmpty(g->stateValues))};
  if (auto* b = dynamic_cast<ToggleButtonComponent*>(&c))
    return VariableSpec{&b->variableId, {}, kToggleVariableName, VariableType::string,
                        Json(firstOrEmpty(b->stateValues))};
  if (auto* r = dynamic_cast<RadioGroupComponent*>(&c))
    return VariableSpec{nullptr, r->variableId, kRadioVariableName, VariableType::number, std::nullopt};
  if (auto* d = dynamic_cast<DropdownWithLabelComponent*>(&c))
    return VariableSpec{&d->variableId, {}, kDropdownVariableName, VariableType::string, std::nullopt};
  if (auto* d = dynamic_cast<DropdownComponent*>(&c))
    return VariableSpec{&d->variableId, {}, kDropdownVariableName, VariableType::string, std::nullopt};
  if (auto* b = dynamic_cast<ButtonComponent*>(&c))
    return VariableSpec{&b->variableId, {}, kButtonVariableName, VariableType::string, std::nullopt};
  return std::nullopt;
}

LayoutVariablePtr vbFind(const LayoutModel& layout, const QString& id) {
  for (const LayoutVariablePtr& v : *layout.variables)
    if (v && v->id == id) return v;
  return nullptr;
}

}  // namespace

void ensureVariablesForComponent(UIComponent& component, const std::optional<QString>& pageId, LayoutModel& layout) {
  const std::optional<VariableSpec> spec = vbSpecFor(component);
  if (!spec) return;
  const std::optional<QString> bound = spec->binding ? vbTextOrNone(*spec->binding) : spec->boundId;
  if (bound && vbFind(layout, *bound)) return;

  const QString id = bound ? *bound : component.id;
  LayoutVariablePtr variable = vbFind(layout, id);
  if (!variable) {
    variable = std::make_shared<LayoutVariable>(
        id, QString::fromUtf8(spec->namePrefix) + component.id, spec->type,
        spec->type == VariableType::string ? makeJsonPtr(Json(std::string())) : JsonPtr(), pageId, component.id);
    layout.variables->append(variable);
  }
  if (spec->binding) *spec->binding = id;
  if (spec->startValue) variable->setValue(*spec->startValue);
}

void ensureVariablesForPage(const OperationPage& page, LayoutModel& layout) {
  for (const ComponentPtr& component : page.components) {
    if (component) ensureVariablesForComponent(*component, page.id, layout);
  }
}

}  // namespace brelo::kx7
