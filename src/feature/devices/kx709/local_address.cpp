// The driver's choice of its local IPv4 address: the bind address the user
// fixed for this device, else an interface on the units' subnets, else the
// Wi-Fi address, else the first listed interface.
#include <QStringList>

#include "common/debug_log.h"
#include "feature/devices/kx709/device.h"
#include "feature/devices/kx709/iptv_cmd_codec.h"
#include "services/net/local_ipv4.h"

namespace brelo::kx709 {

std::optional<QString> Device::discoveryBindLocalIp() const {
  const Json& s = settings();
  if (!s.is_object() || !s.contains(keys::kScanParams)) return std::nullopt;
  const Json& scan = s[keys::kScanParams];
  if (!scan.is_object() || !scan.contains(keys::kBindLocalIp) || !scan[keys::kBindLocalIp].is_string())
    return std::nullopt;
  const QString text = scan[keys::kBindLocalIp].get<QString>().trimmed();
  if (text.isEmpty() || text.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) return std::nullopt;
  if (!isDottedQuad(text)) return std::nullopt;
  return text;
}

QStringList Device::_preferredScanPrefixes() {
  QStringList addresses{item.ipaddr};
  for (const char* type : {keys::kRx, keys::kTx})
    for (const Json& u : units(type))
      if (u.is_object() && u.contains(keys::kIp) && u[keys::kIp].is_string()) addresses << u[keys::kIp].get<QString>();
  QStringList prefixes;
  for (const QString& ip : addresses) {
    if (!isDottedQuad(ip) || ip.startsWith(QLatin1String("127.")) || ip == QLatin1String(kAnyIp) ||
        ip == QLatin1String(kDemoAddress))
      continue;
    const QString prefix = ip.section(QLatin1Char('.'), 0, 2) + QLatin1Char('.');
    if (!prefixes.contains(prefix)) prefixes << prefix;
  }
  return prefixes;
}

QCoro::Task<bool> Device::_nicStillPresent(QString ip) {
  const QList<LocalIpv4Nic> nics = co_await listLocalIpv4Nics();
  for (const LocalIpv4Nic& n : nics)
    if (n.ip == ip) co_return true;
  co_return false;
}

QCoro::Task<QString> Device::ensureLocalIp(bool realignToUnits) {
  QPointer<Device> self(this);
  const QString chosen = co_await chooseLocalIp(realignToUnits);
  if (!self) co_return QString();
  co_await followLocalIp();
  co_return chosen;
}

QCoro::Task<void> Device::initializeIp() {
  QPointer<Device> self(this);
  co_await pickLocalIp();
  if (!self) co_return;
  co_await followLocalIp();
}

QCoro::Task<QString> Device::chooseLocalIp(bool realignToUnits) {
  QPointer<Device> self(this);
  if (const auto bind = discoveryBindLocalIp()) {
    const QString ip = *bind;
    const bool present = co_await _nicStillPresent(ip);
    if (!self) co_return QString();
    if (present) {
      localIp = ip;
      co_return QString(localIp);
    }
  }
  const QStringList prefixes = _preferredScanPrefixes();
  bool onUnitSubnet = prefixes.isEmpty();
  for (const QString& p : prefixes) onUnitSubnet = onUnitSubnet || localIp.startsWith(p);
  if (!isDottedQuad(localIp) || localIp == QLatin1String(kLoopbackIp) || localIp == QLatin1String(kAnyIp) ||
      (realignToUnits && !onUnitSubnet)) {
    co_await pickLocalIp();
    if (!self) co_return QString();
  }
  co_return QString(localIp);
}

QCoro::Task<void> Device::pickLocalIp() {
  QPointer<Device> self(this);
  if (const auto bind = discoveryBindLocalIp()) {
    const QString ip = *bind;
    const bool present = co_await _nicStillPresent(ip);
    if (!self) co_return;
    if (present) {
      localIp = ip;
      debugLog(QStringLiteral("initializeIp: device NIC \u2192 ") + ip);
      co_return;
    }
  }
  for (const QString& prefix : _preferredScanPrefixes()) {
    const std::optional<QString> found = co_await localIpv4OnPrefix(prefix);
    if (!self) co_return;
    if (found) {
      localIp = *found;
      debugLog(QStringLiteral("initializeIp: matched unit subnet \u2192 ") + localIp);
      co_return;
    }
  }
  const std::optional<QString> wifi = LocalIpv4Platform::wifiIpv4();
  if (wifi && isDottedQuad(*wifi) && !wifi->startsWith(QLatin1String("127."))) {
    localIp = *wifi;
    debugLog(QStringLiteral("initializeIp: wifi \u2192 ") + localIp);
    co_return;
  }
  const QList<LocalIpv4Nic> nics = co_await listLocalIpv4Nics();
  if (!self) co_return;
  if (!nics.isEmpty()) {
    localIp = nics.first().ip;
    debugLog(QStringLiteral("initializeIp: preferred NIC \u2192 ") + localIp + QStringLiteral(" (") + nics.first().name +
             QLatin1Char(')'));
    co_return;
  }
  if (!isDottedQuad(localIp)) localIp = QString::fromLatin1(kLoopbackIp);
}

QCoro::Task<void> Device::applyDiscoveryBind(std::optional<QString> ip) {
  QPointer<Device> self(this);
  const QString trimmed = ip.value_or(QString()).trimmed();
  const bool valid = ip && isDottedQuad(trimmed);
  Json& scan = settings()[keys::kScanParams];
  if (scan.is_object()) scan[keys::kBindLocalIp] = valid ? trimmed : QString();
  if (!valid) {
    co_await pickLocalIp();
    if (!self) co_return;
  } else {
    localIp = trimmed;
  }
  resetUdpDiscoveryWindow();
  refresh.increment();
  debugLog(QStringLiteral("applyDiscoveryBind: localIp=") + localIp + QStringLiteral(" (device-only)"));
  co_await followLocalIp();
}

}  // namespace brelo::kx709
