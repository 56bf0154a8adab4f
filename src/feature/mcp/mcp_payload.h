#pragma once
// One POST body to the status and body of its answer, independent of the
// HTTP server that carries it.
#include <optional>

#include <QByteArray>
#include <QCoroTask>

namespace brelo {

class McpServer;

inline constexpr qsizetype kMcpMaxBodyBytes = 1048576;

struct McpPayloadAnswer {
  int status = 200;
  QByteArray body;  // empty with 202
};

// 400 with a JSON-RPC error (id null) for an oversized body, bad UTF-8, a
// body that is no JSON-RPC message, a batch (protocol 2025-06-18 has none),
// or a message other than initialize whose `protocolVersion` header names a
// version the server does not speak; 202 and no body for a notification or a
// response; else 200 and the answer.
QCoro::Task<McpPayloadAnswer> mcpAnswerPayload(McpServer& server, QByteArray body,
                                               std::optional<QByteArray> protocolVersion = std::nullopt);

inline constexpr const char* kMcpProtocolVersionHeader = "mcp-protocol-version";
// The protocol version header of a POST after initialize. Absent, the version
// negotiated at initialize is assumed (the server speaks one); a version the
// server does not speak gets 400 with a JSON-RPC error (id null), as the
// transport requires.
std::optional<McpPayloadAnswer> mcpProtocolVersionRefusal(const std::optional<QByteArray>& header);

}  // namespace brelo
