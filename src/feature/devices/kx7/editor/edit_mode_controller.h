#pragma once
// The editing state of one layout page: the mirrored edit flag and the page's
// selection (components, a whole button group, its isolated member, a picked
// radio group and option). Memory only; lost with the page.
#include <functional>
#include <optional>

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include "feature/devices/kx7/editor/layout_selection.h"
#include "feature/devices/kx7/models/button_group.h"

namespace brelo::kx7 {

class EditModeController : public QObject {
  Q_OBJECT
 public:
  explicit EditModeController(QObject* parent = nullptr) : QObject(parent) {}

  bool isEditMode() const { return m_isEditMode; }
  const std::optional<QString>& selectedGroupId() const { return m_selectedGroupId; }
  const ButtonGroupPtr& selectedGroup() const { return m_selectedGroup; }
  const std::optional<QString>& singleSelectedInGroupId() const { return m_singleSelectedInGroupId; }
  const std::optional<QString>& selectedRadioComponentId() const { return m_selectedRadioComponentId; }
  const std::optional<int>& selectedRadioOptionIndex() const { return m_selectedRadioOptionIndex; }

  bool isSelected(const QString& id) const { return m_selectedSet.contains(id); }
  bool isGroupMemberSelected(const QString& id) const;
  bool isSingleSelectedInGroup(const QString& id) const { return m_singleSelectedInGroupId == id; }
  // A copy in selection order.
  QStringList selectedComponentIds() const { return m_selectedIds; }
  int selectedCount() const { return static_cast<int>(m_selectedIds.size()); }
  bool needsPruneForPage(const QSet<QString>& pageIds) const;

  void setEditMode(bool value);
  void clearSelection();
  // For callers that notify or rebuild themselves.
  void clearSelectionSilently();
  void selectOnlyComponent(const QString& id);
  void selectComponent(const QString& id);
  void selectMultiple(const QStringList& ids);
  void toggleSelection(const QString& id);
  void deselectComponent(const QString& id);
  void selectGroup(const ButtonGroupPtr& group);
  void selectSingleInGroup(const QString& id, const ButtonGroupPtr& group);
  void clearSingleSelectionInGroup();
  void selectRadioGroup(const QString& id);
  void selectSingleOptionInRadio(const QString& id, int index);
  void clearSingleSelectionInRadio();
  void pruneSelectionToPageComponents(const QSet<QString>& pageIds);
  // Queues the prune after the current event (never inside the build that
  // asks); it runs only when stillValid still answers true then.
  void schedulePruneStalePageSelectionIfNeeded(const QSet<QString>& pageIds, std::function<bool()> stillValid);

 signals:
  void changed();

 private:
  void addId(const QString& id);
  void setIds(const QStringList& ids);
  void clearGroupAndRadio();

  bool m_isEditMode = false;
  QStringList m_selectedIds;
  QSet<QString> m_selectedSet;
  std::optional<QString> m_selectedGroupId;
  ButtonGroupPtr m_selectedGroup;
  std::optional<QString> m_singleSelectedInGroupId;
  std::optional<QString> m_selectedRadioComponentId;
  std::optional<int> m_selectedRadioOptionIndex;
};

// A snapshot of the selection for one gesture step; later changes of the
// controller do not reach it.
// The selection as the clipboard, deletion and the toolbar read it.
LayoutSelection layoutSelectionOf(const EditModeController& controller);

struct SelectionState {
  QStringList selectedIds;
  std::optional<QString> groupId;
  std::optional<QString> singleSelectedInGroupId;

  static SelectionState fromController(const EditModeController& controller);

  bool isSingle() const { return selectedIds.size() == 1 && !groupId; }
  bool isMultiselect() const { return selectedIds.size() > 1 && !groupId; }
  bool hasSelection() const { return !selectedIds.isEmpty() || groupId.has_value(); }
};

}  // namespace brelo::kx7
