#include "feature/mcp/domains/scan/mcp_scan_tools.h"

#include "common/json.h"
#include "feature/mcp/domains/app_domain/app_tool_texts.h"
#include "feature/mcp/mcp_app_context.h"
#include "feature/mcp/mcp_arguments.h"
#include "feature/mcp/mcp_execute_guard.h"
#include "feature/mcp/mcp_server.h"

namespace brelo {

namespace {
const QString kScanDomain = QStringLiteral("scan");
}  // namespace

void registerMcpScanTools(McpServer& server, McpAppContext& app) {
  McpAppContext* a = &app;
  auto add = [&](const char* name, McpToolHandler handler) {
    server.registerTool(mcpAppDomainTool(kScanDomain, QString::fromLatin1(name), std::move(handler)));
  };

  add("scan_subnet", [a](Json args) -> QCoro::Task<McpToolResult> {
    const QString range = mcpArgText(args, "cidr_or_base");
    // A time-out that is no integer (a fraction, a text) is left out: the
    // scan then runs its own, and the answer says which.
    const std::optional<int> timeout = mcpClampedIntegerArg(args, "timeout_ms", QStringLiteral("scan_subnet"),
                                                            kMcpMinTimeoutMs, kMcpMaxTimeoutMs, kMcpIntegerElseDefault);
    auto scan = a->scanSubnet(range, timeout);
    const Json body = co_await std::move(scan);
    co_return McpToolResult::json(body);
  });
  add("scan_import_devices", [a](Json args) -> QCoro::Task<McpToolResult> {
    Json hosts = Json::array();
    if (args.is_object()) {
      const auto it = args.find("hosts");
      if (it != args.end() && it->is_array())
        for (const Json& h : *it)
          if (h.is_object()) hosts.push_back(h);
    }
    const bool execute = mcpExecuteRequested(args);
    auto import = a->scanImportDevices(execute, std::move(hosts));
    const Json body = co_await std::move(import);
    co_return mcpMutationResult(body, kScanDomain, execute);
  });
}

}  // namespace brelo
