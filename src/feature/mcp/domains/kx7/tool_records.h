#pragma once
// Tool records of the kx7 families built from their data files. A family's
// file (assets "source/json/mcp/kx7_tools_<family>.json") holds
// {"tools": [ ... ]}; each entry has "name", "description" (a text, or a list
// of texts joined without separator), optional "title" and "searchBlurb",
// "readOnlyHint", "destructiveHint", and either "inputSchema" (a constant
// schema, copied as it stands) or "properties" plus optional "required"
// (built with _kx7InputSchema, so "$defs" holds only what the properties
// reach). Files are read once per process.
#include <span>
#include <utility>

#include <QString>

#include "common/json_fwd.h"
#include "feature/mcp/mcp_server.h"

namespace brelo {
class Kx7McpBridge;
}  // namespace brelo

namespace brelo::mcp {

// The parsed file; raises std::runtime_error when it is missing or broken.
const Json& _kx7ToolTexts(const QString& asset);
// The entry of one tool in the file; raises std::runtime_error when absent.
const Json& _kx7ToolEntry(const QString& asset, const QString& name);
// The record of one tool, domain "kx7", experimental false, no search tags.
McpTool _kx7ToolRecord(const QString& asset, const QString& name, McpToolHandler handler);
// Registers a family's tools, each name with the handler that answers it over `bridge`.
using Kx7ToolHandler = QCoro::Task<McpToolResult> (*)(Kx7McpBridge&, Json);
void _registerKx7Tools(McpServer& server, Kx7McpBridge& bridge, const QString& asset,
                       std::span<const std::pair<const char*, Kx7ToolHandler>> tools);

}  // namespace brelo::mcp
