#include "feature/mcp/domains/kx7/tool_families.h"

namespace brelo::mcp {

void _registerLayoutSaveTools(McpServer&, Kx7McpBridge&) {}

void _registerCollectionTools(McpServer& server, Kx7McpBridge& bridge) {
  _registerLayoutSaveTools(server, bridge);
  _registerLayoutPageTools(server, bridge);
  _registerVariableTools(server, bridge);
  _registerMacroFolderTools(server, bridge);
}

}  // namespace brelo::mcp
