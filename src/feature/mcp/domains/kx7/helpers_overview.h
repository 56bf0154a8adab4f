#pragma once
// The text description of a layout that AI clients read in place of the
// screen: one line per component, a coarse character map per page, the label
// a control shows, and the repair report of a broken control.
#include <functional>
#include <optional>

#include <QString>

#include "common/json_fwd.h"

namespace brelo::mcp {

// The value the running layout holds for a variable id (the bridge's
// liveVariableValue); none when the layout is not running or has no such value.
using LiveVariableValue = std::function<std::optional<Json>(const QString& variableId)>;

inline constexpr int kOverviewAsciiRows = 20;
inline constexpr int kOverviewAsciiColumns = 40;
inline constexpr const char* kOverviewAsciiLegend =
    "First letter of type (T=text, B=button, …); .=empty; !=clipped";

// {"pages": [page overview, ...]}; a page id limits it to that page.
Json _layoutOverviewBundle(Json& layout, const LiveVariableValue& live, const std::optional<QString>& pageId);
Json _layoutOverviewForPage(Json& layout, const Json& page, const LiveVariableValue& live);

// variableValue: the bound variable's value, or nullptr for none.
QString _resolvedComponentDisplayLabel(const Json& component, const Json* variableValue = nullptr);

inline constexpr const char* kBrokenExistingPlaceholder = "existingPlaceholder";
inline constexpr const char* kBrokenWouldBecomeBroken = "wouldBecomeBroken";

Json _brokenControlReport(const Json& component, const QString& kind, const std::optional<QString>& pageId,
                          const std::optional<QString>& reason = std::nullopt);

}  // namespace brelo::mcp
