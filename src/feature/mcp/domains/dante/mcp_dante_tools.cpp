#include "feature/mcp/domains/dante/mcp_dante_tools.h"

#include "common/json.h"
#include "feature/mcp/domains/app_domain/app_tool_texts.h"
#include "feature/mcp/mcp_app_context.h"
#include "feature/mcp/mcp_arguments.h"
#include "feature/mcp/mcp_execute_guard.h"
#include "feature/mcp/mcp_server.h"

namespace brelo {

namespace {

const QString kDanteDomain = QStringLiteral("dante");

// args[key] as text when present; a value of another type is refused.
std::optional<QString> optionalText(const Json& args, const char* key) {
  if (!args.is_object()) return std::nullopt;
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return std::nullopt;
  if (!it->is_string())
    throw McpAppContextException(QStringLiteral("%1 must be a string").arg(QLatin1String(key)), QStringLiteral("bad_args"));
  return jsonString(*it);
}

}  // namespace

void registerMcpDanteTools(McpServer& server, McpAppContext& app) {
  McpAppContext* a = &app;
  auto add = [&](const char* name, McpToolHandler handler) {
    server.registerTool(mcpAppDomainTool(kDanteDomain, QString::fromLatin1(name), std::move(handler)));
  };

  add("dante_list_controllers", [a](Json) -> QCoro::Task<McpToolResult> {
    auto list = a->listDanteControllers();
    const Json controllers = co_await std::move(list);
    co_return McpToolResult::json(Json{{"controllers", controllers}});
  });
  add("dante_get_routes", [a](Json args) -> QCoro::Task<McpToolResult> {
    auto read = a->getDanteRoutes(mcpDeviceIdArg(args));
    const Json body = co_await std::move(read);
    co_return McpToolResult::json(body);
  });
  add("dante_apply_preset", [a](Json args) -> QCoro::Task<McpToolResult> {
    const bool execute = mcpExecuteRequested(args);
    auto apply = a->applyDantePreset(mcpDeviceIdArg(args), execute, mcpArgText(args, "preset_name"));
    const Json body = co_await std::move(apply);
    co_return mcpMutationResult(body, kDanteDomain, execute);
  });
  add("dante_set_routes", [a](Json args) -> QCoro::Task<McpToolResult> {
    const bool execute = mcpExecuteRequested(args);
    std::optional<Json> routes;
    if (args.is_object()) {
      const auto it = args.find("routes");
      if (it != args.end() && it->is_array()) routes = *it;
    }
    const std::optional<QString> sheet = optionalText(args, "sheet_json");
    auto set = a->setDanteRoutes(mcpDeviceIdArg(args), execute, std::move(routes), sheet);
    const Json body = co_await std::move(set);
    co_return mcpMutationResult(body, kDanteDomain, execute);
  });
  add("dante_save_preset", [a](Json args) -> QCoro::Task<McpToolResult> {
    const std::optional<QString> notes = optionalText(args, "notes");
    auto save = a->saveDantePreset(mcpDeviceIdArg(args), notes, mcpArgText(args, "preset_name"));
    const Json body = co_await std::move(save);
    co_return mcpExecutedResult(body, kDanteDomain);
  });
}

}  // namespace brelo
