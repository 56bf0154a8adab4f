#pragma once
// The "app" domain: preferences, single-device mode, the settings lock and
// the raw configuration export.
namespace brelo {
class McpServer;
class McpAppContext;
void registerMcpAppTools(McpServer& server, McpAppContext& app);
}  // namespace brelo
