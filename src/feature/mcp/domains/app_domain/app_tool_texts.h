#pragma once
// The app, sync and web-config tools' descriptions, schemas and hints, read
// once from the shipped asset, and the argument readers they share.
#include <optional>

#include <QString>

#include "common/json_fwd.h"
#include "feature/mcp/mcp_server.h"

namespace brelo {

inline constexpr const char* kMcpAppDomainToolsAsset = "source/json/mcp/app_sync_webconfig_tools.json";

// The domain's tool `name` from the asset, with `handler`; raises
// std::runtime_error when the asset lacks it.
McpTool mcpAppDomainTool(const QString& domain, const QString& name, McpToolHandler handler);

// The text form of args[key]; the empty text when absent.
QString mcpArgText(const Json& args, const char* key);
// Only the JSON true counts.
bool mcpArgTrue(const Json& args, const char* key);

}  // namespace brelo
