#include "services/net/local_ipv4.h"

#include <algorithm>
#include <set>

#include <QHostAddress>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>

namespace brelo {

namespace {

constexpr const char* kVirtualAdapterWords[] = {
    "vethernet", "virtual", "vmware",   "hyper-v",  "hyperv",  "vbox",      "virtualbox",
    "docker",    "wsl",     "tap",      "tun",      "vpn",     "wireguard", "nordlynx",
    "nordvpn",   "zerotier", "hamachi", "tailscale", "npcap",  "loopback",  "pseudo",
};

struct LocalIpv4Seams {
  LocalIpv4Platform::InterfaceQuery interfaces;
  LocalIpv4Platform::WifiQuery wifi;
};

LocalIpv4Seams& localIpv4Seams() {
  static LocalIpv4Seams s;
  return s;
}

std::optional<QList<PlatformIpv4Interface>> localIpv4QueryPlatform(bool includeLinkLocal) {
  QList<NetworkInterfaceSnapshot> all;
  for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
    NetworkInterfaceSnapshot entry{iface.humanReadableName(), iface.flags(), {}};
    for (const QNetworkAddressEntry& a : iface.addressEntries()) entry.addresses << a.ip();
    all << entry;
  }
  return usableIpv4Interfaces(all, includeLinkLocal);
}

// The addresses of non-virtual interfaces, as candidates, that pass `keep`.
QList<Ipv4Candidate> localIpv4Collect(bool includeLinkLocal, const std::function<bool(const QString&)>& keep) {
  QList<Ipv4Candidate> out;
  const auto interfaces = LocalIpv4Platform::interfaces(includeLinkLocal);
  if (!interfaces) return out;
  for (const PlatformIpv4Interface& iface : *interfaces) {
    if (isVirtualAdapterName(iface.name)) continue;
    for (const QString& ip : iface.ipv4) {
      if (keep(ip)) out << Ipv4Candidate{ip, iface.name};
    }
  }
  return out;
}

}  // namespace

QList<PlatformIpv4Interface> usableIpv4Interfaces(const QList<NetworkInterfaceSnapshot>& all, bool includeLinkLocal) {
  QList<PlatformIpv4Interface> out;
  for (const NetworkInterfaceSnapshot& iface : all) {
    const auto f = iface.flags;
    if (!f.testFlag(QNetworkInterface::IsUp) || !f.testFlag(QNetworkInterface::IsRunning) ||
        f.testFlag(QNetworkInterface::IsLoopBack))
      continue;
    PlatformIpv4Interface entry{iface.name, {}};
    for (const QHostAddress& ip : iface.addresses) {
      if (ip.protocol() != QAbstractSocket::IPv4Protocol || ip.isLoopback()) continue;
      if (!includeLinkLocal && ip.isLinkLocal()) continue;
      entry.ipv4 << ip.toString();
    }
    out << entry;
  }
  return out;
}

void LocalIpv4Platform::setInterfaceQuery(InterfaceQuery query) { localIpv4Seams().interfaces = std::move(query); }
void LocalIpv4Platform::setWifiQuery(WifiQuery query) { localIpv4Seams().wifi = std::move(query); }
void LocalIpv4Platform::reset() { localIpv4Seams() = {}; }

std::optional<QList<PlatformIpv4Interface>> LocalIpv4Platform::interfaces(bool includeLinkLocal) {
  const auto& q = localIpv4Seams().interfaces;
  return q ? q(includeLinkLocal) : localIpv4QueryPlatform(includeLinkLocal);
}

std::optional<QString> LocalIpv4Platform::wifiIpv4() {
  const auto& q = localIpv4Seams().wifi;
  return q ? q() : std::nullopt;
}

bool isVirtualAdapterName(const QString& name) {
  const QString lower = name.toLower();
  for (const char* w : kVirtualAdapterWords) {
    if (lower.contains(QLatin1String(w))) return true;
  }
  return false;
}

int physicalNetworkInterfaceRank(const QString& name) {
  const QString n = name.toLower();
  for (const char* w : {"wi-fi", "wifi", "wlan", "wireless"}) {
    if (n.contains(QLatin1String(w))) return 0;
  }
  if (n.contains(QLatin1String("ethernet")) || n.contains(QLatin1String("eth"))) return 1;
  if (n.startsWith(QLatin1String("en")) || n.contains(QLatin1String("local area connection"))) return 1;
  return 2;
}

