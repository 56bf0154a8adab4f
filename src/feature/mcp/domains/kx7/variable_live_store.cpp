#include "feature/mcp/domains/kx7/variable_live_store.h"

#include "common/json.h"
#include "feature/mcp/mcp_kx7_bridge.h"

namespace brelo::mcp {

bool _openPageShowsDevice(Kx7McpBridge& bridge, const QString& deviceId) {
  const std::optional<int> open = bridge.openLayoutDeviceId();
  if (!open) return false;
  bool ok = false;
  const qint64 id = deviceId.toLongLong(&ok);
  return ok && id == *open;
}

std::optional<Json> _liveValueForDevice(Kx7McpBridge& bridge, const QString& deviceId, const QString& variableId) {
  if (!_openPageShowsDevice(bridge, deviceId)) return std::nullopt;
  std::optional<Json> value = bridge.liveVariableValue(variableId);
  if (value && value->is_null()) return std::nullopt;
  return value;
}

bool _pushLiveValueForDevice(Kx7McpBridge& bridge, const QString& deviceId, const QString& variableId,
                             const Json& value) {
  if (!_openPageShowsDevice(bridge, deviceId)) return false;
  return bridge.setLiveVariableValue(variableId, value);
}

}  // namespace brelo::mcp
