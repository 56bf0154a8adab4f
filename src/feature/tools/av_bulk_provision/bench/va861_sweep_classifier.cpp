#include "feature/tools/av_bulk_provision/bench/va861_sweep_classifier.h"

#include <QStringList>

namespace brelo::avbp {

using kx515::Va861LansetParser;

namespace {

bool classifierHasText(const std::optional<QString>& v) { return v && !v->isEmpty(); }

// The key two MACs of one unit share. KX-VI794 rows hold the unit's channel
// id ("aa-bb-cc-dd-ee-ff-00-00") where the sweep's identity has its MAC
// pairs ("aa:bb:cc:dd:ee:ff"): for that line a channel id reads as the MAC
// of its first twelve hex digits, as the sweep derives it.
QString classifierMacKey(const QString& mac, EndpointProductLine line) {
  if (line == EndpointProductLine::kx552tr && mac.contains(QLatin1Char('-'))) {
    const QString hex = Vi794Allocate::hexDigits(Vi794Allocate::normalizeChannelId(mac));
    if (hex.size() == 16) {
      QStringList pairs;
      for (int i = 0; i < 12; i += 2) pairs << hex.mid(i, 2);
      return pairs.join(QLatin1Char(':'));
    }
  }
  return Va861LansetParser::normalizeMac(mac);
}

bool _isAcknowledged(const IpPoolSweepEntry& entry, const std::optional<Va861DeviceIdentity>& identity,
                     const ProvisionJob& job) {
  const QString mac =
      identity && !identity->lanSettings.mac.isEmpty() ? Va861LansetParser::normalizeMac(identity->lanSettings.mac) : QString();
  for (const AcknowledgedBenchHost& host : job.acknowledgedBenchHosts) {
    if (host.ip == entry.ip) return true;
    if (!mac.isEmpty() && classifierHasText(host.mac) && Va861LansetParser::normalizeMac(*host.mac) == mac) return true;
  }
  return false;
}

SweepHostDisposition _dispositionFor(const IpPoolSweepEntry& entry, const DeviceRegistryEntry* row,
                                     const DeviceRegistryEntry* macRow,
                                     const std::optional<Va861DeviceIdentity>& identity, const ProvisionJob& job) {
  const EndpointProductLine line = job.endpointProductLine;
  if (!entry.alive) return SweepHostDisposition::dead;
  if (_isAcknowledged(entry, identity, job)) return SweepHostDisposition::acknowledged;
  if (entry.zone == IpPoolSweepZone::factoryEncoder || entry.zone == IpPoolSweepZone::factoryDecoder)
    return SweepHostDisposition::factoryPresent;
  if (!row) {
    if (!identity) return SweepHostDisposition::unreadable;
    if (!identity->isRecognizedUnit) return SweepHostDisposition::foreignHost;
    if (macRow && macRow->assignedIp.value_or(QString()) != entry.ip) return SweepHostDisposition::registryMacElsewhere;
    return SweepHostDisposition::unregisteredVa861;
  }
  if (!identity || !classifierHasText(row->assignedMac)) return SweepHostDisposition::inRegistry;
  if (classifierMacKey(identity->lanSettings.mac, line) != classifierMacKey(*row->assignedMac, line))
    return SweepHostDisposition::registryMacMismatch;
  return SweepHostDisposition::inRegistry;
}

}  // namespace

QList<IpPoolSweepEntry> Va861SweepClassifier::apply(const QList<IpPoolSweepEntry>& entries, const ProvisionJob& job,
                                                    const SweepIdentities& identities) {
  const EndpointProductLine line = job.endpointProductLine;
  std::map<QString, const DeviceRegistryEntry*> byIp;
  std::map<QString, const DeviceRegistryEntry*> byMac;
  for (const DeviceRegistryEntry& row : job.registry) {
    if (classifierHasText(row.assignedIp)) byIp[*row.assignedIp] = &row;
    if (classifierHasText(row.assignedMac)) byMac[classifierMacKey(*row.assignedMac, line)] = &row;
  }
  QList<IpPoolSweepEntry> out;
  out.reserve(entries.size());
  for (const IpPoolSweepEntry& entry : entries) {
    const auto rowAt = byIp.find(entry.ip);
    const DeviceRegistryEntry* row = rowAt == byIp.end() ? nullptr : rowAt->second;
    const auto given = identities.find(entry.ip);
    const std::optional<Va861DeviceIdentity> identity =
        given != identities.end() && given->second ? given->second : entry.identity;
    const DeviceRegistryEntry* macRow = nullptr;
    if (identity) {
      const auto m = byMac.find(classifierMacKey(identity->lanSettings.mac, line));
      if (m != byMac.end()) macRow = m->second;
    }

    IpPoolSweepEntry next;
    next.ip = entry.ip;
    next.zone = entry.zone;
    next.alive = entry.alive;
    next.latencyMs = entry.latencyMs;
    if (row) {
      next.registryRole = row->role;
      next.registryStatus = row->status;
    }
    next.identity = identity;
    if (row)
      next.linkedRegistryId = row->id;
    else if (macRow)
      next.linkedRegistryId = macRow->id;

    next.disposition = _dispositionFor(entry, row, macRow, identity, job);
    out << next;
  }
  return out;
}

}  // namespace brelo::avbp
