#pragma once
// The running MCP listeners of the process.
#include <optional>

#include <QStringList>
#include <QCoroTask>

#include "feature/mcp/mcp_listen_settings.h"

namespace brelo {

class McpServer;

namespace mcp_starter_io {
// Takes over the server (from buildMcpBreloServer). The first bound port,
// or none when nothing could be bound.
QCoro::Task<std::optional<int>> start(McpServer* server, const McpListenConfig& config);
QCoro::Task<void> stop();
bool isListening();
std::optional<int> listeningPort();
// The hosts that failed to bind at the last start ("0.0.0.0" for every interface).
QStringList lastMcpBindFailures();
// The machine's IPv4 addresses without loopback and link-local ones, sorted.
QCoro::Task<QStringList> listBindCandidateAddresses();
}  // namespace mcp_starter_io

}  // namespace brelo
