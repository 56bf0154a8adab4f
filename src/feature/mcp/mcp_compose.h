#pragma once
// Assembles the application's MCP server: every tool domain, the meta
// tools and the shared resources.
#include <vector>

#include <QString>

#include "feature/mcp/mcp_domain_module.h"

namespace brelo {

class McpServer;
class McpAppContext;
class AppMcpAppContext;
class AppKx7McpBridge;

// The seven tool domains in registration order (a new list on every call).
std::vector<McpDomainModule> mcpDomainModules();
QString mcpServerInstructions();

// A new server, owned by the caller (mcp_starter_io::start takes it over).
McpServer* buildMcpBreloServer(McpAppContext& app, AppKx7McpBridge& kx7);
McpServer* buildMcpBreloServer(AppMcpAppContext& app, AppKx7McpBridge& kx7);
// A new server over the application's context and its one control-panel bridge
// (start-up and the settings page start their listeners with it).
McpServer* buildAppMcpServer();

}  // namespace brelo
