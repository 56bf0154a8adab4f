#pragma once
// The kx7 layout domain of the MCP server: its entry point, the input
// schema builder every kx7 tool uses, and the domain's prompts.
#include <QString>
#include <QStringList>

#include "common/json_fwd.h"

namespace brelo {
class McpServer;
class Kx7McpBridge;
}  // namespace brelo

namespace brelo::mcp {

// Registers the whole kx7 domain (tools, then resources, then prompts) on
// the server; the server lists them in that order.
void registerMcpKx7Tools(McpServer& server, Kx7McpBridge& bridge);

// A tool input schema: "$defs" (only the shared definitions the properties
// reach), "type": "object", "properties", "required" (when not empty).
// Every schema holds its own copies.
Json _kx7InputSchema(const Json& properties, const QStringList& required = {});
// The shared definitions the properties need, directly or through other
// definitions, in the order they were first reached.
Json _subsetSchemaDefs(const Json& properties);
// Adds each "#/$defs/<name>" reference of the value to names (each once).
void _collectDefRefs(const Json& value, QStringList& names);
Json _deepCopyJson(const Json& value);
Json _deepCopyJsonMap(const Json& map);
// The shared definitions as loaded (read-only).
const Json& _kx7SchemaDefs();

void _registerPrompts(McpServer& server);
// One user message with the text.
Json _userText(const QString& text);
// "```json", the map with a two-blank indent, "```".
QString _fence(const Json& map);

}  // namespace brelo::mcp
