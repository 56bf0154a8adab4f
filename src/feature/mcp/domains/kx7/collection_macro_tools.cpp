#include "feature/mcp/domains/kx7/tool_families.h"

namespace brelo::mcp {

void _registerMacroFolderTools(McpServer&, Kx7McpBridge&) {}

}  // namespace brelo::mcp
