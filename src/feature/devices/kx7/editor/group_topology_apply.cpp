#include "feature/devices/kx7/editor/group_topology_apply.h"

#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/editor/row_grid_group_resize.h"
#include "feature/devices/kx7/variables/variable_bindings.h"

namespace brelo::kx7 {

QCoro::Task<void> applyGroupTopologyResizeInEditor(GroupTopologyApplyArgs a) {
  if (!a.group || !a.layoutModel || !a.page) co_return;
  const TopologyIdGenerator newId = a.newId ? a.newId : TopologyIdGenerator(&generateTopologyId);
  std::optional<GroupTopologyResizeResult> result;
  try {
    if (a.rowCellCount)
      result = resizeRowTopology(a.page->components, *a.group, *a.rowCellCount, newId);
    else if (a.gridRows && a.gridColumns)
      result = resizeGridTopology(a.page->components, *a.group, *a.gridColumns, *a.gridRows, newId);
    else
      co_return;
  } catch (const GroupTopologyResizeError&) {
    // Only generated groups of the four cell types reach here; nothing to tell.
    co_return;
  }
  if (!result) {
    if (a.isMounted && a.isMounted() && a.showMessage)
      a.showMessage(QString::fromLatin1(topology_text::kRefused), topology_text::kRefusedMs);
    co_return;
  }
  if (!result->removedComponentIds.isEmpty()) {
    if (!a.confirm) co_return;
    const QString text = QString::fromLatin1(topology_text::kRemoveText).arg(result->removedComponentIds.size());
    auto asked = a.confirm(QString::fromLatin1(topology_text::kRemoveTitle), text,
                           QString::fromLatin1(topology_text::kCancel), QString::fromLatin1(topology_text::kRemove));
    const bool yes = co_await std::move(asked);
    if (!yes) co_return;
    if (a.isMounted && !a.isMounted()) co_return;
  }

  LayoutModel& layout = *a.layoutModel;
  OperationPage& page = *a.page;
  const auto change = [&] {
    for (const QString& id : result->removedComponentIds) {
      auto& vars = *layout.variables;
      for (const auto& v : vars)
        if (v && v->componentId == id) v->dispose();
      vars.erase(std::remove_if(vars.begin(), vars.end(), [&](const LayoutVariablePtr& v) {
                   return v && v->componentId == id;
                 }),
                 vars.end());
      page.components.erase(std::remove_if(page.components.begin(), page.components.end(),
                                           [&](const ComponentPtr& c) { return c && c->id == id; }),
                            page.components.end());
      if (a.editController) a.editController->deselectComponent(id);
    }
    for (const ComponentPtr& cell : result->components) {
      auto it = std::find_if(page.components.begin(), page.components.end(),
                             [&](const ComponentPtr& c) { return c && c->id == cell->id; });
      if (it != page.components.end())
        *it = cell;
      else
        page.components.push_back(cell);
      ensureVariablesForComponent(*cell, page.id, layout);
    }
    auto& groups = *layout.buttonGroups;
    for (auto& g : groups)
      if (g && g->id == result->group->id) {
        g = result->group;
        break;
      }
    layout.invalidateComponentGroupIndex();
    if (a.syncVariableManager) a.syncVariableManager();
  };
  if (a.rebuildPage)
    a.rebuildPage(change);
  else
    change();
  if (a.markLayoutDirty) a.markLayoutDirty();
  if (a.rebuildScheduledMacros && (!result->removedComponentIds.isEmpty() || !result->components.isEmpty()))
    a.rebuildScheduledMacros(false);
}

}  // namespace brelo::kx7
