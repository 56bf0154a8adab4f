#include "feature/devices/kx7/editor/property_panel/group_custom_value_mappings.h"

#include <QSet>

#include "common/json.h"
#include "feature/devices/kx7/editor/property_panel/custom_value_mapping_helpers.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_format.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"

namespace brelo::kx7 {

namespace cvm = custom_value_mapping_helpers;

bool canSafelyRewriteGroupCommand(const LayoutModel& layout, const QString& commandId, const ButtonGroup& group) {
  if (commandId.isEmpty()) return false;
  if (layout.buttonGroups)
    for (const auto& g : *layout.buttonGroups)
      if (g && g->sharedCommandId == commandId && g->id != group.id) return false;
  if (layout.pages)
    for (const auto& page : *layout.pages)
      for (const auto& c : page->components)
        if (c && cvm::componentReferencesCommand(*c, commandId) && !group.containsComponent(c->id)) return false;
  return true;
}

QString GroupCustomValueMappingsForm::prefix(const QString& groupId) {
  return QStringLiteral("group_custom_") + groupId + QLatin1Char('_');
}
QString GroupCustomValueMappingsForm::nameKey(const QString& groupId, const QString& name) {
  return prefix(groupId) + QStringLiteral("name_") + name;
}
QString GroupCustomValueMappingsForm::valueKey(const QString& groupId, const QString& name) {
  return prefix(groupId) + name;
}

bool GroupCustomValueMappingsForm::allowsRuntimeNames(const ButtonGroup& group) {
  return group.childType == GroupChildType::button || group.childType == GroupChildType::toggleButton;
}

namespace {
Json mapOf(const ButtonGroup& g) {
  return g.customValueMappings && g.customValueMappings->is_object() ? *g.customValueMappings : Json::object();
}
}  // namespace

QStringList GroupCustomValueMappingsForm::ensureFields() {
  QStringList names;
  const ButtonGroupPtr g = m_state.inputs().group;
  if (!g) return names;
  QSet<QString> wanted;
  const Json map = mapOf(*g);
  for (const auto& [key, value] : map.items()) {
    const QString name = QString::fromStdString(key);
    names.push_back(name);
    wanted.insert(nameKey(g->id, name));
    wanted.insert(valueKey(g->id, name));
    m_state.ensureController(nameKey(g->id, name), name);
    m_state.ensureController(valueKey(g->id, name), panel_format::jsonText(value));
  }
  for (const QString& key : m_state.controllerKeys())
    if (key.startsWith(prefix(g->id)) && !wanted.contains(key)) m_state.dropController(key);
  return names;
}

void GroupCustomValueMappingsForm::write(const ButtonGroupPtr& group, const Json& map) {
  const auto callback = m_state.inputs().onGroupUpdated;
  if (!callback) return;
  ButtonGroup::Changes changes;
  changes.customValueMappings = std::make_shared<Json>(map);
  callback(group->copyWith(changes));
}

void GroupCustomValueMappingsForm::add() {
  const ButtonGroupPtr g = m_state.inputs().group;
  if (!g) return;
  Json map = mapOf(*g);
  map[cvm::nextCustomValueMappingKey(map).toStdString()] = "";
  write(g, map);
}

void GroupCustomValueMappingsForm::setValue(const QString& name, const QString& text) {
  const ButtonGroupPtr g = m_state.inputs().group;
  if (!g) return;
  Json map = mapOf(*g);
  map[name.toStdString()] = text.toStdString();
  write(g, map);
}

std::optional<QString> GroupCustomValueMappingsForm::remove(const QString& name) {
  ButtonGroupPtr g = m_state.inputs().group;
  if (!g) return std::nullopt;
  // A valid new name typed in the row is applied first, with its rewrites,
  // and the entry then goes under that name.
  QString key = name;
  std::optional<QString> message;
  if (const FieldController* f = m_state.controller(nameKey(g->id, name))) {
    const QString typed = f->text().trimmed();
    message = commitRename(name);
    g = m_state.inputs().group;
    if (!g) return message;
    if (typed != name && mapOf(*g).contains(typed.toStdString()) && !mapOf(*g).contains(name.toStdString())) key = typed;
  }
  for (const QString& k : {name, key}) {
    m_state.dropController(nameKey(g->id, k));
    m_state.dropController(valueKey(g->id, k));
  }
  Json map = mapOf(*g);
  map.erase(key.toStdString());
  write(g, map);
  return message;
}

std::optional<QString> GroupCustomValueMappingsForm::commitRename(const QString& name) {
  const ButtonGroupPtr g = m_state.inputs().group;
  if (!g) return std::nullopt;
  FieldController* nameField = m_state.controller(nameKey(g->id, name));
  if (!nameField) return std::nullopt;  // renamed or removed meanwhile
  const bool runtime = allowsRuntimeNames(*g);
  const Json map = mapOf(*g);
  if (const auto error = cvm::customValuePlaceholderNameError(nameField->text(), runtime, name, map)) {
    nameField->sync(name);
    return error;
  }
  const QString next = nameField->text().trimmed();
  if (next == name) return std::nullopt;
  const auto renamed = cvm::renameCustomValueMappingKey(map, name, next, runtime);
  if (!renamed) {
    nameField->sync(name);
    return QString::fromUtf8(cvm::kNameInUse);
  }
  // The fields move to the new name.
  const QString value = m_state.fieldText(valueKey(g->id, name));
  m_state.dropController(nameKey(g->id, name));
  m_state.dropController(valueKey(g->id, name));
  m_state.ensureController(nameKey(g->id, next), next);
  m_state.ensureController(valueKey(g->id, next), value);

  // The group's own templates always follow the rename.
  auto rewritten = std::make_shared<ButtonGroup>(*g);
  rewritten->commandTemplate = cvm::rewriteCustomValuePlaceholderInText(g->commandTemplate, name, next);
  rewritten->labelTemplate = cvm::rewriteCustomValuePlaceholderInText(g->labelTemplate, name, next);
  if (g->target) rewritten->target = cvm::rewriteCustomValuePlaceholderInText(*g->target, name, next);
  rewritten->customValueMappings = std::make_shared<Json>(*renamed);

  bool leftShared = false;
  const std::shared_ptr<LayoutModel>& layout = m_state.inputs().layoutModel;
  if (layout && layout->commands && g->sharedCommandId) {
    auto& commands = *layout->commands;
    for (qsizetype i = 0; i < commands.size(); ++i) {
      if (!commands[i] || commands[i]->id != *g->sharedCommandId) continue;
      const LayoutCommandPtr changed = cvm::rewriteLayoutCommandCustomValuePlaceholder(commands[i], name, next);
      if (changed != commands[i]) {
        if (canSafelyRewriteGroupCommand(*layout, commands[i]->id, *g))
          commands[i] = changed;
        else
          leftShared = true;
      }
      break;
    }
  }
  const auto callback = m_state.inputs().onGroupUpdated;
  if (callback) callback(rewritten);
  if (leftShared) return QString::fromUtf8(cvm::kSharedCommandsLeft);
  return std::nullopt;
}

}  // namespace brelo::kx7
