#pragma once
// Checks and repairs of a whole layout document before it replaces the
// stored one, and the page-level helpers of the layout and page patches.
// Everything but the broken-control scan is plain JSON work.
#include <optional>

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo {
class Kx7McpBridge;
}

namespace brelo::mcp {

// Whole layouts nested deeper than this are refused before any other check:
// every later step copies, walks and encodes the document.
inline constexpr int kSaveLayoutMaxDepth = 64;
// Issues shown in the structural refusal; the rest are counted.
inline constexpr int kStructuralIssuesShown = 5;

// A designTarget given as an id text, or as an object with an id but not
// both sizes, becomes the catalogue entry; raises "unknown_design_target".
// True when it rewrote the metadata.
bool _normalizeMetadataDesignTarget(Json& layout);

// Gives group members without usable index values their computed ones;
// answers [{"groupId", "count"}] for the groups that changed.
Json _bakeMissingGroupIndexValues(Json& layout);

// The first command (in order) whose "folderId" names no folder, as
// {command id, folder id}; none when every reference resolves.
std::optional<std::pair<QString, QString>> _unknownCommandFolderRef(const Json& layout);

// Every structural fault of the document, in check order.
QStringList _layoutStructuralIssues(const Json& layout);
// "save_layout: layout rejected — " with the first issues.
QString _structuralRefusalMessage(const QStringList& issues);

// Broken-control reports of placeholders and of components the app could
// not read, in page and component order.
QCoro::Task<Json> _scanBrokenControls(Json layout, Kx7McpBridge& bridge);

// Sets both canvas keys on every object page; the number of pages set.
int _syncAllPagesCanvas(Json& layout, const Json& height, const Json& width);
// The ids listed under the key that the set does not hold, sorted, once each.
QStringList _dangling(const Json& layout, const QString& key, const QSet<QString>& referenced);

}  // namespace brelo::mcp
