#pragma once
// Whether a device or product is edited as a kx7 layout, shows a premade
// device page, or is something else.
#include <optional>

#include <QString>

#include "common/json_fwd.h"

namespace brelo {

// "kx-7", "premade" or "other".
QString mcpLayoutMode(const std::optional<QString>& mainActivity, const std::optional<QString>& kxId);
bool mcpIsKx7LayoutSurface(const std::optional<QString>& mainActivity, const std::optional<QString>& kxId);
// A copy of the row with "mainActivity", "layoutMode" and "isKx7LayoutSurface".
Json mcpAttachLayoutSurface(const Json& row, const std::optional<QString>& mainActivity = std::nullopt);

}  // namespace brelo
