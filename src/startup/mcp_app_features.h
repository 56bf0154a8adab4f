#pragma once
// Binds the MCP application context to the features it may not include
// itself: the settings lock, the web configuration server and the home list.
namespace brelo {
struct McpAppEnvironment;
namespace avbp {
class ProvisionToolOperations;
}
void bindMcpAppFeatures(McpAppEnvironment& env);
// The provision tools' members over `ops` (the application's own, or a test's).
void bindMcpProvisionOperations(McpAppEnvironment& env, avbp::ProvisionToolOperations& ops);
}  // namespace brelo
