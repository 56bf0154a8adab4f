#include "feature/devices/remotes/discovery/remote_brand_discovery.h"

#include <QHash>

namespace brelo {

namespace {

RemoteBrandDiscovery::Factory& discoveryFactory() {
  static RemoteBrandDiscovery::Factory f;
  return f;
}

}  // namespace

bool RemoteBrandDiscovery::supportsFind(const QString& kxId) {
  static const QStringList ids = {"-10", "-11", "-12", "-14", "-16", "-17", "-18"};
  return ids.contains(kxId);
}

bool RemoteBrandDiscovery::supportsWakeOnLan(const QString& kxId) {
  return kxId == QLatin1String(remote_discovery::kTcl) || kxId == QLatin1String(remote_discovery::kGoogleTv);
}

QString RemoteBrandDiscovery::brandLabel(const QString& kxId) {
  static const QHash<QString, QString> labels = {
      {"-10", "Rokus"},      {"-11", "Samsung TVs"}, {"-12", "LG TVs"},          {"-14", "TCL TVs"},
      {"-16", "Google TVs"}, {"-17", "Apple TVs"},   {"-18", "KX-VI794TR units"},
  };
  return labels.value(kxId, QStringLiteral("devices"));
}

void RemoteBrandDiscovery::setFactory(Factory factory) { discoveryFactory() = std::move(factory); }

std::unique_ptr<RemoteBrandDiscovery> RemoteBrandDiscovery::make() {
  return discoveryFactory() ? discoveryFactory()() : nullptr;
}

}  // namespace brelo
