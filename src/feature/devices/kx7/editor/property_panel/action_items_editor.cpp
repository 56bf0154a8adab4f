#include "feature/devices/kx7/editor/property_panel/action_items_editor.h"

#include "common/json.h"
#include "data/device_data.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_format.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/models/components/popup_menu_component.h"
#include "feature/devices/kx7/models/components/rtsp_component.h"
#include "feature/devices/kx7/models/layout_variable.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"

namespace brelo::kx7 {

namespace {

QString text(const char* t) { return QString::fromUtf8(t); }

bool filled(const std::optional<QString>& v) { return v && !v->isEmpty(); }

// The position a key names after `stem`, or none when the rest is no
// decimal integer.
std::optional<int> positionAfter(const QString& rest) {
  bool ok = false;
  const int n = rest.toInt(&ok);
  return ok ? std::optional<int>(n) : std::nullopt;
}

const QList<LayoutActionItem>* itemsOf(const ComponentPtr& c) {
  if (const auto* m = dynamic_cast<const PopupMenuComponent*>(c.get())) return &m->items;
  if (const auto* r = dynamic_cast<const RTSPComponent*>(c.get())) return &r->tapActions;
  return nullptr;
}

}  // namespace

ActionItemKind kindForItem(const LayoutActionItem& item) {
  if (item.openDeviceId) return ActionItemKind::openDevice;
  if (filled(item.macroId)) return ActionItemKind::macro;
  if (filled(item.targetPageId)) return ActionItemKind::pageJump;
  if (filled(item.commandId)) return ActionItemKind::command;
  return ActionItemKind::variableOnly;
}

LayoutActionItem itemWithKind(const LayoutActionItem& item, ActionItemKind kind) {
  LayoutActionItemChanges c;
  c.clearCommandId = kind != ActionItemKind::command;
  c.clearMacroId = kind != ActionItemKind::macro;
  c.clearTargetPageId = kind != ActionItemKind::pageJump;
  c.clearOpenDeviceId = kind != ActionItemKind::openDevice;
  c.clearSetVariableId = kind != ActionItemKind::variableOnly;
  c.clearSetVariableValue = kind != ActionItemKind::variableOnly;
  LayoutActionItem out = item.copyWith(c);
  if (kind == ActionItemKind::openDevice && !out.openDeviceId) out.openDeviceId = -1;
  return out;
}

QList<ActionChoice> operationPageChoices(const LayoutModel* layout, const std::optional<QString>& selected) {
  QList<ActionChoice> out{{text(action_items_text::kMissingPage), std::nullopt}};
  bool found = false;
  if (layout && layout->pages) {
    for (const auto& page : *layout->pages) {
      if (!page) continue;
      out.push_back({page->name, page->id});
      found = found || (selected && page->id == *selected);
    }
  }
  if (filled(selected) && !found) out.insert(1, {text(action_items_text::kMissingPagePrefix) + *selected, *selected, true});
  return out;
}

QList<ActionChoice> remoteDeviceChoices(const std::optional<qint64>& selected) {
  QList<ActionChoice> out{{text(action_items_text::kSelectRemote), std::nullopt}};
  bool found = false;
  for (const DeviceItem& d : DeviceData::allDevices()) {
    if (!RemoteHubStore::isRemote(d)) continue;
    const QString name = d.tag.isEmpty() ? d.displayName : d.tag;
    out.push_back({name + QStringLiteral(" (") + d.kxId + QLatin1Char(')'), QString::number(d.id)});
    found = found || (selected && d.id == *selected);
  }
  if (selected && !found) {
    const QString id = QString::number(*selected);
    out.push_back({text(action_items_text::kMissingDevicePrefix) + id + QLatin1Char(')'), id, true});
  }
  return out;
}

QString actionItemControllerPrefix(const QString& componentId) { return QStringLiteral("action_") + componentId; }
QString actionItemLabelKey(const QString& componentId, int position) {
  return actionItemControllerPrefix(componentId) + QStringLiteral("_label_") + QString::number(position);
}
QString actionItemValueKey(const QString& componentId, int position) {
  return actionItemControllerPrefix(componentId) + QStringLiteral("_varval_") + QString::number(position);
}
QString actionItemKindKey(const QString& componentId, int position) {
  return componentId + QLatin1Char('_') + QString::number(position);
}

void ensureActionItemControllers(PropertyPanelState& state, const QString& componentId,
                                 const QList<LayoutActionItem>& items) {
  for (int i = 0; i < items.size(); ++i) {
    const LayoutActionItem& item = items[i];
    state.ensureController(actionItemLabelKey(componentId, i), item.label);
    state.ensureController(actionItemValueKey(componentId, i),
                           item.setVariableValue.isNull() ? QString() : panel_format::jsonText(*item.setVariableValue));
  }
  pruneActionItemControllers(state, componentId, int(items.size()));
  pruneActionItemKindOverrides(state, componentId, int(items.size()));
}

void resetActionItemControllers(PropertyPanelState& state, const QString& componentId,
                                const QList<LayoutActionItem>& items) {
  const QString prefix = actionItemControllerPrefix(componentId);
  for (const QString& key : state.controllerKeys())
    if (key.startsWith(prefix)) state.removeController(key);
  ensureActionItemControllers(state, componentId, items);
}

void pruneActionItemControllers(PropertyPanelState& state, const QString& componentId, int count) {
  const QString prefix = actionItemControllerPrefix(componentId);
  for (const QString& key : state.controllerKeys()) {
    if (!key.startsWith(prefix)) continue;
    const QString rest = key.mid(prefix.size());
    if (!rest.startsWith(QLatin1String("_label_")) && !rest.startsWith(QLatin1String("_varval_"))) continue;
    const auto position = positionAfter(rest.section(QLatin1Char('_'), -1));
    if (!position || *position >= count) state.removeController(key);
  }
}

void pruneActionItemKindOverrides(PropertyPanelState& state, const QString& componentId, int count) {
  auto& overrides = state.actionItemKindOverrides();
  const QString stem = componentId + QLatin1Char('_');
  for (auto it = overrides.begin(); it != overrides.end();) {
    if (it->first.startsWith(stem)) {
      const auto position = positionAfter(it->first.mid(stem.size()));
      if (!position || *position >= count) {
        it = overrides.erase(it);
        continue;
      }
    }
    ++it;
  }
}

void initActionItemControllersFromComponent(PropertyPanelState& state, const ComponentPtr& component) {
  const QList<LayoutActionItem>* items = itemsOf(component);
  if (items && !items->isEmpty()) resetActionItemControllers(state, component->id, *items);
}

ActionItemsEditor::ActionItemsEditor(PropertyPanelState& state, QList<LayoutActionItem> items, OnChanged onChanged,
                                     ActionItemsOptions options)
    : m_state(state), m_items(std::move(items)), m_onChanged(std::move(onChanged)), m_options(std::move(options)) {
  m_componentId = state.component() ? state.component()->id : text(action_items_text::kUnknownComponent);
  setOptions(std::move(m_options));
  ensureActionItemControllers(m_state, m_componentId, m_items);
}

ActionItemsOptions ActionItemsEditor::normalized(ActionItemsOptions options) {
  // A preferred variable counts only when something is left of it trimmed.
  if (options.preferredVariableId) {
    const QString trimmed = options.preferredVariableId->trimmed();
    options.preferredVariableId = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
  }
  return options;
}

void ActionItemsEditor::setOptions(ActionItemsOptions options) { m_options = normalized(std::move(options)); }

void ActionItemsEditor::setItems(QList<LayoutActionItem> items) {
  m_items = std::move(items);
  ensureActionItemControllers(m_state, m_componentId, m_items);
}

ActionItemKind ActionItemsEditor::resolvedKind(int position) const {
  const auto& overrides = m_state.actionItemKindOverrides();
  if (auto it = overrides.find(actionItemKindKey(m_componentId, position)); it != overrides.end())
    return ActionItemKind(it->second);
  return valid(position) ? kindForItem(m_items[position]) : ActionItemKind::variableOnly;
}

QList<std::pair<QString, ActionItemKind>> ActionItemsEditor::kindChoices() const {
  return {{m_options.variableOnlyTypeLabel, ActionItemKind::variableOnly},
          {text(action_items_text::kRunCommand), ActionItemKind::command},
          {text(action_items_text::kRunMacro), ActionItemKind::macro},
          {text(action_items_text::kGoToPage), ActionItemKind::pageJump},
          {text(action_items_text::kOpenDevicePanel), ActionItemKind::openDevice}};
}

QList<ActionChoice> ActionItemsEditor::variableChoices() const {
  QList<ActionChoice> out{{text(action_items_text::kSelectVariable), std::nullopt}};
  const auto& layout = m_state.inputs().layoutModel;
  if (!layout || !layout->variables) return out;
  for (const auto& v : *layout->variables)
    if (v) out.push_back({v->name + QStringLiteral(" (") + v->id + QLatin1Char(')'), v->id});
  return out;
}

std::optional<QString> ActionItemsEditor::shownVariableId(int position) const {
  if (!valid(position)) return std::nullopt;
  const auto& id = m_items[position].setVariableId;
  return id ? id : m_options.preferredVariableId;
}

QList<ActionChoice> ActionItemsEditor::valueChoices() const {
  QList<ActionChoice> out;
  if (m_options.variableValueChoices.isEmpty()) return out;
  out.push_back({text(action_items_text::kPickSourceKey), std::nullopt});
  for (const QString& choice : m_options.variableValueChoices) out.push_back({choice, choice});
  return out;
}

QString ActionItemsEditor::valueText(int position) const {
  if (!valid(position) || m_items[position].setVariableValue.isNull()) return {};
  return panel_format::jsonText(*m_items[position].setVariableValue);
}

std::optional<QString> ActionItemsEditor::shownValueChoice(int position) const {
  const QString value = valueText(position);
  if (m_options.variableValueChoices.contains(value)) return value;
  return std::nullopt;
}

std::optional<QString> ActionItemsEditor::valueWarning(int position) const {
  if (m_options.variableValueChoices.isEmpty()) return std::nullopt;
  const QString value = valueText(position);
  if (value.isEmpty() || m_options.variableValueChoices.contains(value)) return std::nullopt;
  return text(action_items_text::kNotInMapPrefix) + value + text(action_items_text::kNotInMapSuffix);
}

LayoutActionItem ActionItemsEditor::withPreferredVariable(const LayoutActionItem& item) const {
  if (!m_options.preferredVariableId || filled(item.setVariableId)) return item;
  LayoutActionItemChanges c;
  c.setVariableId = m_options.preferredVariableId;
  return item.copyWith(c);
}

void ActionItemsEditor::replace(int position, LayoutActionItem item) {
  m_items[position] = std::move(item);
  send();
}

void ActionItemsEditor::send() {
  if (m_onChanged) m_onChanged(m_items);
}

void ActionItemsEditor::editLabel(int position, const QString& label) {
  if (!valid(position)) return;
  LayoutActionItemChanges c;
  c.label = label;
  replace(position, m_items[position].copyWith(c));
}

void ActionItemsEditor::chooseKind(int position, std::optional<ActionItemKind> kind) {
  if (!valid(position) || !kind) return;
  m_state.actionItemKindOverrides()[actionItemKindKey(m_componentId, position)] = int(*kind);
  LayoutActionItem item = itemWithKind(m_items[position], *kind);
  if (*kind == ActionItemKind::variableOnly) item = withPreferredVariable(item);
  replace(position, std::move(item));
}

void ActionItemsEditor::chooseVariable(int position, const std::optional<QString>& variableId) {
  if (!valid(position)) return;
  LayoutActionItemChanges c;
  c.setVariableId = variableId;
  c.clearSetVariableId = !variableId;
  replace(position, m_items[position].copyWith(c));
}

void ActionItemsEditor::typeValue(int position, const QString& value) {
  if (!valid(position)) return;
  LayoutActionItemChanges c;
  c.setVariableValue = JsonValue(Json(value.toStdString()));
  replace(position, withPreferredVariable(m_items[position].copyWith(c)));
}

void ActionItemsEditor::pickValue(int position, const std::optional<QString>& choice) {
  if (!valid(position) || !choice) return;
  if (FieldController* field = m_state.controller(actionItemValueKey(m_componentId, position))) field->sync(*choice);
  LayoutActionItemChanges c;
  c.setVariableValue = JsonValue(Json(choice->toStdString()));
  LayoutActionItem item = withPreferredVariable(m_items[position].copyWith(c));
  FieldController* labelField = m_state.controller(actionItemLabelKey(m_componentId, position));
  const QString label = labelField ? labelField->text() : item.label;
  // A label that is still a default, or another source's key, follows the pick.
  if (label.isEmpty() || label.startsWith(text(action_items_text::kActionPrefix)) || label.startsWith(text(action_items_text::kMenuItemPrefix)) ||
      m_options.variableValueChoices.contains(label)) {
    if (labelField) labelField->sync(*choice);
    item.label = *choice;
  }
  replace(position, std::move(item));
}

void ActionItemsEditor::chooseCommand(int position, const std::optional<QString>& commandId) {
  if (!valid(position)) return;
  LayoutActionItemChanges c;
  c.commandId = commandId;
  c.clearCommandId = !commandId;
  replace(position, m_items[position].copyWith(c));
}

void ActionItemsEditor::chooseMacro(int position, const std::optional<QString>& macroId) {
  if (!valid(position)) return;
  LayoutActionItemChanges c;
  c.macroId = macroId;
  c.clearMacroId = !macroId;
  replace(position, m_items[position].copyWith(c));
}

void ActionItemsEditor::chooseTargetPage(int position, const std::optional<QString>& pageId) {
  if (!valid(position)) return;
  LayoutActionItemChanges c;
  c.targetPageId = pageId;
  c.clearTargetPageId = !pageId;
  replace(position, m_items[position].copyWith(c));
}

void ActionItemsEditor::chooseDevice(int position, const std::optional<qint64>& deviceId) {
  if (!valid(position)) return;
  LayoutActionItemChanges c;
  // "(select remote)" keeps the item an open-device one.
  c.openDeviceId = deviceId.value_or(-1);
  replace(position, m_items[position].copyWith(c));
}

void ActionItemsEditor::addItem() {
  LayoutActionItem item(text(action_items_text::kMenuItemPrefix) + QString::number(m_items.size() + 1));
  m_items.push_back(withPreferredVariable(item));
  ensureActionItemControllers(m_state, m_componentId, m_items);
  send();
}

void ActionItemsEditor::removeItem(int position) {
  if (!valid(position)) return;
  m_items.removeAt(position);
  // The chosen kinds move up with their items, like their fields do; the
  // removed item's kind goes with it.
  auto& overrides = m_state.actionItemKindOverrides();
  std::map<QString, int> moved;
  for (int i = position + 1; i <= m_items.size(); ++i) {
    auto it = overrides.find(actionItemKindKey(m_componentId, i));
    if (it != overrides.end()) moved[actionItemKindKey(m_componentId, i - 1)] = it->second;
  }
  for (int i = position; i <= m_items.size(); ++i) overrides.erase(actionItemKindKey(m_componentId, i));
  for (auto& [key, kind] : moved) overrides[key] = kind;
  resetActionItemControllers(m_state, m_componentId, m_items);
  send();
}

}  // namespace brelo::kx7
