#include "feature/mcp/mcp_listen_settings.h"

#include <openssl/rand.h>

#include "common/debug_log.h"
#include "common/json.h"
#include "common/secret_store.h"
#include "data/stored_secrets.h"
#include "data/app_data.h"

namespace brelo {

QCoro::Task<McpListenSettings> McpListenSettings::load() {
  McpListenSettings s;
  const QString prefKey1 = QStringLiteral("mcp_enabled");  // named keys: g++ 12 mishandles temporaries inside co_await
  s.enabled = co_await AppData::getBool(prefKey1);
  const QString prefKey2 = QStringLiteral("mcp_port");
  const auto port = co_await AppData::getInt(prefKey2);
  s.port = (port && *port >= 1 && *port <= 65535) ? int(*port) : kDefaultPort;
  const QString prefKey3 = QStringLiteral("mcp_basic_user");
  s.user = (co_await AppData::get(prefKey3)).value_or(QString()).trimmed();
  const auto password = StoredSecrets::readPreference(QStringLiteral("mcp_basic_password"));
  s.password = password ? password->value : QString();
  s.passwordUnreadable = password && password->state == SecretState::unreadable;
  if (s.passwordUnreadable) debugLog(QStringLiteral("[mcp] mcp_basic_password: ") + QLatin1String(SecretStore::kKeyMissingMessage));
  const QString prefKey5 = QStringLiteral("mcp_bind_addresses");
  const auto hosts = co_await AppData::get(prefKey5);
  if (hosts && !hosts->trimmed().isEmpty()) {
    try {
      const Json list = jsonDecode(*hosts);
      if (list.is_array())
        for (const Json& h : list)
          if (h.is_string()) s.bindHosts.push_back(jsonString(h));
    } catch (const std::exception&) {
      debugLog("[mcp] mcp_bind_addresses is not a JSON list - listening on the default address");
    }
  }
  co_return s;
}

McpListenConfig McpListenSettings::listenConfig() const {
  if (!passwordUnreadable) return {port, user, password, bindHosts};
  QByteArray random(32, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(random.data()), int(random.size())) != 1)
    throw SecretStoreError("no random bytes for the MCP password");
  return {port, user, QString::fromLatin1(random.toHex()), bindHosts};
}

AppMcpAppContext& AppMcpAppContext::instance() {
  static AppMcpAppContext ctx;
  return ctx;
}

QCoro::Task<void> AppMcpAppContext::releaseMcpOwnedResources() { co_return; }

McpServer* buildMcpBreloServer(AppMcpAppContext&, AppKx7McpBridge&) {
  static McpServer server;
  return &server;
}

namespace mcp_starter_io {

// The MCP endpoint itself is not part of this build: nothing is bound.
QCoro::Task<std::optional<int>> start(McpServer*, const McpListenConfig& config) {
  if (config.port < 1 || config.port > 65535) debugLog("[mcp] port out of range: " + QString::number(config.port));
  co_return std::nullopt;
}

QCoro::Task<void> stop() { co_return; }

}  // namespace mcp_starter_io

}  // namespace brelo
