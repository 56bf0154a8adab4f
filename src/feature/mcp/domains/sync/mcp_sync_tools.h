#pragma once
// The "sync" domain: LAN peer scan, send and the MCP-owned receiver.
namespace brelo {
class McpServer;
class McpAppContext;
void registerMcpSyncTools(McpServer& server, McpAppContext& app);
}  // namespace brelo
