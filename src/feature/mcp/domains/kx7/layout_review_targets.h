#pragma once
// Which design target a layout is reviewed or scaled against: the one its
// metadata names, else the catalogue target nearest to its root canvas.
#include <utility>

#include <QString>

#include "common/json_fwd.h"
#include "feature/devices/kx7/design/design_targets.h"

namespace brelo::mcp {

// The target "metadata"."designTarget" names (an id text or an object with
// a text "id"), or nullptr when it names none the catalogue knows.
const kx7::DesignTarget* _getMetadataTarget(const Json& layout);
// The metadata target, else the one nearest to the root canvas.
const kx7::DesignTarget* _inferDesignTarget(const Json& layout);
// The root canvas (1920 × 1080 where absent). A size that is present but not
// a number raises std::runtime_error: the layout writer never stores one.
std::pair<double, double> _layoutCanvasForTarget(const Json& layout);
// {"id", "label", "dimensions", "source"}.
Json _designTargetSummary(const kx7::DesignTarget& target, const QString& source);
// McpToolException with the code "unknown_design_target" and the id in the details.
[[noreturn]] void _throwUnknownDesignTarget(const QString& message, const QString& targetId);

}  // namespace brelo::mcp
