#pragma once
// Tools that change state outside a layout act only when asked to; every
// answer says whether it executed or only previewed.
#include <QString>

#include "common/json_fwd.h"
#include "feature/mcp/mcp_server.h"

namespace brelo {

// Only the JSON true counts: "true" or 1 do not.
bool mcpExecuteRequested(const Json& arguments);
McpToolResult mcpMutationResult(const Json& body, const QString& domain, bool executed);
McpToolResult mcpExecutedResult(const Json& body, const QString& domain);
McpToolResult mcpDryRunResult(const Json& body, const QString& domain);

}  // namespace brelo
