#pragma once
// The "scan" domain: a TCP sweep of one /24 and the import of chosen hosts.
namespace brelo {
class McpServer;
class McpAppContext;
void registerMcpScanTools(McpServer& server, McpAppContext& app);
}  // namespace brelo
