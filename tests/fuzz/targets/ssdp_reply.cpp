// SSDP replies of TVs on the LAN, and the stored list of found hosts.
#include <QDateTime>

#include "feature/devices/remotes/discovery/remote_discovered_host.h"
#include "feature/devices/remotes/discovery/remote_ssdp_client.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(ssdp_reply) {
  const QString text = brelo::fuzz::text(data, size);
  (void)brelo::RemoteSsdpClient::parseReply(text, 8060);
  (void)brelo::RemoteSsdpClient::headerValue(text, QStringLiteral("LOCATION"));
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC);
  const auto hosts = brelo::RemoteDiscoveryCache::parse(text, QStringLiteral("KX-ROKU"), now);
  (void)brelo::RemoteDiscoveryCache::merged(text, QStringLiteral("KX-ROKU"), hosts, {}, now);
}
