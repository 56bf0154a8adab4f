#include "feature/mcp/domains/kx7/tool_families.h"

namespace brelo::mcp {

void _registerVariableTools(McpServer&, Kx7McpBridge&) {}

}  // namespace brelo::mcp
