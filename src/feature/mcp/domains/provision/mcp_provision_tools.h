#pragma once
// The "provision" domain: the saved AV bulk provisioning job, a dry-run plan
// or a live run in the background, its abort, and the save to boot.
namespace brelo {
class McpServer;
class McpAppContext;
void registerMcpProvisionTools(McpServer& server, McpAppContext& app);
}  // namespace brelo
