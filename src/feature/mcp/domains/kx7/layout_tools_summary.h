#pragma once
// The read views of a layout map behind kx7_get_layout, kx7_list_pages and
// kx7_get_layout_metrics. They take the decoded layout as it is: a missing
// key reads as null, a list key holding anything else as an empty list, and
// entries that are not objects are passed over (they still count in the
// plain list lengths). A geometry or canvas value of the wrong kind raises
// std::runtime_error, which the server reports as the tool's own failure.
#include <optional>

#include <QString>

#include "common/json_fwd.h"

namespace brelo::mcp {

inline constexpr double kMetricsDefaultCanvasWidth = 1920;
inline constexpr double kMetricsDefaultCanvasHeight = 1080;

// The concise answer of kx7_get_layout; a page id keeps only that page and
// leaves out the command, variable and group id lists.
Json _layoutConciseSummary(const Json& layout, bool bootstrap, bool hasLayout, const std::optional<QString>& pageId);
// One listing entry per object page (kx7_list_pages).
Json _layoutPageListing(const Json& layout);
// One metrics entry per object page; a non-null pageId keeps the pages whose
// stored "id" equals it (a value of another kind never matches).
Json _layoutMetricsEntries(const Json& layout, const Json& pageId);

}  // namespace brelo::mcp
