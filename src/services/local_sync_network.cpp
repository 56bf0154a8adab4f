#include "services/local_sync_network.h"

#include <exception>

#include <QNetworkInterface>

#include "common/network_info.h"

namespace brelo {

bool isUsableSyncIpv4(const QString& ip) {
  return !ip.isEmpty() && ip != QLatin1String("0.0.0.0") && !ip.startsWith(QLatin1String("127."));
}

namespace {

bool isVirtualAdapter(const QString& name) {
  const QString n = name.toLower();
  for (const char* word : {"vethernet", "virtual", "vmware", "hyper-v"})
    if (n.contains(QLatin1String(word))) return true;
  return false;
}

QList<LocalInterfaceEntry> machineInterfaces() {
  QList<LocalInterfaceEntry> out;
  for (const QNetworkInterface& i : NetworkInfo::shared().interfaces()) {
    LocalInterfaceEntry e;
    // The human-readable name carries the adapter words on every platform.
    e.name = i.humanReadableName().isEmpty() ? i.name() : i.humanReadableName();
    e.loopback = i.flags().testFlag(QNetworkInterface::IsLoopBack);
    for (const QNetworkAddressEntry& a : i.addressEntries())
      if (a.ip().protocol() == QAbstractSocket::IPv4Protocol) e.ipv4 << a.ip().toString();
    out << e;
  }
  return out;
}

}  // namespace

LocalSyncNetworkInfo resolveLocalSyncNetworkInfo(const LocalSyncNetworkSources& sources) {
  QStringList list;
  if (sources.wifiIpv4) {
    try {
      const std::optional<QString> wifi = sources.wifiIpv4();
      if (wifi && isUsableSyncIpv4(wifi->trimmed())) list << wifi->trimmed();
    } catch (const std::exception&) {
    }
  }
  if (sources.interfaces) {
    try {
      for (const LocalInterfaceEntry& e : sources.interfaces()) {
        if (e.loopback || isVirtualAdapter(e.name)) continue;
        for (const QString& ip : e.ipv4)
          if (isUsableSyncIpv4(ip) && !list.contains(ip)) list << ip;
      }
    } catch (const std::exception&) {
    }
  }
  LocalSyncNetworkInfo info;
  info.allIpv4 = list;
  if (!list.isEmpty()) info.primaryIp = list.first();
  return info;
}

LocalSyncNetworkInfo resolveLocalSyncNetworkInfo() {
  LocalSyncNetworkSources sources;
  sources.interfaces = machineInterfaces;
  return resolveLocalSyncNetworkInfo(sources);
}

}  // namespace brelo
