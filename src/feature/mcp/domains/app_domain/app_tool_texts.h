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
// args[key] only when it is a JSON integer (a fraction of zero included: 9090.0
// is 9090) within int range.
std::optional<int> mcpArgInt(const Json& args, const char* key);
// A port argument of `tool`: none when absent, null or not a number (the
// caller reads other types its own way); the integer when it is one within
// int range. Any other number raises McpToolException, so a port never
// becomes another one: a fraction with the integer message, a whole number
// beyond int range saying so.
std::optional<int> mcpArgPort(const Json& args, const char* key, const QString& tool);
// Only the JSON true counts.
bool mcpArgTrue(const Json& args, const char* key);

}  // namespace brelo
