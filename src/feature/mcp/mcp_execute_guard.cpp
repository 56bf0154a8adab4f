#include "feature/mcp/mcp_execute_guard.h"

#include "common/json.h"

namespace brelo {

bool mcpExecuteRequested(const Json& arguments) {
  if (!arguments.is_object()) return false;
  const auto it = arguments.find("execute");
  return it != arguments.end() && it->is_boolean() && it->get<bool>();
}

McpToolResult mcpMutationResult(const Json& body, const QString& domain, bool executed) {
  Json map = Json::object();
  map["domain"] = domain.toStdString();
  map[executed ? "executed" : "dry_run"] = true;
  if (body.is_object())
    for (const auto& [k, v] : body.items()) map[k] = v;
  return McpToolResult::json(map);
}

McpToolResult mcpExecutedResult(const Json& body, const QString& domain) { return mcpMutationResult(body, domain, true); }
McpToolResult mcpDryRunResult(const Json& body, const QString& domain) { return mcpMutationResult(body, domain, false); }

}  // namespace brelo
