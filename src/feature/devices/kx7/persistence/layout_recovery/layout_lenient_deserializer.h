#pragma once
// The lenient layout reader: turns a decoded layout that the strict reader
// refuses into the most complete document it can, and reports every entry it
// dropped or replaced as a LayoutIssue. It never mends references between
// entries; that is the integrity analyzer's and the recovery fixes' work.
#include <memory>

#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/kx7/models/layout_model.h"
#include "feature/devices/kx7/persistence/layout_recovery/layout_issue.h"

namespace brelo::kx7 {

// Strict reading first; only when it fails, lenient reading with one leading
// parseError issue that says so. `issues` (optional) receives the issues only
// when a model is returned. Raises what layoutModelFromJsonLenient raises.
std::unique_ptr<LayoutModel> deserializeStrictThenLenient(const Json& json, LayoutIssueList* issues = nullptr);

// The lenient reading alone; issues are appended in the order found and stay
// in `issues` also when it raises. Raises LayoutFormatError for an unsupported
// version, a non-empty "pages" list of which no entry loads, and top-level
// fields of the wrong kind.
std::unique_ptr<LayoutModel> layoutModelFromJsonLenient(const Json& json, LayoutIssueList& issues);

// The steps of the lenient reader, exposed for tests.
namespace layout_lenient_detail {

// A type the component factory reads (compared with case).
bool isKnownComponentType(const QString& type);

// Raises when a page field has the wrong kind.
OperationPagePtr operationPageFromJsonLenient(const Json& pageJson, LayoutIssueList& issues);
// Never raises for a map: an unreadable component becomes a placeholder.
ComponentPtr parseComponentLenient(const Json& componentJson, LayoutIssueList& issues, const QString& pageId,
                                   const QString& pageName);
// The value itself when it is a map, else a new empty map.
Json safeCastMap(const Json& value);
// Empty unless the value is a list; otherwise one map per element (an element
// that is not a map becomes an empty map, so the list keeps its length).
Json safeCastList(const Json& value);

}  // namespace layout_lenient_detail
}  // namespace brelo::kx7
