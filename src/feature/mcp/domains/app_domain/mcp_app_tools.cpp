#include "feature/mcp/domains/app_domain/mcp_app_tools.h"

#include "common/json.h"
#include "feature/mcp/domains/app_domain/app_tool_texts.h"
#include "feature/mcp/mcp_app_context.h"
#include "feature/mcp/mcp_arguments.h"
#include "feature/mcp/mcp_execute_guard.h"
#include "feature/mcp/mcp_server.h"

namespace brelo {

namespace {
const QString kAppDomain = QStringLiteral("app");

Json textOrNull(const std::optional<QString>& v) { return v ? Json(v->toStdString()) : Json(nullptr); }
}  // namespace

void registerMcpAppTools(McpServer& server, McpAppContext& app) {
  McpAppContext* a = &app;
  auto add = [&](const char* name, McpToolHandler handler) {
    server.registerTool(mcpAppDomainTool(kAppDomain, QString::fromLatin1(name), std::move(handler)));
  };

  add("app_list_prefs", [a](Json) -> QCoro::Task<McpToolResult> {
    const Json prefs = co_await a->listPrefs();
    co_return McpToolResult::json(Json{{"prefs", prefs}});
  });
  add("app_get_pref", [a](Json args) -> QCoro::Task<McpToolResult> {
    const QString key = mcpArgText(args, "key");
    const std::optional<QString> value = co_await a->getPref(key);
    co_return McpToolResult::json(Json{{"key", key.toStdString()}, {"value", textOrNull(value)}});
  });
  add("app_set_pref", [a](Json args) -> QCoro::Task<McpToolResult> {
    const QString key = mcpArgText(args, "key");
    const QString value = mcpArgText(args, "value");
    const Json pair{{"key", key.toStdString()}, {"value", value.toStdString()}};
    if (!mcpExecuteRequested(args)) co_return mcpDryRunResult(Json{{"would_set", pair}}, kAppDomain);
    co_await a->setPref(key, value);
    co_return mcpExecutedResult(pair, kAppDomain);
  });
  add("app_get_single_device_mode", [a](Json) -> QCoro::Task<McpToolResult> {
    const Json mode = co_await a->getSingleDeviceMode();
    co_return McpToolResult::json(mode);
  });
  add("app_set_single_device_mode", [a](Json args) -> QCoro::Task<McpToolResult> {
    const bool enabled = mcpArgTrue(args, "enabled");
    // A text (the empty one clears the default) or an integer (3.0 names
    // device 3); anything else names no device and is refused.
    const std::optional<QString> deviceId =
        mcpDeviceIdArgChecked(args, QStringLiteral("app_set_single_device_mode"), /*emptyAllowed=*/true);
    const Json body{{"enabled", enabled}, {"device_id", textOrNull(deviceId)}};
    if (!mcpExecuteRequested(args)) co_return mcpDryRunResult(Json{{"would_set", body}}, kAppDomain);
    co_await a->setSingleDeviceMode(deviceId, enabled);
    co_return mcpExecutedResult(body, kAppDomain);
  });
  add("app_settings_lock_status", [a](Json) -> QCoro::Task<McpToolResult> {
    const Json status = co_await a->settingsLockStatus();
    co_return McpToolResult::json(status);
  });
  add("app_verify_settings_lock", [a](Json args) -> QCoro::Task<McpToolResult> {
    const QString password = mcpArgText(args, "password");
    const bool ok = co_await a->verifySettingsLock(password);
    co_return McpToolResult::json(Json{{"ok", ok}});
  });
  add("app_export_raw_config", [a](Json) -> QCoro::Task<McpToolResult> {
    const QString raw = co_await a->exportRawConfigJson();
    co_return McpToolResult::text(raw);
  });
}

}  // namespace brelo
