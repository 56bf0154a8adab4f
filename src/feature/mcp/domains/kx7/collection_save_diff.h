#pragma once
// What a whole-layout save would change, computed from the stored layout and
// the incoming document alone: components, variables and commands gained and
// lost, bindings that silently disappear, and commands a layout kit owns.
#include <vector>

#include <QHash>
#include <QString>

#include "common/json_fwd.h"

namespace brelo::mcp {

// Entries by non-empty text "id": a repeated id keeps its first position and
// takes the later entry's content. Pointers refer into the indexed layout.
struct LayoutIdIndex {
  std::vector<QString> order;
  QHash<QString, const Json*> byId;
  bool contains(const QString& id) const { return byId.contains(id); }
};

// Every object in "components" of every object page.
LayoutIdIndex _indexComponentsById(const Json& layout);
LayoutIdIndex _indexVariablesMap(const Json& layout);
LayoutIdIndex _indexCommandsById(const Json& layout);

// Stored commands stamped with a "layoutKitId" that the incoming layout no
// longer holds, as {"id", "name", "layoutKitId", "layoutKitTemplateId"?},
// sorted by id.
Json _droppedKitCommands(const Json& current, const Json& incoming);

// The save diff: "counts", then the added / removed / lost lists.
Json _layoutSaveDiff(const Json& current, const Json& incoming);

}  // namespace brelo::mcp
