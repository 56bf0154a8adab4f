// The head of a request to the MCP, sync and web configuration servers
// (method, path, then "Name: value" header lines as NUL-separated parts), as
// each server's gate reads it before the body.
#include <functional>

#include <QHostAddress>

#include "feature/mcp/mcp_http_transport.h"
#include "feature/web_config/web_config_server.h"
#include "services/http_server/http_server.h"
#include "services/sync_server_io.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(http_request_head) {
  const QList<QByteArray> lines = brelo::fuzz::parts(data, size, 32);
  brelo::http::HttpRequest request;
  request.method = lines.value(0);
  request.path = lines.value(1);
  request.version = "HTTP/1.1";
  request.localAddress = QHostAddress::LocalHost;
  request.peerAddress = QHostAddress::LocalHost;
  for (qsizetype i = 2; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon < 0) continue;
    request.headers.append({lines[i].left(colon), lines[i].mid(colon + 1).trimmed()});
  }
  const QStringList allowed{QStringLiteral("brelo.local")};
  static brelo::McpPasswordCheck password(QStringLiteral("secret"));
  const auto authorization = request.header("Authorization");
  (void)brelo::mcpQuickBasicAuth(authorization, password, QStringLiteral("admin"));
  (void)brelo::mcpOriginAllowed(request.header("Origin"), allowed);
  (void)brelo::mcpHostAllowed(request.header("Host"), allowed, request.localAddress);
  const auto header = [&request](const char* name) { return request.header(name); };
  (void)brelo::checkSyncReceiveHead(request.method, request.path, header, request.localAddress, 1024 * 1024);
  (void)brelo::web_config::checkWebConfigAccess(request, QStringLiteral("token"), 8080);
}
