// The custom value mappings of the shown control: one name field and one
// value field per entry, and the add, set, remove and rename operations.
// Every change copies the map and goes through the control's own update.
#include "common/json.h"
#include "feature/devices/kx7/editor/property_panel/custom_value_mapping_helpers.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_format.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/models/command.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"
#include "feature/devices/kx7/models/components/slider_component.h"
#include "feature/devices/kx7/models/components/toggle_components.h"

namespace brelo::kx7 {

namespace cvm = custom_value_mapping_helpers;

namespace {

const JsonValue* mappingsOf(const UIComponent* c) {
  if (const auto* b = dynamic_cast<const ButtonComponent*>(c)) return &b->customValueMappings;
  if (const auto* g = dynamic_cast<const ToggleGroupComponent*>(c)) return &g->customValueMappings;
  if (const auto* t = dynamic_cast<const ToggleButtonComponent*>(c)) return &t->customValueMappings;
  if (const auto* r = dynamic_cast<const RadioGroupComponent*>(c)) return &r->customValueMappings;
  if (const auto* s = dynamic_cast<const SliderComponent*>(c)) return &s->customValueMappings;
  if (const auto* d = dynamic_cast<const DropdownWithLabelComponent*>(c)) return &d->customValueMappings;
  if (const auto* dd = dynamic_cast<const DropdownComponent*>(c)) return &dd->customValueMappings;
  return nullptr;
}

}  // namespace

std::optional<PropertyPanelState::MappingOwner> PropertyPanelState::mappingOwner() const {
  const ComponentPtr& c = m_inputs.component;
  if (!c) return std::nullopt;
  const QString& t = c->type;
  if (t == QLatin1String("button")) return MappingOwner{QStringLiteral("customValue_"), true};
  if (t == QLatin1String("toggleGroup")) return MappingOwner{QStringLiteral("tg_custom_"), true};
  if (t == QLatin1String("toggleButton")) return MappingOwner{QStringLiteral("tbtn_custom_"), true};
  if (t == QLatin1String("radioGroup")) return MappingOwner{QStringLiteral("radio_custom_") + c->id + QLatin1Char('_'), true};
  if (t == QLatin1String("slider")) return MappingOwner{QStringLiteral("slider_custom_"), false};
  if (t == QLatin1String("dropdownWithLabel")) return MappingOwner{QStringLiteral("dwl_custom_"), false};
  if (t == QLatin1String("dropdown")) return MappingOwner{QStringLiteral("dd_custom_"), false};
  return std::nullopt;
}

Json PropertyPanelState::currentMappings() const {
  const JsonValue* m = mappingsOf(m_inputs.component.get());
  return m && m->isObject() ? m->get() : Json::object();
}

void PropertyPanelState::writeMappings(const Json& map) {
  const JsonValue value(map);
  const QString& t = m_inputs.component ? m_inputs.component->type : QString();
  if (t == QLatin1String("button")) {
    ButtonPatch p;
    p.customValueMappings = Patch<JsonValue>::set(value);
    updateButton(p);
  } else if (t == QLatin1String("toggleGroup")) {
    ToggleGroupPatch p;
    p.customValueMappings = Patch<JsonValue>::set(value);
    updateToggleGroup(p);
  } else if (t == QLatin1String("toggleButton")) {
    CyclicTogglePatch p;
    p.customValueMappings = Patch<JsonValue>::set(value);
    updateCyclicToggleButton(p);
  } else if (t == QLatin1String("radioGroup")) {
    RadioGroupPatch p;
    p.customValueMappings = Patch<JsonValue>::set(value);
    updateRadioGroup(p);
  } else if (t == QLatin1String("slider")) {
    SliderPatch p;
    p.customValueMappings = Patch<JsonValue>::set(value);
    updateSlider(p);
  } else if (t == QLatin1String("dropdownWithLabel")) {
    DropdownPatch p;
    p.customValueMappings = Patch<JsonValue>::set(value);
    updateDropdownWithLabel(p);
  } else if (t == QLatin1String("dropdown")) {
    DropdownPatch p;
    p.customValueMappings = Patch<JsonValue>::set(value);
    updateDropdown(p);
  }
}

QStringList PropertyPanelState::ensureMappingFields() {
  QStringList keys;
  const auto owner = mappingOwner();
  if (!owner) return keys;
  const Json map = currentMappings();
  QSet<QString> wanted;
  for (const auto& [name, value] : map.items()) {
    const QString k = QString::fromStdString(name);
    keys.push_back(k);
    wanted.insert(owner->prefix + QStringLiteral("name_") + k);
    wanted.insert(owner->prefix + k);
    ensureController(owner->prefix + QStringLiteral("name_") + k, k);
    ensureController(owner->prefix + k, panel_format::jsonText(value));
  }
  for (const QString& key : controllerKeys()) {
    if (!key.startsWith(owner->prefix) || wanted.contains(key)) continue;
    auto it = m_controllers.find(key);
    it->second.release()->deleteLater();
    m_controllers.erase(it);
  }
  return keys;
}

void PropertyPanelState::addCustomValueMapping() {
  if (!mappingOwner()) return;
  Json map = currentMappings();
  map[cvm::nextCustomValueMappingKey(map).toStdString()] = "";
  writeMappings(map);
}

void PropertyPanelState::setCustomValueMapping(const QString& key, const QString& text) {
  if (!mappingOwner()) return;
  Json map = currentMappings();
  map[key.toStdString()] = text.toStdString();
  writeMappings(map);
}

void PropertyPanelState::removeCustomValueMapping(const QString& key) {
  const auto owner = mappingOwner();
  if (!owner) return;
  for (const QString& k : {owner->prefix + QStringLiteral("name_") + key, owner->prefix + key}) {
    auto it = m_controllers.find(k);
    if (it == m_controllers.end()) continue;
    it->second.release()->deleteLater();
    m_controllers.erase(it);
  }
  Json map = currentMappings();
  map.erase(key.toStdString());
  writeMappings(map);
}

std::optional<QString> PropertyPanelState::commitCustomValueRename(const QString& key) {
  const auto owner = mappingOwner();
  if (!owner) return std::nullopt;
  FieldController* nameField = controller(owner->prefix + QStringLiteral("name_") + key);
  if (!nameField) return std::nullopt;  // renamed or removed meanwhile
  const Json map = currentMappings();
  if (const auto error = cvm::customValuePlaceholderNameError(nameField->text(), owner->allowRuntimeNames, key, map)) {
    nameField->sync(key);
    return error;
  }
  const QString name = nameField->text().trimmed();
  if (name == key) return std::nullopt;
  const auto renamed = cvm::renameCustomValueMappingKey(map, key, name, owner->allowRuntimeNames);
  if (!renamed) {
    nameField->sync(key);
    return QString::fromUtf8(cvm::kNameInUse);
  }
  // The fields move to the new name.
  auto moveField = [this](const QString& from, const QString& to) {
    auto it = m_controllers.find(from);
    if (it == m_controllers.end()) return;
    std::unique_ptr<FieldController> field = std::move(it->second);
    m_controllers.erase(it);
    m_controllers[to] = std::move(field);
  };
  moveField(owner->prefix + key, owner->prefix + name);
  moveField(owner->prefix + QStringLiteral("name_") + key, owner->prefix + QStringLiteral("name_") + name);
  if (FieldController* moved = controller(owner->prefix + QStringLiteral("name_") + name)) moved->sync(name);
  const ComponentPtr before = m_inputs.component;
  writeMappings(*renamed);
  const bool leftShared = before && rewriteBoundCommands(key, name);
  if (leftShared) return QString::fromUtf8(cvm::kSharedCommandsLeft);
  return std::nullopt;
}

bool PropertyPanelState::rewriteBoundCommands(const QString& oldName, const QString& newName) {
  const std::shared_ptr<LayoutModel>& layout = m_inputs.layoutModel;
  const ComponentPtr& component = m_inputs.component;
  if (!layout || !layout->commands || !component || oldName == newName) return false;
  bool leftShared = false;
  for (const QString& id : cvm::boundCommandIds(*component)) {
    auto& commands = *layout->commands;
    for (qsizetype i = 0; i < commands.size(); ++i) {
      if (!commands[i] || commands[i]->id != id) continue;
      const LayoutCommandPtr rewritten = cvm::rewriteLayoutCommandCustomValuePlaceholder(commands[i], oldName, newName);
      if (rewritten != commands[i]) {
        if (cvm::canSafelyRewriteLayoutCommand(*layout, id, *component))
          commands[i] = rewritten;
        else
          leftShared = true;
      }
      break;  // the first command with the id
    }
  }
  return leftShared;
}

}  // namespace brelo::kx7
