#include "feature/tools/network_scanner/domain/scanned_host_web_urls.h"

#include <QSet>

namespace brelo::network_scanner {

namespace {
constexpr int kWebPortOrder[] = {443, 8443, 8080, 80};
constexpr int kHttpPort = 80;
constexpr int kHttpsPort = 443;
}  // namespace

QUrl ScannedHostWebUrls::uriForPort(const QString& ip, int port) {
  const bool secure = port == kHttpsPort || port == 8443;
  const QString scheme = secure ? QStringLiteral("https") : QStringLiteral("http");
  QString text = scheme + QStringLiteral("://") + ip;
  if (port != kHttpPort && port != kHttpsPort) text += QLatin1Char(':') + QString::number(port);
  return QUrl(text);
}

QList<QUrl> ScannedHostWebUrls::forHost(const ScannedHost& host) {
  QList<QUrl> list;
  QSet<QString> seen;
  for (const int port : kWebPortOrder) {
    if (!host.openPorts.contains(port)) continue;
    const QUrl url = uriForPort(host.ip, port);
    if (seen.contains(url.toString())) continue;
    seen.insert(url.toString());
    list.append(url);
  }
  if (!list.isEmpty()) return list;
  if (host.tlsSubject) return {uriForPort(host.ip, kHttpsPort)};
  if (host.httpTitle || host.httpServer) return {uriForPort(host.ip, kHttpPort)};
  return {};
}

QString ScannedHostWebUrls::labelFor(const QUrl& address) {
  const int fallback = address.scheme() == QLatin1String("https") ? kHttpsPort : kHttpPort;
  const int port = address.port(fallback);
  if (port == kHttpPort || port == kHttpsPort) return address.scheme() + QStringLiteral("://") + address.host();
  return address.toString();
}

std::optional<QUrl> ScannedHostWebUrls::primaryFor(const ScannedHost& host) {
  const QList<QUrl> list = forHost(host);
  if (list.isEmpty()) return std::nullopt;
  return list.first();
}

}  // namespace brelo::network_scanner
