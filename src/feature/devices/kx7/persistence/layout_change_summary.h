#pragma once
// What changed between two versions of a stored layout, item by item: pages,
// components, variables, commands and macros are matched by their ids, and
// everything else of the document counts as its settings. The modification
// epoch is not a change. Used to tell the user what another writer did to a
// layout they are editing.
#include <QString>

#include "common/json_fwd.h"

namespace brelo::kx7 {

struct LayoutItemChanges {
  int added = 0;
  int removed = 0;
  int renamed = 0;  // pages only
  int changed = 0;
  bool isEmpty() const { return added == 0 && removed == 0 && renamed == 0 && changed == 0; }
};

struct LayoutChangeSummary {
  LayoutItemChanges pages;
  LayoutItemChanges components;
  LayoutItemChanges variables;
  LayoutItemChanges commands;
  LayoutItemChanges macros;
  bool settingsChanged = false;

  bool isEmpty() const;
  // "2 components added, 1 page renamed"; empty when nothing changed.
  QString text() const;
};

// The document of a stored text as the editor reads it, as a map: an empty
// map for an empty text, and a map holding only the text itself when it
// cannot be read, so that any change of an unreadable text still shows.
Json storedLayoutMap(const QString& storedText);

LayoutChangeSummary summarizeLayoutChanges(const Json& before, const Json& after);

}  // namespace brelo::kx7
