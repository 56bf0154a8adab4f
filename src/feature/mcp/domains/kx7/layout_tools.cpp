#include "feature/mcp/domains/kx7/tool_families.h"

namespace brelo::mcp {

void _registerLayoutReadTools(McpServer&, Kx7McpBridge&) {}

void _registerLayoutTools(McpServer& server, Kx7McpBridge& bridge) {
  _registerLayoutReadTools(server, bridge);
  _registerLayoutReviewTools(server, bridge);
  _registerLayoutFixTools(server, bridge);
  _registerLayoutAddTools(server, bridge);
  _registerLayoutUpdateTools(server, bridge);
  _registerLayoutRemoveTools(server, bridge);
}

}  // namespace brelo::mcp
