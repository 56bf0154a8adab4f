#include "feature/mcp/domains/kx7/register.h"

#include "feature/mcp/domains/kx7/resources.h"
#include "feature/mcp/domains/kx7/tool_families.h"
#include "feature/mcp/mcp_kx7_bridge.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp {

void registerMcpKx7Tools(McpServer& server, Kx7McpBridge& bridge) {
  // The tool families first, then the resources and the prompts.
  _registerDeviceTools(server, bridge);
  _registerLayoutTools(server, bridge);
  _registerCommandTools(server, bridge);
  _registerCollectionTools(server, bridge);
  _registerDeviceCrudTools(server, bridge);
  _registerGroupTools(server, bridge);
  _registerComposeTools(server, bridge);
  _registerDesignTools(server, bridge);
  _registerPresetTools(server, bridge);
  _registerKitTools(server, bridge);

  Kx7ResourceSources sources;
  Kx7McpBridge* held = &bridge;
  sources.listDevices = [held]() -> QCoro::Task<Json> { co_return co_await held->listDevices(); };
  sources.listComponentPresets = [held]() -> QCoro::Task<Json> {
    const std::optional<QString> anyKind;
    co_return co_await held->listComponentPresets(anyKind);
  };
  _registerResources(server, std::move(sources));
  _registerPrompts(server);
}

}  // namespace brelo::mcp
