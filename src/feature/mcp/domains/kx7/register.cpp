#include "feature/mcp/domains/kx7/register.h"

#include "feature/mcp/mcp_kx7_bridge_app.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

void registerMcpKx7Tools(McpServer& server, AppKx7McpBridge& bridge) {
  // The tool families and the kx7 resources register here, in listing
  // order, ahead of the prompts.
  (void)bridge;
  _registerPrompts(server);
}

}  // namespace brelo::mcp
