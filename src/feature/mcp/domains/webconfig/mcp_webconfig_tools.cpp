#include "feature/mcp/domains/webconfig/mcp_webconfig_tools.h"

#include "common/json.h"
#include "feature/mcp/domains/app_domain/app_tool_texts.h"
#include "feature/mcp/mcp_app_context.h"
#include "feature/mcp/mcp_arguments.h"
#include "feature/mcp/mcp_execute_guard.h"
#include "feature/mcp/mcp_server.h"

namespace brelo {

namespace {
const QString kWebConfigDomain = QStringLiteral("webconfig");
constexpr int kDefaultWebConfigPort = 8080;
}  // namespace

void registerMcpWebConfigTools(McpServer& server, McpAppContext& app) {
  McpAppContext* a = &app;
  auto add = [&](const char* name, McpToolHandler handler) {
    server.registerTool(mcpAppDomainTool(kWebConfigDomain, QString::fromLatin1(name), std::move(handler)));
  };

  add("webconfig_status", [a](Json) -> QCoro::Task<McpToolResult> {
    const Json status = co_await a->webConfigStatus();
    co_return McpToolResult::json(status);
  });
  add("webconfig_start", [a](Json args) -> QCoro::Task<McpToolResult> {
    const std::optional<int> port = mcpPortArg(args, "port", QStringLiteral("webconfig_start"));
    if (!mcpExecuteRequested(args))
      co_return mcpDryRunResult(Json{{"would_start", true}, {"port", port.value_or(kDefaultWebConfigPort)}}, kWebConfigDomain);
    const Json status = co_await a->webConfigStart(port);
    co_return mcpExecutedResult(status, kWebConfigDomain);
  });
  add("webconfig_stop", [a](Json args) -> QCoro::Task<McpToolResult> {
    if (!mcpExecuteRequested(args)) co_return mcpDryRunResult(Json{{"would_stop", true}}, kWebConfigDomain);
    // Another client (the settings page) may keep the server up: say so
    // rather than claim it stopped.
    const Json released = co_await a->webConfigStop();
    const bool stillRunning = released.value("still_running", false);
    co_return mcpExecutedResult(
        Json{{"stopped", !stillRunning}, {"released", released.value("released", true)}, {"still_running", stillRunning}}, kWebConfigDomain);
  });
}

}  // namespace brelo
