#include "feature/devices/kx709/wifi_network.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>

namespace brelo::kx709 {

namespace wifi_detail {

WifiNetworkSource::Query& query() {
  static WifiNetworkSource::Query q;
  return q;
}

std::optional<WifiNetwork> linuxWifi() {
  // Wireless interfaces have a "wireless" (or "phy80211") entry in sysfs.
  QStringList wireless;
  for (const QString& name : QDir(QStringLiteral("/sys/class/net")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (QFile::exists(QStringLiteral("/sys/class/net/%1/wireless").arg(name)) ||
        QFile::exists(QStringLiteral("/sys/class/net/%1/phy80211").arg(name)))
      wireless << name;
  if (wireless.isEmpty()) return std::nullopt;
  QFile route(QStringLiteral("/proc/net/route"));
  if (!route.open(QIODevice::ReadOnly)) return std::nullopt;
  const auto found = defaultGatewayOf(QString::fromLatin1(route.readAll()), wireless);
  if (!found) return std::nullopt;
  WifiNetwork net{QString(), found->second};
  const QNetworkInterface nic = QNetworkInterface::interfaceFromName(found->first);
  for (const QNetworkAddressEntry& e : nic.addressEntries())
    if (e.ip().protocol() == QAbstractSocket::IPv4Protocol) {
      net.subnetMask = e.netmask().toString();
      break;
    }
  return net;
}

}  // namespace wifi_detail

std::optional<WifiNetwork> WifiNetworkSource::current() {
  if (wifi_detail::query()) return wifi_detail::query()();
  return wifi_detail::linuxWifi();
}

void WifiNetworkSource::setQuery(Query q) { wifi_detail::query() = std::move(q); }

void WifiNetworkSource::reset() { wifi_detail::query() = nullptr; }

std::optional<std::pair<QString, QString>> defaultGatewayOf(const QString& procNetRoute, const QStringList& interfaces) {
  const QStringList lines = procNetRoute.split(QLatin1Char('\n'));
  for (const QString& wanted : interfaces) {
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QStringList f = lines[i].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
      // Iface Destination Gateway Flags ...: the default route has destination 0.
      if (f.size() < 4 || f[0] != wanted || f[1] != QLatin1String("00000000")) continue;
      bool ok = false;
      const quint32 le = f[2].toUInt(&ok, 16);
      if (!ok || le == 0) continue;
      const quint32 be = ((le & 0xFF) << 24) | ((le & 0xFF00) << 8) | ((le >> 8) & 0xFF00) | (le >> 24);
      return std::pair{wanted, QHostAddress(be).toString()};
    }
  }
  return std::nullopt;
}

}  // namespace brelo::kx709
