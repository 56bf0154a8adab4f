#pragma once
// The "dante" domain: list the Dante controllers, read their routes and
// presets, replace the routes, load or save a preset, and with execute send
// the routes over ARC.
namespace brelo {
class McpServer;
class McpAppContext;
void registerMcpDanteTools(McpServer& server, McpAppContext& app);
}  // namespace brelo
