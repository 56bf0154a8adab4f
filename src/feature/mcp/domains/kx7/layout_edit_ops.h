#pragma once
// Edits of existing components on a decoded layout map, shared by the
// update, removal and review-fix tools: patching one component, taking
// components out together with everything that only existed for them, and
// turning design-review findings into such edits. Everything works in place
// on the working copy; nothing here reads or writes the store.
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo::kx7 {
class DesignReviewObservation;
}

namespace brelo::mcp {

// --- patches ---

// Applies the patch's members in order: "customValueMappings" and "style"
// merge one level into the component's object of that name (null removes
// it), any other member replaces the old value whole (null removes it).
// Raises McpToolException "Component patch ..." for a "customValueMappings"
// or "style" that is neither an object nor null; earlier members stay applied.
void _applyComponentPatch(Json& component, const Json& patch);
// Puts newComponent in the place of the first object of the page's
// "components" whose "id" is componentId; nothing when there is none.
void _replaceComponent(Json& page, const QString& componentId, const Json& newComponent);

// --- removal ---

struct RemovalTarget {
  QString componentId;
  QString pageId;
};

struct RemovalResolution {
  QStringList missing;                 // requested ids that name no component, in request order
  std::vector<RemovalTarget> targets;  // in request order, duplicates and empty ids left out
};

// With a page id (non-empty) only that page is searched, else the first page
// holding the id. A page id that is not text raises std::runtime_error.
RemovalResolution _resolveComponentsForRemoval(Json& layout, const QStringList& componentIds,
                                               const std::optional<QString>& pageId);

// Removes the targets' components, their group memberships (re-baking every
// group that lost a member), groups left empty and the variables made for
// them that nothing references. Answers the report: "removed",
// "leftComponentIds", "removedVariableIds", "removedEmptyGroupIds" (when
// any), "danglingReferences" and "note" (when anything dangles).
Json _purgeResolvedComponents(Json& layout, const std::vector<RemovalTarget>& targets);
// Drops the button groups whose "componentIds" is an empty list; answers
// their ids, sorted.
QStringList _dropEmptyButtonGroups(Json& layout);
// Drops the variables whose "componentId" is the component and that nothing
// references; answers their ids in list order.
QStringList _dropUnreferencedComponentVariables(Json& layout, const QString& componentId);

// --- review fixes ---

// The fix plan for one finding ({"action", "rule", ...}), or none when the
// finding has no safe automatic fix.
std::optional<Json> _planReviewFix(const kx7::DesignReviewObservation& observation);
// Carries out one plan on the layout; a plan whose page, component or group
// is gone does nothing.
void _executeReviewFix(Json& layout, const Json& plan);

}  // namespace brelo::mcp
