#include "feature/devices/kx7/editor/property_panel/group_settings.h"

#include "common/debug_log.h"
#include "feature/devices/kx7/editor/property_panel/group_editor_texts.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_format.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/editor/row_grid_group_resize.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"

namespace brelo::kx7 {

namespace group_settings {

QString cellsKey(const QString& groupId) { return QStringLiteral("group_topo_cells_") + groupId; }
QString rowsKey(const QString& groupId) { return QStringLiteral("group_topo_rows_") + groupId; }
QString columnsKey(const QString& groupId) { return QStringLiteral("group_topo_cols_") + groupId; }

bool isStyleGroup(const ButtonGroup& group) {
  return group.childType == GroupChildType::button || group.childType == GroupChildType::dropdownWithLabel;
}

namespace {
std::optional<Argb> fillOf(const ComponentPtr& c) {
  if (const auto* b = dynamic_cast<const ButtonComponent*>(c.get())) return b->backgroundColor;
  if (const auto* d = dynamic_cast<const DropdownWithLabelComponent*>(c.get())) return d->backgroundColor;
  return std::nullopt;
}
}  // namespace

GroupFill groupFill(const ButtonGroup& group, const QList<ComponentPtr>& members) {
  std::set<std::optional<Argb>> fills;
  for (const auto& m : members) fills.insert(fillOf(m));
  GroupFill out;
  out.mixed = fills.size() > 1;
  if (isStyleGroup(group) && fills.size() == 1 && *fills.begin()) out.colour = *fills.begin();
  return out;
}

LayoutCommandPtr effectiveCommand(const ButtonGroup& group, const QList<LayoutCommandPtr>& commands) {
  if (!group.sharedCommandId) return nullptr;
  for (const auto& c : commands)
    if (c && c->id == *group.sharedCommandId) return c;
  return nullptr;
}

Protocol effectiveProtocol(const ButtonGroup& group, const QList<LayoutCommandPtr>& commands) {
  const LayoutCommandPtr c = effectiveCommand(group, commands);
  return c ? c->protocol : group.protocol;
}

std::optional<bool> nextAppendCrlf(const std::optional<bool>& current) {
  if (!current) return false;
  if (!*current) return true;
  return std::nullopt;
}

}  // namespace group_settings

namespace gs = group_settings;

void GroupSettingsForm::ensureFields() {
  const ButtonGroupPtr& g = m_state.inputs().group;
  if (!g) return;
  if (!g->gridColumns) {
    m_state.ensureController(gs::cellsKey(g->id), QString::number(g->componentIds->size()));
    return;
  }
  if (!m_state.controller(gs::rowsKey(g->id)))
    m_state.ensureController(gs::rowsKey(g->id), QString::number(inferGridRowCount(*g, m_state.groupMembers())));
  m_state.ensureController(gs::columnsKey(g->id), QString::number(*g->gridColumns));
}

void GroupSettingsForm::applyRowLength(const ButtonGroupPtr& group) {
  const auto callback = m_state.inputs().onGroupTopologyChanged;
  if (!group || !callback) return;
  const qint64 n =
      panel_format::parseInteger(m_state.fieldText(gs::cellsKey(group->id))).value_or(group->componentIds->size());
  callback(group, std::nullopt, std::nullopt, n);
}

void GroupSettingsForm::applyGridSize(const ButtonGroupPtr& group, const QList<ComponentPtr>& members) {
  const auto callback = m_state.inputs().onGroupTopologyChanged;
  if (!group || !callback) return;
  const auto rows = panel_format::parseInteger(m_state.fieldText(gs::rowsKey(group->id)));
  const auto columns = panel_format::parseInteger(m_state.fieldText(gs::columnsKey(group->id)));
  callback(group, columns.value_or(group->gridColumns.value_or(1)),
           rows ? *rows : inferGridRowCount(*group, members), std::nullopt);
}

void GroupSettingsForm::applyBackgroundColor(const ButtonGroupPtr& group, const QList<ComponentPtr>& members,
                                             const std::optional<Argb>& colour) {
  if (!group || !gs::isStyleGroup(*group)) return;
  QList<ComponentPtr> out;
  for (const auto& m : members) {
    if (const auto* b = dynamic_cast<const ButtonComponent*>(m.get())) {
      auto copy = std::make_shared<ButtonComponent>(*b);
      copy->backgroundColor = colour;
      out.push_back(copy);
    } else if (const auto* d = dynamic_cast<const DropdownWithLabelComponent*>(m.get())) {
      auto copy = std::make_shared<DropdownWithLabelComponent>(*d);
      copy->backgroundColor = colour;
      out.push_back(copy);
    } else {
      out.push_back(m);
    }
  }
  const auto callback = m_state.inputs().onComponentsUpdated;
  if (!out.isEmpty() && callback) callback(out);
}

void GroupSettingsForm::handBack(const ButtonGroupPtr& group) {
  const auto callback = m_state.inputs().onGroupUpdated;
  if (callback) callback(group);
}

bool GroupSettingsForm::chooseCommand(const ButtonGroupPtr& group, const std::optional<QString>& commandId) {
  if (!group) return false;
  // A whole copy: the group's own copy cannot remove a shared command.
  auto next = std::make_shared<ButtonGroup>(*group);
  if (!commandId) {
    next->sharedCommandId.reset();
    next->commandTemplate.clear();
    handBack(next);
    return true;
  }
  LayoutCommandPtr command;
  for (const auto& c : m_state.inputs().commands)
    if (c && c->id == *commandId) command = c;
  if (!command) {
    debugLog(QString::fromUtf8(group_editor_text::kCommandNotInList) + *commandId +
             QStringLiteral("): no command has this id"));
    return false;
  }
  const QString templ = command->payloadString.value_or(command->httpAdvancedRequest.value_or(QString()));
  next->sharedCommandId = command->id;
  if (!templ.isEmpty()) next->commandTemplate = templ;
  next->protocol = command->protocol;
  if (command->target) next->target = command->target;
  if (command->port) next->port = command->port;
  if (command->connectionStrategy) next->connectionStrategy = command->connectionStrategy;
  if (command->httpMethod) next->httpMethod = command->httpMethod;
  next->appendCrlf = command->appendCrlf;
  next->udpFrame = command->udpFrame;
  handBack(next);
  return true;
}

void GroupSettingsForm::chooseUdpFrame(const ButtonGroupPtr& group, const std::optional<QString>& frame) {
  if (!group) return;
  auto next = std::make_shared<ButtonGroup>(*group);
  next->udpFrame = frame;
  handBack(next);
}

void GroupSettingsForm::setAppendCrlf(const ButtonGroupPtr& group, const std::optional<bool>& value) {
  if (!group) return;
  auto next = std::make_shared<ButtonGroup>(*group);
  next->appendCrlf = value;
  handBack(next);
}

void GroupSettingsForm::chooseMacro(const ButtonGroupPtr& group, const std::optional<QString>& macroId) {
  if (!group) return;
  auto next = std::make_shared<ButtonGroup>(*group);
  next->sharedMacroId = macroId;
  handBack(next);
}

void GroupSettingsForm::chooseVariable(const ButtonGroupPtr& group, const std::optional<QString>& variableId) {
  if (!group) return;
  auto next = std::make_shared<ButtonGroup>(*group);
  next->sharedVariableId = variableId;
  handBack(next);
}

void GroupSettingsForm::setVisualFeedback(const ButtonGroupPtr& group, bool on) {
  if (!group) return;
  ButtonGroup::Changes changes;
  changes.sharedVariableShowSelected = on;
  handBack(group->copyWith(changes));
}

}  // namespace brelo::kx7
