#include "feature/devices/kx7/editor/component_deletion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "feature/devices/kx7/editor/layout_clipboard.h"
#include "feature/devices/kx7/variables/variable_manager.h"

namespace brelo::kx7 {

namespace {
// Removes the variable from the store and from the document, and ends its
// notifier.
void delRemoveVariable(const LayoutVariablePtr& variable, LayoutModel& layout, VariableManager* store) {
  const QString id = variable->id;
  if (store) store->unregisterVariable(id);
  for (qsizetype i = layout.variables->size() - 1; i >= 0; --i) {
    if ((*layout.variables)[i] && (*layout.variables)[i]->id == id) layout.variables->removeAt(i);
  }
  variable->dispose();
}

void delRemoveComponentVariables(const QString& componentId, LayoutModel& layout, VariableManager* store) {
  QList<LayoutVariablePtr> owned;
  for (const auto& v : *layout.variables) {
    if (v && v->componentId && *v->componentId == componentId) owned.push_back(v);
  }
  for (const auto& v : owned) delRemoveVariable(v, layout, store);
}

void delRemoveComponents(const QString& componentId, OperationPage& page) {
  page.components.removeIf([&](const ComponentPtr& c) { return c && c->id == componentId; });
}
}  // namespace

void deleteLayoutComponent(const QString& componentId, LayoutModel& layout, OperationPage& page,
                           VariableManager* variableManager) {
  delRemoveComponentVariables(componentId, layout, variableManager);
  delRemoveComponents(componentId, page);
  for (const auto& g : *layout.buttonGroups) {
    if (g) g->componentIds->removeOne(componentId);
  }
  layout.buttonGroups->removeIf([](const ButtonGroupPtr& g) { return g && g->componentIds->isEmpty(); });
  layout.invalidateComponentGroupIndex();
}

void deleteLayoutGroup(const QString& groupId, LayoutModel& layout, OperationPage& page,
                       VariableManager* variableManager) {
  const ButtonGroupPtr group = layout.getGroupById(groupId);
  if (!group) return;
  const QStringList members = *group->componentIds;
  for (const QString& member : members) {
    delRemoveComponentVariables(member, layout, variableManager);
    delRemoveComponents(member, page);
  }
  if (group->sharedVariableId) {
    QList<LayoutVariablePtr> shared;
    for (const auto& v : *layout.variables) {
      if (v && v->id == *group->sharedVariableId) shared.push_back(v);
    }
    for (const auto& v : shared) delRemoveVariable(v, layout, variableManager);
  }
  layout.removeGroup(groupId);
}

LayoutSelectionDeletion layoutSelectionDeletion(const LayoutSelection& selection, const OperationPage& page) {
  LayoutSelectionDeletion deletion;
  if (selection.hasGroup() && !selection.singleSelectedInGroupId) {
    deletion.wholeGroupId = selection.selectedGroupId;
    return deletion;
  }
  deletion.componentIds = componentIdsForCopy(selection, page);
  return deletion;
}

bool deleteLayoutSelection(const LayoutSelectionDeletion& deletion, LayoutModel& layout, OperationPage& page,
                           VariableManager* variableManager) {
  if (deletion.wholeGroupId) {
    if (!layout.getGroupById(*deletion.wholeGroupId)) return false;
    deleteLayoutGroup(*deletion.wholeGroupId, layout, page, variableManager);
    return true;
  }
  for (const QString& id : deletion.componentIds) deleteLayoutComponent(id, layout, page, variableManager);
  return !deletion.componentIds.isEmpty();
}

bool LayoutComponentTrim::componentsShareRow(const UIComponent& a, const UIComponent& b) {
  const double centreA = a.y + a.height / 2.0;
  const double centreB = b.y + b.height / 2.0;
  return std::abs(centreA - centreB) <= (a.height + b.height) / 4.0;
}

QList<QList<ComponentPtr>> LayoutComponentTrim::clusterIntoRows(const QList<ComponentPtr>& components) {
  QList<QList<ComponentPtr>> rows;
  QList<ComponentPtr> sorted;
  for (const auto& c : components) {
    if (c) sorted.push_back(c);
  }
  std::stable_sort(sorted.begin(), sorted.end(), [](const ComponentPtr& a, const ComponentPtr& b) {
    if (a->y != b->y) return a->y < b->y;
    return a->x < b->x;
  });
  for (const auto& c : sorted) {
    bool placed = false;
    for (auto& row : rows) {
      const bool shares =
          std::any_of(row.begin(), row.end(), [&](const ComponentPtr& m) { return componentsShareRow(*m, *c); });
      if (shares) {
        row.push_back(c);
        placed = true;
        break;
      }
    }
    if (!placed) rows.push_back({c});
  }
  return rows;
}

QHash<QString, TrimPosition> LayoutComponentTrim::computePositions(const QList<ComponentPtr>& components) {
  QHash<QString, TrimPosition> out;
  QList<ComponentPtr> present;
  for (const auto& c : components) {
    if (c) present.push_back(c);
  }
  if (present.size() < 2) return out;

  auto rowTop = [](const QList<ComponentPtr>& row) {
    double top = std::numeric_limits<double>::infinity();
    for (const auto& c : row) top = std::min(top, c->y);
    return top;
  };
  QList<QList<ComponentPtr>> rows = clusterIntoRows(present);
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const QList<ComponentPtr>& a, const QList<ComponentPtr>& b) { return rowTop(a) < rowTop(b); });

  double left = std::numeric_limits<double>::infinity();
  for (const auto& c : present) left = std::min(left, c->x);
  double top = rowTop(rows.first());
  for (auto& row : rows) {
    std::stable_sort(row.begin(), row.end(), [](const ComponentPtr& a, const ComponentPtr& b) { return a->x < b->x; });
    double rowHeight = row.first()->height;
    double cursor = left;
    for (const auto& c : row) {
      rowHeight = std::max(rowHeight, c->height);
      out.insert(c->id, TrimPosition{cursor, top});
      cursor += c->width;
    }
    top += rowHeight;
  }
  return out;
}

}  // namespace brelo::kx7
