#include "feature/mcp/mcp_jsonrpc.h"

#include "common/json.h"

namespace brelo {

namespace {

// Depth of brackets outside strings; stops counting once past the cap.
bool nestingWithin(std::string_view text, int cap) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > cap) return false;
    } else if (c == ']' || c == '}') --depth;
  }
  return true;
}

}  // namespace

std::optional<McpParsedPayload> parsePayload(std::string_view body) {
  const auto first = body.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return std::nullopt;
  const auto last = body.find_last_not_of(" \t\r\n\f\v");
  body = body.substr(first, last - first + 1);
  if (!nestingWithin(body, mcp_rpc::kMaxNestingDepth)) return std::nullopt;
  Json value = Json::parse(body, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  McpParsedPayload out;
  if (value.is_object()) {
    out.requests.push_back(std::move(value));
    return out;
  }
  if (!value.is_array() || value.empty()) return std::nullopt;
  for (auto& item : value) {
    if (!item.is_object()) return std::nullopt;
    out.requests.push_back(std::move(item));
  }
  out.batch = true;
  return out;
}

std::optional<Json> validateRequest(const Json& request) {
  const auto id = request.find("id");
  if (id != request.end() && !id->is_null() && !id->is_string() && !id->is_number())
    return jsonRpcError(*id, mcp_rpc::kInvalidRequest, QStringLiteral("Invalid Request: id must be a string or number"));
  const Json replyId = id != request.end() ? *id : Json(nullptr);
  // JSON-RPC 2.0 requires the member; a peer without it speaks another protocol.
  const auto version = request.find("jsonrpc");
  if (version == request.end() || !version->is_string() || version->get_ref<const std::string&>() != mcp_rpc::kVersion)
    return jsonRpcError(replyId, mcp_rpc::kInvalidRequest, QStringLiteral("Invalid Request: jsonrpc must be \"2.0\""));
  const auto method = request.find("method");
  if (method == request.end() || !method->is_string() || method->get_ref<const std::string&>().empty())
    return jsonRpcError(replyId, mcp_rpc::kInvalidRequest,
                        QStringLiteral("Invalid Request: method must be a non-empty string"));
  return std::nullopt;
}

bool isJsonRpcResponse(const Json& message) {
  return message.is_object() && !message.contains("method") && (message.contains("result") || message.contains("error"));
}

bool isJsonRpcNotification(const Json& message) {
  return message.is_object() && message.contains("method") && !message.contains("id");
}

Json jsonRpcResult(const Json& id, Json result) {
  Json out = Json::object();
  out["jsonrpc"] = mcp_rpc::kVersion;
  out["id"] = id;
  out["result"] = std::move(result);
  return out;
}

Json jsonRpcError(const Json& id, int code, const QString& message) {
  Json out = Json::object();
  out["jsonrpc"] = mcp_rpc::kVersion;
  out["id"] = id;
  out["error"] = {{"code", code}, {"message", message.toStdString()}};
  return out;
}

}  // namespace brelo
