#pragma once
// The "webconfig" domain: the browser configuration server's MCP client.
namespace brelo {
class McpServer;
class McpAppContext;
void registerMcpWebConfigTools(McpServer& server, McpAppContext& app);
}  // namespace brelo
