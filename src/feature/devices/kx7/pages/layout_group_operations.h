#pragma once
// What the layout page does for the property panel beyond one component's
// fields: the values it hands the panel, group write-back and reset, command
// write-back and the confirmation texts. Plain functions over the layout
// records, so the page only asks and redraws.
#include <optional>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

namespace group_operation_text {
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kDelete = "Delete";
inline constexpr const char* kUngroup = "Ungroup";
inline constexpr const char* kReset = "Reset";
inline constexpr const char* kDeleteComponentTitle = "Delete component?";
inline constexpr const char* kDeleteGroupTitle = "Delete group?";
inline constexpr const char* kUngroupTitle = "Ungroup?";
inline constexpr const char* kResetGroupTitle = "Reset group layout?";
inline constexpr const char* kPropertiesTitle = "Properties";
inline constexpr const char* kGroupPropertiesTitle = "Group Properties";
}  // namespace group_operation_text

QString deleteComponentMessage(const QString& componentId);
QString deleteGroupMessage(const QString& groupName, qsizetype memberCount);
QString ungroupMessage(const QString& groupName, qsizetype memberCount);
QString resetGroupMessage(const QString& groupName, qsizetype memberCount);

// The editor selection as the panel's values are computed from it.
struct PanelSelection {
  QStringList selectedIds;  // in selection order
  std::optional<QString> selectedGroupId;
  std::optional<QString> isolatedMemberId;
};

struct PropertyPanelValues {
  ComponentPtr component;               // or none
  QList<ComponentPtr> selectedComponents;
  qsizetype selectionCount = 0;
  ButtonGroupPtr group;                 // or none
  QString sidebarTitle;
};

// Ids not on `page` count as none; a group with a member elsewhere is not
// offered, since the panel can only edit what this page shows.
PropertyPanelValues computePropertyPanelValues(const LayoutModel& layout, const OperationPage& page,
                                               const PanelSelection& selection);

// Puts `group` in place of the stored group with its id. False (nothing
// stored) when the layout holds no such group.
bool replaceGroup(LayoutModel& layout, const ButtonGroupPtr& group);

// Writes a saved command over the first one with its id, or appends it when
// none has it (it may have been removed while the editor was open). Returns
// the index it now has.
qsizetype applyCommandUpdate(LayoutModel& layout, QHash<QString, LayoutCommandPtr>& commandsMap,
                             const LayoutCommandPtr& command);

struct ComponentGeometryChanges {
  std::optional<double> x = std::nullopt;
  std::optional<double> y = std::nullopt;
  std::optional<double> width = std::nullopt;
  std::optional<double> height = std::nullopt;
  std::optional<qint64> zIndex = std::nullopt;
  // Text and radio groups are copied too (the property panel moves and
  // stacks them); without it they come back unchanged, as a group reset
  // leaves them.
  bool everyType = false;
};

// A component of the same type and id with the given geometry and every other
// field copied. Placeholders always come back unchanged; text and radio
// groups unless `everyType` is set.
ComponentPtr createComponentCopyWith(const ComponentPtr& component, const ComponentGeometryChanges& changes);

// Gap between members when a group without recorded layouts is laid out anew.
inline constexpr double kGroupResetGap = 10.0;

// Moves the group's members on `page` back to their recorded layouts (or lays
// them out from the origin when none were recorded). Returns the ids of the
// page components that were replaced; empty when nothing changed.
QStringList resetGroupLayout(const LayoutModel& layout, OperationPage& page, const QString& groupId);

// "control" for one, "controls" otherwise (the confirmation texts).
QString controlNoun(qsizetype count);

}  // namespace brelo::kx7
