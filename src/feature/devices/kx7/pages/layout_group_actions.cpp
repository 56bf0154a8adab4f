#include "feature/devices/kx7/pages/layout_group_actions.h"

#include <algorithm>

#include <QPointer>

#include "feature/devices/kx7/editor/component_deletion.h"
#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/pages/layout_group_operations.h"

namespace brelo::kx7 {

LayoutGroupActions::LayoutGroupActions(LayoutGroupActionHooks hooks, EditModeController& editController,
                                       QObject* parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_edit(editController) {}

bool LayoutGroupActions::ready() const {
  return m_hooks.layout() && m_hooks.currentPage() && (!m_hooks.isShown || m_hooks.isShown());
}

ButtonGroupPtr LayoutGroupActions::groupFor(const QString& groupId) const {
  auto* layout = m_hooks.layout();
  return layout ? layout->getGroupById(groupId) : nullptr;
}

QCoro::Task<void> LayoutGroupActions::confirmAndDeleteComponent(QString componentId) {
  if (!ready()) co_return;
  QPointer<LayoutGroupActions> guard(this);
  const QString title = QString::fromUtf8(group_operation_text::kDeleteComponentTitle);
  const QString message = deleteComponentMessage(componentId);
  const QString action = QString::fromUtf8(group_operation_text::kDelete);
  const bool yes = co_await m_hooks.confirm(title, message, action);
  if (!yes || !guard || !ready()) co_return;
  deleteLayoutComponent(componentId, *m_hooks.layout(), *m_hooks.currentPage(), m_hooks.variableManager);
  if (m_hooks.panelComponentId && m_hooks.panelComponentId() == componentId && m_hooks.setPanelComponent)
    m_hooks.setPanelComponent(std::nullopt);
  m_edit.clearSelectionSilently();
  emit m_edit.changed();
  m_hooks.markLayoutDirty();
  if (m_hooks.rebuildScheduledMacros) m_hooks.rebuildScheduledMacros(false);
}

QCoro::Task<void> LayoutGroupActions::confirmDeleteGroup(QString groupId) {
  if (!ready()) co_return;
  auto group = groupFor(groupId);
  if (!group) co_return;
  QPointer<LayoutGroupActions> guard(this);
  const QString title = QString::fromUtf8(group_operation_text::kDeleteGroupTitle);
  const QString message = deleteGroupMessage(group->name, group->componentIds->size());
  const QString action = QString::fromUtf8(group_operation_text::kDelete);
  const bool yes = co_await m_hooks.confirm(title, message, action);
  if (!yes || !guard || !ready()) co_return;
  deleteGroup(groupId);
}

QCoro::Task<void> LayoutGroupActions::confirmUngroupGroup(QString groupId) {
  if (!ready()) co_return;
  auto group = groupFor(groupId);
  if (!group) co_return;
  QPointer<LayoutGroupActions> guard(this);
  const QString title = QString::fromUtf8(group_operation_text::kUngroupTitle);
  const QString message = ungroupMessage(group->name, group->componentIds->size());
  const QString action = QString::fromUtf8(group_operation_text::kUngroup);
  const bool yes = co_await m_hooks.confirm(title, message, action);
  if (!yes || !guard || !ready()) co_return;
  ungroupGroup(groupId);
}

QCoro::Task<void> LayoutGroupActions::confirmResetGroup(QString groupId) {
  if (!ready()) co_return;
  auto group = groupFor(groupId);
  if (!group) co_return;
  QPointer<LayoutGroupActions> guard(this);
  const QString title = QString::fromUtf8(group_operation_text::kResetGroupTitle);
  const QString message = resetGroupMessage(group->name, group->componentIds->size());
  const QString action = QString::fromUtf8(group_operation_text::kReset);
  const bool yes = co_await m_hooks.confirm(title, message, action);
  if (!yes || !guard || !ready()) co_return;
  resetGroupLayout(groupId);
}

void LayoutGroupActions::deleteGroup(const QString& groupId) {
  auto* layout = m_hooks.layout();
  auto* page = m_hooks.currentPage();
  if (!layout || !page || !layout->getGroupById(groupId)) return;
  deleteLayoutGroup(groupId, *layout, *page, m_hooks.variableManager);
  if (m_hooks.setPanelComponent) m_hooks.setPanelComponent(std::nullopt);
  m_edit.clearSelectionSilently();
  emit m_edit.changed();
  m_hooks.markLayoutDirty();
  if (m_hooks.rebuildScheduledMacros) m_hooks.rebuildScheduledMacros(false);
}

void LayoutGroupActions::ungroupGroup(const QString& groupId) {
  auto* layout = m_hooks.layout();
  if (!layout || !m_hooks.currentPage() || !layout->getGroupById(groupId)) return;
  const bool wasSelected = m_edit.selectedGroupId() == groupId;
  layout->removeGroup(groupId);
  if (wasSelected) {
    if (m_hooks.setPanelComponent) m_hooks.setPanelComponent(std::nullopt);
    m_edit.clearSelectionSilently();
    emit m_edit.changed();
  }
  m_hooks.markLayoutDirty();
}

void LayoutGroupActions::resetGroupLayout(const QString& groupId) {
  auto* layout = m_hooks.layout();
  auto* page = m_hooks.currentPage();
  if (!layout || !page) return;
  auto group = layout->getGroupById(groupId);
  if (!group) return;
  // Members that a reset keeps in place (text, radio groups) still count:
  // only a group with nothing on this page leaves the layout untouched.
  const bool anyOnPage = std::any_of(page->components.cbegin(), page->components.cend(),
                                     [&](const ComponentPtr& c) { return c && group->containsComponent(c->id); });
  if (!anyOnPage) return;
  kx7::resetGroupLayout(*layout, *page, groupId);
  m_hooks.markLayoutDirty();
}

void LayoutGroupActions::groupUpdated(const ButtonGroupPtr& group) {
  auto* layout = m_hooks.layout();
  if (!layout || !group) return;
  replaceGroup(*layout, group);
  if (m_hooks.bumpContent)
    for (const auto& id : *group->componentIds) m_hooks.bumpContent(id);
  if (m_edit.selectedGroupId() == group->id) {
    if (const auto isolated = m_edit.singleSelectedInGroupId())
      m_edit.selectSingleInGroup(*isolated, group);
    else
      m_edit.selectGroup(group);
  }
  m_hooks.markLayoutDirty();
}

}  // namespace brelo::kx7
