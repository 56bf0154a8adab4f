#include "feature/tools/av_bulk_provision/bench/sweep_records.h"

#include <algorithm>

namespace brelo::avbp {

using kx515::Va861LansetParser;

QString IpPoolSweepZoneExt::label(IpPoolSweepZone zone) {
  switch (zone) {
    case IpPoolSweepZone::factoryEncoder:
      return QStringLiteral("Factory encoder");
    case IpPoolSweepZone::factoryDecoder:
      return QStringLiteral("Factory decoder");
    case IpPoolSweepZone::encoderPool:
      return QStringLiteral("Encoder pool");
    case IpPoolSweepZone::decoderPool:
      return QStringLiteral("Decoder pool");
  }
  return QString();
}

QString SweepHostDispositionExt::shortLabel(SweepHostDisposition disposition) {
  switch (disposition) {
    case SweepHostDisposition::dead:
      return QStringLiteral("offline");
    case SweepHostDisposition::factoryPresent:
      return QStringLiteral("factory");
    case SweepHostDisposition::inRegistry:
      return QStringLiteral("in job");
    case SweepHostDisposition::acknowledged:
      return QStringLiteral("ignored");
    case SweepHostDisposition::unregisteredVa861:
      return QStringLiteral("not in job");
    case SweepHostDisposition::registryMacElsewhere:
      return QStringLiteral("MAC at wrong IP");
    case SweepHostDisposition::registryMacMismatch:
      return QStringLiteral("MAC mismatch");
    case SweepHostDisposition::foreignHost:
      return QStringLiteral("unknown host");
    case SweepHostDisposition::unreadable:
      return QStringLiteral("no details");
  }
  return QString();
}

DeviceRole Va861DeviceIdentity::_roleFromZone(IpPoolSweepZone zone) {
  return zone == IpPoolSweepZone::factoryEncoder || zone == IpPoolSweepZone::encoderPool ? DeviceRole::encoder
                                                                                         : DeviceRole::decoder;
}

Va861DeviceIdentity Va861DeviceIdentity::fromNetworkReading(const QString& ip, const QString& mac,
                                                            EndpointProductLine line, std::optional<DeviceRole> role,
                                                            const QString& netmask, IpPoolSweepZone zone) {
  const QString normalized = Va861LansetParser::normalizeMac(mac);
  const QString prefix =
      QLatin1String(line == EndpointProductLine::kx755 ? kIp755VendorMacPrefix : kDefaultVendorMacPrefix) +
      QLatin1Char(':');
  DeviceRole taken = role.value_or(_roleFromZone(zone));
  const kx515::Va861LanSettings settings{ip, netmask, normalized};
  if (!normalized.startsWith(prefix))
    return Va861DeviceIdentity(settings, taken, EndpointProductLineExt::modelFor(line, taken), false, false);
  bool factoryMac = false;
  if (line == EndpointProductLine::kx861) {
    const auto factoryMacOf = [line](DeviceRole r) {
      const DefaultIdentity id = DefaultIdentities::forModel(EndpointProductLineExt::modelFor(line, r), r);
      return Va861LansetParser::normalizeMac(id.mac.value_or(QString()));
    };
    if (normalized == factoryMacOf(DeviceRole::encoder)) {
      taken = DeviceRole::encoder;
      factoryMac = true;
    } else if (normalized == factoryMacOf(DeviceRole::decoder)) {
      taken = DeviceRole::decoder;
      factoryMac = true;
    }
  }
  return Va861DeviceIdentity(settings, taken, EndpointProductLineExt::modelFor(line, taken), factoryMac, true);
}

Va861DeviceIdentity Va861DeviceIdentity::unrecognizedHttp(EndpointProductLine line, const QString& ip,
                                                          IpPoolSweepZone zone) {
  const DeviceRole role = _roleFromZone(zone);
  const kx515::Va861LanSettings settings{ip, QString::fromLatin1(kSweepDefaultNetmask), QString::fromLatin1(kUnknownMac)};
  return Va861DeviceIdentity(settings, role, EndpointProductLineExt::modelFor(line, role), false, false);
}

bool IpPoolSweepEntry::needsAction() const {
  switch (disposition) {
    case SweepHostDisposition::unregisteredVa861:
    case SweepHostDisposition::registryMacElsewhere:
    case SweepHostDisposition::registryMacMismatch:
    case SweepHostDisposition::foreignHost:
    case SweepHostDisposition::unreadable:
      return true;
    default:
      return false;
  }
}

namespace {

template <typename Pred>
QList<IpPoolSweepEntry> sweepEntriesWhere(const QList<IpPoolSweepEntry>& entries, Pred pred) {
  QList<IpPoolSweepEntry> out;
  for (const IpPoolSweepEntry& e : entries)
    if (pred(e)) out << e;
  return out;
}

}  // namespace

QList<IpPoolSweepEntry> IpPoolSweepResult::aliveEntries() const {
  return sweepEntriesWhere(entries, [](const IpPoolSweepEntry& e) { return e.alive; });
}

int IpPoolSweepResult::aliveCount() const {
  return int(std::count_if(entries.begin(), entries.end(), [](const IpPoolSweepEntry& e) { return e.alive; }));
}

QList<IpPoolSweepEntry> IpPoolSweepResult::actionableEntries() const {
  return sweepEntriesWhere(entries, [](const IpPoolSweepEntry& e) { return e.needsAction(); });
}

QList<IpPoolSweepEntry> IpPoolSweepResult::unexpectedAlive() const { return actionableEntries(); }

int IpPoolSweepResult::conflictCount() const { return int(unexpectedAlive().size()); }

QList<IpPoolSweepEntry> IpPoolSweepResult::registryConflictEntries() const {
  return sweepEntriesWhere(entries, [](const IpPoolSweepEntry& e) {
    return e.alive && e.registryRole &&
           (e.registryStatus == ProvisioningStatus::failed ||
            e.disposition == SweepHostDisposition::registryMacMismatch);
  });
}

bool IpPoolSweepResult::factoryEncoderAlive() const {
  return std::any_of(entries.begin(), entries.end(),
                     [](const IpPoolSweepEntry& e) { return e.alive && e.zone == IpPoolSweepZone::factoryEncoder; });
}

bool IpPoolSweepResult::factoryDecoderAlive() const {
  return std::any_of(entries.begin(), entries.end(),
                     [](const IpPoolSweepEntry& e) { return e.alive && e.zone == IpPoolSweepZone::factoryDecoder; });
}

}  // namespace brelo::avbp
