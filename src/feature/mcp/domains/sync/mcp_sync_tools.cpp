#include "feature/mcp/domains/sync/mcp_sync_tools.h"

#include "common/json.h"
#include "feature/mcp/domains/app_domain/app_tool_texts.h"
#include "feature/mcp/mcp_app_context.h"
#include "feature/mcp/mcp_arguments.h"
#include "feature/mcp/mcp_execute_guard.h"
#include "feature/mcp/mcp_server.h"

namespace brelo {

namespace {
const QString kSyncDomain = QStringLiteral("sync");
constexpr int kDefaultSyncPort = 8081;
constexpr const char* kReplaceAllNeedsConfirm = "replace_all requires confirm:true (destructive wipe on peer)";
constexpr const char* kSendNeedsConfirm = "sync_send requires confirm:true (sends every device record, passwords included, to the peer)";

}  // namespace

void registerMcpSyncTools(McpServer& server, McpAppContext& app) {
  McpAppContext* a = &app;
  auto add = [&](const char* name, McpToolHandler handler) {
    server.registerTool(mcpAppDomainTool(kSyncDomain, QString::fromLatin1(name), std::move(handler)));
  };

  add("sync_scan", [a](Json args) -> QCoro::Task<McpToolResult> {
    // A listen time that is no integer is left out, as the subnet scan's.
    const std::optional<int> listen = mcpClampedIntegerArg(args, "timeout_ms", QStringLiteral("sync_scan"),
                                                           kMcpMinTimeoutMs, kMcpMaxTimeoutMs, kMcpIntegerElseDefault);
    const Json found = co_await a->syncScanRecipients(listen);
    co_return McpToolResult::json(Json{{"recipients", found}});
  });
  add("sync_send", [a](Json args) -> QCoro::Task<McpToolResult> {
    const QString host = mcpArgText(args, "host");
    // A port given as text is read by its number ("9090"), and one that holds
    // none goes to the receivers' own port; a fraction or a number outside
    // 1..65535 is refused: the records would go to another port.
    constexpr McpIntegerRule kTextPort{McpIntegerRule::Fraction::Refused, McpIntegerRule::Text::ItsNumber};
    const int port = mcpPortArg(args, "port", QStringLiteral("sync_send"), kTextPort).value_or(kDefaultSyncPort);
    const bool replaceAll = mcpArgTrue(args, "replace_all");
    if (!mcpExecuteRequested(args)) {
      const Json summary = co_await a->syncSendSummary(host, port, replaceAll);
      co_return mcpDryRunResult(summary, kSyncDomain);
    }
    // Every live send hands the peer the stored records, so each one is confirmed.
    if (!mcpArgTrue(args, "confirm"))
      throw McpToolException(QString::fromLatin1(replaceAll ? kReplaceAllNeedsConfirm : kSendNeedsConfirm));
    const Json sent = co_await a->syncSend(host, port, replaceAll);
    co_return mcpExecutedResult(sent, kSyncDomain);
  });
  add("sync_receive_status", [a](Json) -> QCoro::Task<McpToolResult> {
    const Json status = co_await a->syncReceiveStatus();
    co_return McpToolResult::json(status);
  });
  add("sync_receive_start", [a](Json args) -> QCoro::Task<McpToolResult> {
    const std::optional<int> port = mcpPortArg(args, "port", QStringLiteral("sync_receive_start"));
    const bool allow = mcpArgTrue(args, "allow_replace_all");
    if (!mcpExecuteRequested(args))
      co_return mcpDryRunResult(
          Json{{"would_start", true}, {"port", port.value_or(kDefaultSyncPort)}, {"allow_replace_all", allow}}, kSyncDomain);
    const Json started = co_await a->syncReceiveStart(allow, port);
    co_return mcpExecutedResult(started, kSyncDomain);
  });
  add("sync_receive_stop", [a](Json args) -> QCoro::Task<McpToolResult> {
    if (!mcpExecuteRequested(args)) co_return mcpDryRunResult(Json{{"would_stop", true}}, kSyncDomain);
    co_await a->syncReceiveStop();
    co_return mcpExecutedResult(Json{{"stopped", true}}, kSyncDomain);
  });
}

}  // namespace brelo
