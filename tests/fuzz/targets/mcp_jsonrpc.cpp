// The MCP server's JSON-RPC reader: one message or a batch, each checked.
#include "common/json.h"
#include "feature/mcp/mcp_jsonrpc.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(mcp_jsonrpc) {
  const std::optional<brelo::McpParsedPayload> payload =
      brelo::parsePayload(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!payload) return;
  for (const brelo::Json& request : payload->requests) {
    (void)brelo::validateRequest(request);
    (void)brelo::isJsonRpcResponse(request);
    (void)brelo::isJsonRpcNotification(request);
  }
}
