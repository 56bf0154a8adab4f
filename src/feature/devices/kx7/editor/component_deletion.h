#pragma once
// Removing controls from a layout together with what belongs only to them
// (their variables, in the document and in the live store, and their group
// membership), and the trim arrangement that packs selected controls into
// gap-free rows. Nothing here asks the user or saves.
#include <optional>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "feature/devices/kx7/editor/layout_selection.h"
#include "feature/devices/kx7/models/layout_model.h"

namespace brelo::kx7 {

class VariableManager;

// `variableManager` may be null.
void deleteLayoutComponent(const QString& componentId, LayoutModel& layout, OperationPage& page,
                           VariableManager* variableManager);
// Removes the group's members, their variables, the group's shared variable
// and the group itself. Nothing for an unknown group id.
void deleteLayoutGroup(const QString& groupId, LayoutModel& layout, OperationPage& page,
                       VariableManager* variableManager);

// What deleting the selection removes: a whole selected group (no member
// isolated), which the page confirms first, else the ids that copying takes.
struct LayoutSelectionDeletion {
  std::optional<QString> wholeGroupId;
  QStringList componentIds;
  bool isEmpty() const { return !wholeGroupId && componentIds.isEmpty(); }
};
LayoutSelectionDeletion layoutSelectionDeletion(const LayoutSelection& selection, const OperationPage& page);
// Runs the deletion; false when it removed nothing. Clearing the selection,
// marking dirty and rebuilding are the page's.
bool deleteLayoutSelection(const LayoutSelectionDeletion& deletion, LayoutModel& layout, OperationPage& page,
                           VariableManager* variableManager);

struct TrimPosition {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const TrimPosition&) const = default;
};

class LayoutComponentTrim {
 public:
  // The new top-left corner of every component; empty for fewer than two.
  // Changes no component.
  static QHash<QString, TrimPosition> computePositions(const QList<ComponentPtr>& components);
  static QList<QList<ComponentPtr>> clusterIntoRows(const QList<ComponentPtr>& components);
  // The vertical centres differ by at most a quarter of the two heights together.
  static bool componentsShareRow(const UIComponent& a, const UIComponent& b);
};

}  // namespace brelo::kx7
