#pragma once
// What applying a kit selection to a layout did to its commands.
#include <QString>
#include <QStringList>

namespace brelo::kx7 {

struct LayoutKitSelectionSyncResult {
  int added = 0;
  int removed = 0;
  // Kit commands the user had edited in the layout, kept as they were.
  int forksKept = 0;
  // "<name> (<template id>)" of each unselected kit command kept because the
  // layout still uses it.
  QStringList keptReferenced{};
  // The name of the kit's command folder in the layout.
  QString folderName;
};

}  // namespace brelo::kx7