std::optional<QString> pickPreferredLocalIpv4(const QList<Ipv4Candidate>& candidates) {
  if (candidates.isEmpty()) return std::nullopt;
  QList<Ipv4Candidate> sorted = candidates;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Ipv4Candidate& a, const Ipv4Candidate& b) {
    return physicalNetworkInterfaceRank(a.name) < physicalNetworkInterfaceRank(b.name);
  });
  return sorted.first().ip;
}

std::optional<QString> ipv4Slash24Prefix(const QString& ip) {
  const QStringList parts = ip.trimmed().split(QLatin1Char('.'));
  if (parts.size() != 4) return std::nullopt;
  for (const QString& p : parts) {
    bool ok = false;
    const int v = p.toInt(&ok, 10);
    if (!ok || v < 0 || v > 255) return std::nullopt;
  }
  return parts[0] + QLatin1Char('.') + parts[1] + QLatin1Char('.') + parts[2] + QLatin1Char('.');
}

QCoro::Task<QList<LocalIpv4Nic>> listLocalIpv4Nics() { co_return localIpv4NicsNow(true); }

QList<LocalIpv4Nic> localIpv4NicsNow(bool includeLinkLocal) {
  QList<Ipv4Candidate> pairs = localIpv4Collect(includeLinkLocal, [](const QString& ip) {
    return !ip.isEmpty() && !ip.startsWith(QLatin1String("127.")) && ip != QLatin1String("0.0.0.0");
  });
  std::stable_sort(pairs.begin(), pairs.end(), [](const Ipv4Candidate& a, const Ipv4Candidate& b) {
    const int ra = physicalNetworkInterfaceRank(a.name);
    const int rb = physicalNetworkInterfaceRank(b.name);
    if (ra != rb) return ra < rb;
    return a.ip < b.ip;
  });
  QList<LocalIpv4Nic> out;
  std::set<QString> seen;
  for (const Ipv4Candidate& c : pairs) {
    if (seen.insert(c.ip).second) out << LocalIpv4Nic{c.name, c.ip};
  }
  return out;
}

QCoro::Task<std::optional<QString>> localIpv4OnPrefix(QString prefix) {
  if (prefix.isEmpty()) co_return std::nullopt;
  const std::optional<QString> wifi = LocalIpv4Platform::wifiIpv4();
  if (wifi && wifi->startsWith(prefix) && !wifi->startsWith(QLatin1String("127."))) co_return *wifi;
  const bool linkLocal = prefix.startsWith(QLatin1String(kLinkLocalPrefix));
  co_return pickPreferredLocalIpv4(localIpv4Collect(linkLocal, [&](const QString& ip) {
    return ip.startsWith(prefix) && !ip.startsWith(QLatin1String("127."));
  }));
}

QCoro::Task<QString> resolveVi794ScanBindPrefix() {
  // Named locals, not temporaries, in co_await expressions: g++ 12 mishandles the latter.
  const QString factory = QString::fromLatin1(kFactorySubnetPrefix);
  const QString linkLocal = QString::fromLatin1(kLinkLocalPrefix);
  const std::optional<QString> onFactory = co_await localIpv4OnPrefix(factory);
  if (onFactory) co_return factory;
  const std::optional<QString> onLinkLocal = co_await localIpv4OnPrefix(linkLocal);
  if (onLinkLocal) co_return linkLocal;
  co_return factory;
}

QCoro::Task<Vi794ClientBind> resolveVi794ClientBind(std::optional<QString> preferredIp) {
  const QString trimmed = preferredIp.value_or(QString()).trimmed();
  if (!trimmed.isEmpty()) {
    Vi794ClientBind manual{trimmed, ipv4Slash24Prefix(trimmed).value_or(QString::fromLatin1(kFactorySubnetPrefix))};
    co_return manual;
  }
  const QString prefix = co_await resolveVi794ScanBindPrefix();
  Vi794ClientBind automatic{std::nullopt, prefix};
  co_return automatic;
}

}  // namespace brelo
