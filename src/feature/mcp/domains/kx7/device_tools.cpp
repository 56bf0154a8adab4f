// kx7_list_devices and kx7_get_device: the device rows every other kx7 tool
// names its device by. Both only read.
#include "common/json.h"
#include "feature/mcp/domains/kx7/helpers.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/domains/kx7/tool_records.h"
#include "feature/mcp/mcp_kx7_bridge.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {
namespace device_tools_detail {

constexpr const char* kDeviceToolsAsset = "source/json/mcp/kx7_tools_devices.json";

QCoro::Task<McpToolResult> listDevices(Kx7McpBridge& bridge, Json) {
  const Json rows = co_await bridge.listDevices();
  co_return McpToolResult::json(rows);
}

QCoro::Task<McpToolResult> getDevice(Kx7McpBridge& bridge, Json args) {
  const QString deviceId = _requireString(args, QStringLiteral("device_id"));
  const Json row = co_await bridge.getDevice(deviceId);
  if (row.is_null()) throw McpToolException(QStringLiteral("Unknown device: ") + deviceId);
  co_return McpToolResult::json(row);
}

}  // namespace device_tools_detail

void _registerDeviceTools(McpServer& server, Kx7McpBridge& bridge) {
  const QString asset = QString::fromLatin1(device_tools_detail::kDeviceToolsAsset);
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_list_devices"),
                                     [&bridge](Json args) { return device_tools_detail::listDevices(bridge, std::move(args)); }));
  server.registerTool(_kx7ToolRecord(asset, QStringLiteral("kx7_get_device"),
                                     [&bridge](Json args) { return device_tools_detail::getDevice(bridge, std::move(args)); }));
}

}  // namespace brelo::mcp
