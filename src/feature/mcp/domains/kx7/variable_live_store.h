#pragma once
// The open layout page's live variable store, as the kx7 tools may use it:
// only for the device that page shows. The store is found by variable id
// alone, so without this check a call about one device would read or move
// another device's live values.
#include <optional>

#include <QString>

#include "common/json_fwd.h"

namespace brelo {
class Kx7McpBridge;
}

namespace brelo::mcp {

// True when a layout page is open and shows the device of that id text.
bool _openPageShowsDevice(Kx7McpBridge& bridge, const QString& deviceId);
// The live value, or none when the open page shows another device (or none).
std::optional<Json> _liveValueForDevice(Kx7McpBridge& bridge, const QString& deviceId, const QString& variableId);
// Pushes the value; false when the open page shows another device or its
// store has no such variable.
bool _pushLiveValueForDevice(Kx7McpBridge& bridge, const QString& deviceId, const QString& variableId,
                             const Json& value);

}  // namespace brelo::mcp
