// The group card: moving and scaling the whole group, its name and the
// confirmation texts. Group edits leave as a changed copy of the group or as
// copies of its members; the group is never changed in place.
#include <algorithm>

#include "common/debug_log.h"
#include "feature/devices/kx7/editor/property_panel/group_index_mappings.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_format.h"
#include "feature/devices/kx7/editor/property_panel/property_panel_state.h"
#include "feature/devices/kx7/models/button_group.h"
#include "feature/devices/kx7/models/components/button_component.h"
#include "feature/devices/kx7/models/components/dropdown_components.h"

namespace brelo::kx7 {

namespace {

struct Bounds {
  double left = 0, top = 0, right = 0, bottom = 0;
};

Bounds boundsOf(const QList<ComponentPtr>& list) {
  Bounds b{list.first()->x, list.first()->y, list.first()->x + list.first()->width,
           list.first()->y + list.first()->height};
  for (const auto& c : list) {
    b.left = std::min(b.left, c->x);
    b.top = std::min(b.top, c->y);
    b.right = std::max(b.right, c->x + c->width);
    b.bottom = std::max(b.bottom, c->y + c->height);
  }
  return b;
}

// The members a move or a scale of the shown group changes: none without a
// group or a layout to hand them back to, and none (said in the log) when
// the group has lost every member.
QList<ComponentPtr> groupMembersToChange(const PropertyPanelState& state) {
  const PropertyPanelInputs& in = state.inputs();
  if (!in.group || !in.layoutModel) return {};
  QList<ComponentPtr> members = state.groupMembers();
  for (const QString& id : *in.group->componentIds) {
    const bool onPage = std::any_of(in.pageComponents.cbegin(), in.pageComponents.cend(),
                                    [&id](const ComponentPtr& c) { return c && c->id == id; });
    if (!onPage) debugLog(QStringLiteral("Warning: Component ") + id + QStringLiteral(" not found in allComponents"));
  }
  if (members.isEmpty()) debugLog(QStringLiteral("Warning: No components found for group ") + in.group->id);
  return members;
}

}  // namespace

QString deleteGroupDialogMessage(const QString& groupName, qsizetype memberCount) {
  return QStringLiteral(
             "Are you sure you want to delete the group \"%1\"?\n\nThis will permanently remove all %2 buttons from "
             "the canvas.\n\nCommands associated with these buttons will be preserved and can be reused later.")
      .arg(groupName, QString::number(memberCount));
}

QString ungroupDialogMessage(const QString& groupName, qsizetype memberCount) {
  return QStringLiteral(
             "Are you sure you want to ungroup \"%1\"?\n\nThis will remove the group association but keep all %2 "
             "buttons on the canvas.")
      .arg(groupName, QString::number(memberCount));
}

QString deleteComponentDialogMessage(const UIComponent& component) {
  QString name = component.type;
  if (const auto* b = dynamic_cast<const ButtonComponent*>(&component))
    name = b->text.value_or(QStringLiteral("Button"));
  return QStringLiteral(
             "Are you sure you want to delete this %1?\n\nThis will permanently remove it from the canvas.\n\n"
             "Commands associated with this component will be preserved and can be reused later.")
      .arg(name);
}

QString inGroupEditingText(const UIComponent& member, const ButtonGroup& group) {
  switch (group.childType) {
    case GroupChildType::dropdown:
      return dynamic_cast<const DropdownComponent*>(&member) ? QStringLiteral("Editing individual dropdown in group")
                                                             : QString();
    case GroupChildType::dropdownWithLabel:
      return dynamic_cast<const DropdownWithLabelComponent*>(&member)
                 ? QStringLiteral("Editing individual dropdown button in group")
                 : QString();
    default:
      return dynamic_cast<const ButtonComponent*>(&member) ? QStringLiteral("Editing individual button in group")
                                                           : QString();
  }
}

QList<ComponentPtr> PropertyPanelState::groupMembers() const {
  QList<ComponentPtr> members;
  if (!m_inputs.group || !m_inputs.group->componentIds) return members;
  for (const auto& id : *m_inputs.group->componentIds) {
    auto it = std::find_if(m_inputs.pageComponents.cbegin(), m_inputs.pageComponents.cend(),
                           [&](const ComponentPtr& c) { return c && c->id == id; });
    if (it != m_inputs.pageComponents.cend()) members.push_back(*it);
  }
  return members;
}

void PropertyPanelState::ensureGroupControllers() {
  const ButtonGroupPtr& g = m_inputs.group;
  if (!g) return;
  const QList<ComponentPtr> members = groupMembers();
  if (!members.isEmpty()) {
    const Bounds b = boundsOf(members);
    ensureController(QString::fromLatin1(panel_key::kGroupX), panel_format::fixed(b.left, 0));
    ensureController(QString::fromLatin1(panel_key::kGroupY), panel_format::fixed(b.top, 0));
    ensureController(QString::fromLatin1(panel_key::kGroupWidth), panel_format::fixed(b.right - b.left, 0));
    ensureController(QString::fromLatin1(panel_key::kGroupHeight), panel_format::fixed(b.bottom - b.top, 0));
  } else {
    for (const char* key : {panel_key::kGroupX, panel_key::kGroupY, panel_key::kGroupWidth, panel_key::kGroupHeight})
      ensureController(QString::fromLatin1(key), QStringLiteral("0"));
  }
  ensureController(QString::fromLatin1(panel_key::kGroupName), g->name);
}

void PropertyPanelState::commitGroupPositionFromControllers() {
  const QList<ComponentPtr> members = groupMembers();
  if (members.isEmpty()) return;
  const Bounds b = boundsOf(members);
  const double x = panel_format::parseDecimal(fieldText(QString::fromLatin1(panel_key::kGroupX))).value_or(b.left);
  const double y = panel_format::parseDecimal(fieldText(QString::fromLatin1(panel_key::kGroupY))).value_or(b.top);
  if (x == b.left && y == b.top) return;
  updateGroupPosition(x, y);
}

void PropertyPanelState::commitGroupSizeFromControllers() {
  const QList<ComponentPtr> members = groupMembers();
  if (members.isEmpty()) return;
  const Bounds b = boundsOf(members);
  auto size = [this](const char* key) {
    // A group is scaled only to a positive size.
    auto v = panel_format::parseDecimal(fieldText(QString::fromLatin1(key)));
    return v && *v > 0 ? v : std::nullopt;
  };
  const double w = size(panel_key::kGroupWidth).value_or(b.right - b.left);
  const double h = size(panel_key::kGroupHeight).value_or(b.bottom - b.top);
  if (w == b.right - b.left && h == b.bottom - b.top) return;
  updateGroupSize(w, h);
}

void PropertyPanelState::updateGroupPosition(double x, double y) {
  const QList<ComponentPtr> members = groupMembersToChange(*this);
  if (members.isEmpty()) return;
  const Bounds b = boundsOf(members);
  QList<ComponentPtr> out;
  for (const auto& m : members) out.push_back(copyComponent(m, m->x + (x - b.left), m->y + (y - b.top)));
  handBack(out);
}

void PropertyPanelState::updateGroupSize(double width, double height) {
  const QList<ComponentPtr> members = groupMembersToChange(*this);
  if (members.isEmpty()) return;
  const Bounds b = boundsOf(members);
  const double w = b.right - b.left, h = b.bottom - b.top;
  if (w <= 0 || h <= 0) return;
  const double sx = width / w, sy = height / h;
  QList<ComponentPtr> out;
  for (const auto& m : members)
    out.push_back(copyComponent(m, b.left + (m->x - b.left) * sx, b.top + (m->y - b.top) * sy, m->width * sx,
                                m->height * sy));
  handBack(out);
}

void PropertyPanelState::updateGroupName(const QString& name) {
  if (!m_inputs.group || !m_inputs.onGroupUpdated) return;
  ButtonGroup::Changes changes;
  changes.name = name;
  m_inputs.onGroupUpdated(m_inputs.group->copyWith(changes));
}

bool PropertyPanelState::saveGroupEdits() {
  if (!m_inputs.group || !m_inputs.onGroupUpdated) return false;
  // Copies: the callbacks may hand the panel new inputs.
  const auto onGroupUpdated = m_inputs.onGroupUpdated;
  ButtonGroupPtr group = m_inputs.group;
  // The name is read before the pending mapping edit goes out, and set on
  // the group that edit produced, so the save carries both.
  const FieldController* field = controller(QString::fromLatin1(panel_key::kGroupName));
  const QString name = field ? field->text().trimmed() : group->name;
  m_groupIndexMappings->flushPending(group, [&group, &onGroupUpdated](const ButtonGroupPtr& written) {
    group = written;
    onGroupUpdated(written);
  });
  ButtonGroup::Changes changes;
  changes.name = name;
  onGroupUpdated(group->copyWith(changes));
  return true;
}

}  // namespace brelo::kx7
