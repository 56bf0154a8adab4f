#include "feature/mcp/domains/kx7/tool_families.h"

namespace brelo::mcp {

void _registerGridTools(McpServer&, Kx7McpBridge&) {}

}  // namespace brelo::mcp
