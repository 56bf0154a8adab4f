#include "feature/mcp/domains/kx7/tool_families.h"

namespace brelo::mcp {

void _registerGroupEditTools(McpServer&, Kx7McpBridge&) {}

void _registerGroupTools(McpServer& server, Kx7McpBridge& bridge) {
  _registerGridTools(server, bridge);
  _registerGroupEditTools(server, bridge);
  _registerInspectTools(server, bridge);
  _registerGroupReadExecuteTools(server, bridge);
}

}  // namespace brelo::mcp
