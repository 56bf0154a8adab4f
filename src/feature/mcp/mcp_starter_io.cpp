#include "feature/mcp/mcp_starter_io.h"

#include <exception>
#include <memory>
#include <vector>

#include <QHostAddress>
#include <QNetworkInterface>

#include "common/debug_log.h"
#include "feature/mcp/mcp_http_transport.h"
#include "feature/mcp/mcp_server.h"

namespace brelo::mcp_starter_io {

namespace {

struct Running {
  std::vector<std::unique_ptr<McpHttpServer>> listeners;
  // Shared by every listener; dropped when they stop.
  std::unique_ptr<McpServer> server;
  QStringList failures;
  // Stopped servers whose requests still run; freed once they are done.
  std::vector<std::unique_ptr<McpServer>> retired;
};

Running& state() {
  static Running r;
  return r;
}

void dropFinishedServers(Running& s) {
  std::erase_if(s.retired, [](const std::unique_ptr<McpServer>& server) { return server->activeRequests() == 0; });
}

}  // namespace

QCoro::Task<std::optional<int>> start(McpServer* server, const McpListenConfig& config) {
  std::unique_ptr<McpServer> owned(server);
  Running& s = state();
  dropFinishedServers(s);
  if (!s.listeners.empty()) co_return s.listeners.front()->boundPort();
  s.failures.clear();
  if (config.port < 1 || config.port > 65535) {
    debugLog(QStringLiteral("[mcp] invalid port ") + QString::number(config.port));
    co_return std::nullopt;
  }
  std::vector<std::optional<QString>> hosts;
  const QStringList specific = config.specificHosts();
  if (config.bindAll() || specific.isEmpty()) hosts.push_back(std::nullopt);
  else
    for (const QString& h : specific) hosts.push_back(h);

  std::vector<std::unique_ptr<McpHttpServer>> bound;
  for (const std::optional<QString>& host : hosts) {
    auto listener = std::make_unique<McpHttpServer>(config.port, host, config.user, config.password, specific);
    const bool ok = co_await listener->start(owned.get());
    const QString shown = host.value_or(QStringLiteral("0.0.0.0"));
    if (!ok) {
      s.failures.push_back(shown);
      debugLog(QStringLiteral("[mcp] failed to bind ") + shown + QLatin1Char(':') + QString::number(config.port) +
               QStringLiteral(" — skipping that address"));
      continue;
    }
    debugLog(QStringLiteral("[mcp] brelo-control MCP on http://") + listener->boundAddress() + QLatin1Char(':') +
             QString::number(listener->boundPort().value_or(0)) + QStringLiteral("/mcp (Basic)"));
    bound.push_back(std::move(listener));
  }
  if (bound.empty()) {
    debugLog(QStringLiteral("[mcp] no listeners bound on port ") + QString::number(config.port) +
             QStringLiteral(" — MCP endpoint disabled"));
    co_return std::nullopt;
  }
  s.listeners = std::move(bound);
  s.server = std::move(owned);
  co_return s.listeners.front()->boundPort();
}

QCoro::Task<void> stop() {
  Running& s = state();
  auto listeners = std::move(s.listeners);
  s.listeners.clear();
  auto server = std::move(s.server);
  std::exception_ptr first;
  for (auto& l : listeners) {
    try {
      co_await l->stop();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  listeners.clear();
  if (server) s.retired.push_back(std::move(server));
  dropFinishedServers(s);
  if (first) std::rethrow_exception(first);
}

bool isListening() { return !state().listeners.empty(); }

std::optional<int> listeningPort() {
  const Running& s = state();
  if (s.listeners.empty()) return std::nullopt;
  return s.listeners.front()->boundPort();
}

QStringList lastMcpBindFailures() { return state().failures; }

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
