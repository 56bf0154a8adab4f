#include "feature/tools/network_scanner/domain/scanned_host.h"

#include "data/product_data.h"
#include "feature/tools/network_scanner/domain/service_names.h"

namespace brelo::network_scanner {

QString discoverySourceName(HostDiscoverySource source) {
  switch (source) {
    case HostDiscoverySource::breloUdp: return QStringLiteral("breloUdp");
    case HostDiscoverySource::ping: return QStringLiteral("ping");
    case HostDiscoverySource::tcp: return QStringLiteral("tcp");
    case HostDiscoverySource::none: break;
  }
  return QStringLiteral("none");
}

ScannedHost::ScannedHost(QString address, ScannedHostInit init)
    : ip(std::move(address)),
      state(init.state),
      existingDeviceTag(std::move(init.existingDeviceTag)),
      tag(std::move(init.tag)),
      username(std::move(init.username)),
      password(std::move(init.password)) {}

bool ScannedHost::hasEnrichmentDetails() const { return hasDetailsFromHost() || !catalogMatches.isEmpty(); }

bool ScannedHost::hasDetailsFromHost() const {
  return !openPorts.isEmpty() || reverseHostname || macAddress || httpTitle || httpServer || telnetBanner ||
         sshBanner || tlsSubject;
}

QString ScannedHost::openPortsSummary() const { return ServiceNames::summarizePorts(openPorts); }

bool ScannedHost::isInDeviceList() const { return existingDeviceTag && !existingDeviceTag->isEmpty(); }

bool ScannedHost::canImport() const {
  return managed && !isInDeviceList() && !stale && state == ScannedHostState::alive && productId &&
         !tag.trimmed().isEmpty();
}

void ScannedHost::applyProductDefaults(const ProductItem& product) {
  productId = product.id;
  suggestedKxId = product.kxId;
  if (tag.trimmed().isEmpty()) tag = product.modelName + QLatin1Char('-') + ip.mid(ip.lastIndexOf(QLatin1Char('.')) + 1);
}

}  // namespace brelo::network_scanner
