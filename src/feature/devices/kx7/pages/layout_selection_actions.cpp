#include "feature/devices/kx7/pages/layout_selection_actions.h"

#include "feature/devices/kx7/pages/layout_group_operations.h"

#include <exception>

#include "feature/devices/kx7/editor/component_deletion.h"
#include "feature/devices/kx7/editor/edit_mode_controller.h"
#include "feature/devices/kx7/editor/layout_clipboard.h"
#include "feature/devices/kx7/editor/selection_toolbar_logic.h"

namespace brelo::kx7 {

namespace {
}  // namespace

QString deleteGroupConfirmationText(const QString& groupName, qsizetype memberCount) {
  return QStringLiteral("Delete group \"%1\" and its %2 %3? Commands in the library are kept.")
      .arg(groupName, QString::number(memberCount), controlNoun(memberCount));
}

QString deleteControlsConfirmationTitle(qsizetype count) { return QStringLiteral("Delete %1?").arg(controlNoun(count)); }

QString deleteControlsConfirmationText(qsizetype count) {
  if (count == 1) return QStringLiteral("Delete the selected control? Associated variables will be removed.");
  return QStringLiteral("Delete %1 selected controls? Associated variables will be removed.").arg(count);
}

LayoutSelectionActions::LayoutSelectionActions(LayoutSelectionActionHooks hooks, QObject* parent)
    : QObject(parent), m_hooks(std::move(hooks)) {}

void LayoutSelectionActions::setPanel(const std::optional<QString>& id) const {
  if (m_hooks.setPanelComponent) m_hooks.setPanelComponent(id);
}

void LayoutSelectionActions::markDirty() const {
  if (m_hooks.markLayoutDirty) m_hooks.markLayoutDirty();
}

void LayoutSelectionActions::copyLayoutSelection() {
  const auto page = m_hooks.currentPage ? m_hooks.currentPage() : nullptr;
  if (!page || !m_hooks.layout || !m_hooks.editController) return;
  const qsizetype count =
      kx7::copyLayoutSelection(layoutSelectionOf(*m_hooks.editController), *m_hooks.layout, *page);
  if (count == 0) return;
  if (shown() && m_hooks.feedback) m_hooks.feedback->show(LayoutSelectionFlash::copy, count);
}

void LayoutSelectionActions::pasteLayoutSelection() {
  if (!LayoutClipboard::hasPayload()) return;
  const auto page = m_hooks.currentPage ? m_hooks.currentPage() : nullptr;
  if (!page || !m_hooks.layout || !m_hooks.editController) return;
  VariableManager* store = m_hooks.variableManager ? m_hooks.variableManager() : nullptr;
  LayoutPasteOutcome outcome;
  try {
    outcome = kx7::pasteLayoutSelection(*m_hooks.layout, *page, store);
  } catch (const std::exception&) {
    // A payload the readers refuse inserts nothing; the page stays as it was.
    return;
  }
  if (outcome.result.isEmpty()) return;

  EditModeController& selection = *m_hooks.editController;
  selection.clearSelection();
  if (outcome.groupToSelect) {
    selection.selectGroup(outcome.groupToSelect);
    setPanel(std::nullopt);
  } else {
    selection.selectMultiple(outcome.idsToSelect);
    setPanel(outcome.focusId);
  }
  markDirty();
  if (shown() && m_hooks.feedback)
    m_hooks.feedback->show(LayoutSelectionFlash::paste, outcome.result.components.size());
}

void LayoutSelectionActions::clearLayoutSelection() {
  if (!m_hooks.editController) return;
  if (!clearLayoutSelectionAndClipboard(layoutSelectionOf(*m_hooks.editController))) return;
  setPanel(std::nullopt);
  m_hooks.editController->clearSelection();
}

QCoro::Task<void> LayoutSelectionActions::deleteLayoutSelection() {
  const auto page = m_hooks.currentPage ? m_hooks.currentPage() : nullptr;
  if (!page || !m_hooks.layout || !m_hooks.editController || !shown()) co_return;
  const LayoutSelection selection = layoutSelectionOf(*m_hooks.editController);
  QPointer<LayoutSelectionActions> guard(this);

  if (selection.hasGroup() && !selection.singleSelectedInGroupId) {
    const ButtonGroupPtr group = selection.selectedGroup;
    const QString groupId = *selection.selectedGroupId;
    const qsizetype members = group->componentIds ? group->componentIds->size() : 0;
    bool yes = false;
    if (m_hooks.confirmDelete) {
      const QString title = QLatin1String(selection_action_texts::kDeleteGroupTitle);
      const QString text = deleteGroupConfirmationText(group->name, members);
      yes = co_await m_hooks.confirmDelete(title, text);
    }
    if (!guard || !yes || !shown()) co_return;
    if (m_hooks.deleteGroup) m_hooks.deleteGroup(groupId);
    co_return;
  }

  const QStringList ids = componentIdsForCopy(selection, *page);
  if (ids.isEmpty()) co_return;
  bool yes = false;
  if (m_hooks.confirmDelete) {
    const QString title = deleteControlsConfirmationTitle(ids.size());
    const QString text = deleteControlsConfirmationText(ids.size());
    yes = co_await m_hooks.confirmDelete(title, text);
  }
  if (!guard || !yes || !shown()) co_return;

  VariableManager* store = m_hooks.variableManager ? m_hooks.variableManager() : nullptr;
  const std::optional<QString> panel = m_hooks.panelComponentId ? m_hooks.panelComponentId() : std::nullopt;
  for (const QString& id : ids) deleteLayoutComponent(id, *m_hooks.layout, *page, store);
  if (panel && ids.contains(*panel)) setPanel(std::nullopt);
  if (m_hooks.editController) {
    m_hooks.editController->clearSelectionSilently();
    Q_EMIT m_hooks.editController->changed();
  }
  markDirty();
  if (m_hooks.rebuildScheduledMacros) m_hooks.rebuildScheduledMacros(false);
}

}  // namespace brelo::kx7
