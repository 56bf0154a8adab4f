#include "feature/devices/kx7/editor/edit_mode_controller.h"

#include <QPointer>
#include <QTimer>

namespace brelo::kx7 {

bool EditModeController::isGroupMemberSelected(const QString& id) const {
  return m_selectedGroupId && m_selectedGroup && m_selectedGroup->containsComponent(id);
}

bool EditModeController::needsPruneForPage(const QSet<QString>& pageIds) const {
  if (m_selectedGroupId && m_selectedGroup) {
    for (const QString& id : *m_selectedGroup->componentIds) {
      if (!pageIds.contains(id)) return true;
    }
  }
  for (const QString& id : m_selectedIds) {
    if (!pageIds.contains(id)) return true;
  }
  if (m_singleSelectedInGroupId && !pageIds.contains(*m_singleSelectedInGroupId)) return true;
  if (m_selectedRadioComponentId && !pageIds.contains(*m_selectedRadioComponentId)) return true;
  return false;
}

void EditModeController::setEditMode(bool value) {
  if (value == m_isEditMode) return;
  m_isEditMode = value;
  if (!value) clearSelection();
  emit changed();
}

void EditModeController::clearSelection() {
  clearSelectionSilently();
  emit changed();
}

void EditModeController::clearSelectionSilently() {
  m_selectedIds.clear();
  m_selectedSet.clear();
  clearGroupAndRadio();
}

void EditModeController::selectOnlyComponent(const QString& id) {
  setIds({id});
  clearGroupAndRadio();
  emit changed();
}

void EditModeController::selectComponent(const QString& id) {
  addId(id);
  clearGroupAndRadio();
  emit changed();
}

void EditModeController::selectMultiple(const QStringList& ids) {
  for (const QString& id : ids) addId(id);
  emit changed();
}

void EditModeController::toggleSelection(const QString& id) {
  if (isSelected(id)) {
    deselectComponent(id);
  } else {
    selectComponent(id);
  }
}

void EditModeController::deselectComponent(const QString& id) {
  if (m_selectedSet.remove(id)) m_selectedIds.removeAll(id);
  if (m_selectedGroupId && m_selectedGroup) {
    bool anyMember = false;
    for (const QString& remaining : m_selectedIds) {
      if (m_selectedGroup->containsComponent(remaining)) {
        anyMember = true;
        break;
      }
    }
    if (!anyMember) {
      m_selectedGroupId.reset();
      m_selectedGroup.reset();
      m_singleSelectedInGroupId.reset();
    }
  }
  emit changed();
}

void EditModeController::selectGroup(const ButtonGroupPtr& group) {
  if (!group) return;
  m_selectedGroupId = group->id;
  m_selectedGroup = group;
  m_singleSelectedInGroupId.reset();
  setIds(*group->componentIds);
  emit changed();
}

void EditModeController::selectSingleInGroup(const QString& id, const ButtonGroupPtr& group) {
  if (!group) return;
  m_selectedGroupId = group->id;
  m_selectedGroup = group;
  m_singleSelectedInGroupId = id;
  setIds(*group->componentIds);
  emit changed();
}

void EditModeController::clearSingleSelectionInGroup() {
  m_singleSelectedInGroupId.reset();
  emit changed();
}

void EditModeController::selectRadioGroup(const QString& id) {
  m_selectedRadioComponentId = id;
  m_selectedRadioOptionIndex.reset();
  emit changed();
}

void EditModeController::selectSingleOptionInRadio(const QString& id, int index) {
  m_selectedRadioComponentId = id;
  m_selectedRadioOptionIndex = index;
  emit changed();
}

void EditModeController::clearSingleSelectionInRadio() {
  m_selectedRadioOptionIndex.reset();
  emit changed();
}

void EditModeController::pruneSelectionToPageComponents(const QSet<QString>& pageIds) {
  if (m_selectedGroupId && m_selectedGroup) {
    for (const QString& id : *m_selectedGroup->componentIds) {
      if (!pageIds.contains(id)) {
        clearSelection();
        return;
      }
    }
  }
  bool changedAny = false;
  QStringList kept;
  for (const QString& id : m_selectedIds) {
    if (pageIds.contains(id)) {
      kept.append(id);
    } else {
      changedAny = true;
    }
  }
  if (changedAny) setIds(kept);
  if (m_singleSelectedInGroupId && !pageIds.contains(*m_singleSelectedInGroupId)) {
    m_singleSelectedInGroupId.reset();
    changedAny = true;
  }
  if (m_selectedRadioComponentId && !pageIds.contains(*m_selectedRadioComponentId)) {
    m_selectedRadioComponentId.reset();
    m_selectedRadioOptionIndex.reset();
    changedAny = true;
  }
  if (changedAny) emit changed();
}

void EditModeController::schedulePruneStalePageSelectionIfNeeded(const QSet<QString>& pageIds,
                                                                 std::function<bool()> stillValid) {
  if (!needsPruneForPage(pageIds)) return;
  QPointer<EditModeController> self(this);
  QTimer::singleShot(0, this, [self, pageIds, stillValid = std::move(stillValid)]() {
    if (!self) return;
    if (stillValid && !stillValid()) return;
    self->pruneSelectionToPageComponents(pageIds);
  });
}

void EditModeController::addId(const QString& id) {
  if (m_selectedSet.contains(id)) return;
  m_selectedSet.insert(id);
  m_selectedIds.append(id);
}

void EditModeController::setIds(const QStringList& ids) {
  m_selectedIds.clear();
  m_selectedSet.clear();
  for (const QString& id : ids) addId(id);
}

void EditModeController::clearGroupAndRadio() {
  m_selectedGroupId.reset();
  m_selectedGroup.reset();
  m_singleSelectedInGroupId.reset();
  m_selectedRadioComponentId.reset();
  m_selectedRadioOptionIndex.reset();
}

SelectionState SelectionState::fromController(const EditModeController& controller) {
  return SelectionState{controller.selectedComponentIds(), controller.selectedGroupId(),
                        controller.singleSelectedInGroupId()};
}

LayoutSelection layoutSelectionOf(const EditModeController& c) {
  LayoutSelection s;
  s.selectedIds = c.selectedComponentIds();
  s.selectedGroupId = c.selectedGroupId();
  s.selectedGroup = c.selectedGroup();
  s.singleSelectedInGroupId = c.singleSelectedInGroupId();
  s.selectedRadioComponentId = c.selectedRadioComponentId();
  return s;
}

}  // namespace brelo::kx7
