#include "feature/mcp/mcp_payload.h"

#include <QStringDecoder>

#include "common/json.h"
#include "feature/mcp/mcp_jsonrpc.h"
#include "feature/mcp/mcp_server.h"

namespace brelo {

namespace {

McpPayloadAnswer payloadError(int code, const QString& message) {
  const Json envelope = jsonRpcError(Json(nullptr), code, message);
  return {400, QByteArray::fromStdString(jsonEncodeUtf8(envelope))};
}

bool isStrictUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QString text = decoder.decode(bytes);
  return !decoder.hasError();
}

bool isInitializeMessage(const Json& message) {
  const auto method = message.find("method");
  return method != message.end() && method->is_string() && method->get_ref<const std::string&>() == "initialize";
}

}  // namespace

QCoro::Task<McpPayloadAnswer> mcpAnswerPayload(McpServer& server, QByteArray body,
                                               std::optional<QByteArray> protocolVersion) {
  if (body.size() > kMcpMaxBodyBytes)
    co_return payloadError(mcp_rpc::kInvalidRequest, QStringLiteral("Request body exceeds 1048576 bytes"));
  if (!isStrictUtf8(body)) co_return payloadError(mcp_rpc::kParseError, QStringLiteral("Request body is not valid UTF-8"));
  auto parsed = parsePayload(std::string_view(body.constData(), size_t(body.size())));
  if (!parsed)
    co_return payloadError(mcp_rpc::kParseError, QStringLiteral("Body must be a JSON-RPC message or an array of messages"));
  if (parsed->batch)
    co_return payloadError(mcp_rpc::kInvalidRequest,
                          QStringLiteral("Batch requests are not supported in protocol version 2025-06-18"));
  // The version is agreed by initialize itself; the header binds what follows.
  if (!isInitializeMessage(parsed->requests.front()))
    if (auto refused = mcpProtocolVersionRefusal(protocolVersion)) co_return *refused;
  const std::vector<std::string> responses = co_await server.handleEncoded(std::move(parsed->requests));
  if (responses.empty()) co_return McpPayloadAnswer{202, {}};
  co_return McpPayloadAnswer{200, QByteArray::fromStdString(responses.front())};
}

std::optional<McpPayloadAnswer> mcpProtocolVersionRefusal(const std::optional<QByteArray>& header) {
  if (!header) return std::nullopt;
  const QByteArray version = header->trimmed();
  if (version == McpServer::kProtocolVersion) return std::nullopt;
  return payloadError(mcp_rpc::kInvalidRequest, QStringLiteral("Unsupported MCP-Protocol-Version: ") + QString::fromUtf8(version) +
                                                    QStringLiteral(" (supported: ") + QLatin1String(McpServer::kProtocolVersion) +
                                                    QStringLiteral(")"));
}

}  // namespace brelo
