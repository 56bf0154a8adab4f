#pragma once
// JSON-RPC 2.0 envelopes and the parsing of request bodies.
#include <optional>
#include <string_view>
#include <vector>

#include <QString>

#include "common/json_fwd.h"

namespace brelo {

namespace mcp_rpc {
inline constexpr const char* kVersion = "2.0";
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
// Deeper bodies are refused as unparsable: echoing or encoding them would
// recurse once per level.
constexpr int kMaxNestingDepth = 256;
}  // namespace mcp_rpc

struct McpParsedPayload {
  std::vector<Json> requests;
  bool batch = false;
};

// None for an empty body, bad JSON, a value that is neither an object nor a
// non-empty array of objects, or nesting past kMaxNestingDepth.
std::optional<McpParsedPayload> parsePayload(std::string_view body);
// An error envelope for a malformed request (an id that is neither text nor
// number, a "jsonrpc" other than "2.0", no method), else none.
std::optional<Json> validateRequest(const Json& request);
// A response (a result or an error, no method): what a client sends back to
// a server's request.
bool isJsonRpcResponse(const Json& message);
// A notification: a method and no id (a null id is still an id).
bool isJsonRpcNotification(const Json& message);
Json jsonRpcResult(const Json& id, Json result);
Json jsonRpcError(const Json& id, int code, const QString& message);

}  // namespace brelo
