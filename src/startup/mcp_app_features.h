#pragma once
// Binds the MCP application context to the features it may not include
// itself: the settings lock, the web configuration server and the home list.
namespace brelo {
struct McpAppEnvironment;
void bindMcpAppFeatures(McpAppEnvironment& env);
}  // namespace brelo
