#include "feature/mcp/mcp_starter_io.h"

#include <memory>

#include <QHostAddress>
#include <QNetworkInterface>

#include "common/debug_log.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp_starter_io {

// No HTTP transport is part of this build yet: nothing is bound and the
// server handed in is dropped.
QCoro::Task<std::optional<int>> start(McpServer* server, const McpListenConfig& config) {
  std::unique_ptr<McpServer> owned(server);
  if (config.port < 1 || config.port > 65535) debugLog("[mcp] invalid port " + QString::number(config.port));
  co_return std::nullopt;
}

QCoro::Task<void> stop() { co_return; }

bool isListening() { return false; }
std::optional<int> listeningPort() { return std::nullopt; }
QStringList lastMcpBindFailures() { return {}; }

QCoro::Task<QStringList> listBindCandidateAddresses() {
  QStringList out;
  for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
    if (a.protocol() != QAbstractSocket::IPv4Protocol || a.isLoopback() || a.isLinkLocal()) continue;
    const QString text = a.toString();
    if (!out.contains(text)) out.push_back(text);
  }
  out.sort();
  co_return out;
}

}  // namespace brelo::mcp_starter_io
