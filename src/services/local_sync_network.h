#pragma once
// The local IPv4 addresses a sync receiver announces: the Wi-Fi address
// first (when the platform reports one), then the addresses of the other
// interfaces, leaving out loopback and virtual adapters.
#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

namespace brelo {

struct LocalSyncNetworkInfo {
  std::optional<QString> primaryIp;
  QStringList allIpv4;
};

// One network interface as the address resolution reads it.
struct LocalInterfaceEntry {
  QString name;
  bool loopback = false;
  QStringList ipv4;
};

struct LocalSyncNetworkSources {
  // The platform's Wi-Fi address; none where there is no such service.
  std::function<std::optional<QString>()> wifiIpv4;
  // The interfaces; raising ends the listing with what was found.
  std::function<QList<LocalInterfaceEntry>()> interfaces;
};

bool isUsableSyncIpv4(const QString& ip);
LocalSyncNetworkInfo resolveLocalSyncNetworkInfo(const LocalSyncNetworkSources& sources);
// With the machine's own interfaces (this platform reports no Wi-Fi address).
LocalSyncNetworkInfo resolveLocalSyncNetworkInfo();

}  // namespace brelo
