#include "feature/tools/av_bulk_provision/bench/ip_pool_subnet_sweep.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "feature/devices/kx515/va861_http_client.h"
#include "feature/tools/av_bulk_provision/bench/va861_sweep_classifier.h"
#include "feature/tools/network_scanner/domain/ip_range.h"
#include "services/net/discovery_bind_preference.h"
#include "services/net/local_ipv4.h"

namespace brelo::avbp {

using namespace std::chrono_literals;
using network_scanner::IpRange;

namespace {

std::map<QString, const DeviceRegistryEntry*> sweepRegistryByIp(const ProvisionJob& job) {
  std::map<QString, const DeviceRegistryEntry*> byIp;
  for (const DeviceRegistryEntry& row : job.registry)
    if (row.assignedIp && !row.assignedIp->isEmpty()) byIp[*row.assignedIp] = &row;
  return byIp;
}

IpPoolSweepEntry sweepEntryFor(const QString& ip, const ProvisionJob& job,
                               const std::map<QString, const DeviceRegistryEntry*>& byIp) {
  IpPoolSweepEntry e;
  e.ip = ip;
  e.zone = IpPoolSubnetSweep::zoneFor(ip, job);
  if (const auto it = byIp.find(ip); it != byIp.end()) {
    e.registryRole = it->second->role;
    e.registryStatus = it->second->status;
  }
  return e;
}

// Whether a registered address still answers, by the mvTp client's ping.
QCoro::Task<bool> _probeVi794Reachable(Vi794Network network, QString ip) {
  const Vi794UdpClient client(QString::fromLatin1(kFactorySubnetPrefix), std::nullopt, network);
  const bool up = co_await client.pingReachable(ip, IpPoolSubnetSweep::kVi794PingTimeout);
  co_return up;
}

void sweepProgress(const std::function<void(int, int)>& onProgress, int done, int total) {
  if (onProgress) onProgress(done, total);
}

}  // namespace

IpPoolSubnetSweep::IpPoolSubnetSweep() : IpPoolSubnetSweep(Options{}) {}

IpPoolSubnetSweep::IpPoolSubnetSweep(Options options) : m_options(std::move(options)) {
  if (!m_options.probe) {
    m_options.probe = [](QString host) {
      network_scanner::HostProbeOptions o;
      o.ports = {80};
      o.timeout = kProbeTimeout;
      return network_scanner::HostProbe::probe(std::move(host), o);
    };
  }
  if (!m_options.vi794Ping) {
    const Vi794Network network = m_options.vi794Network;
    m_options.vi794Ping = [network](QString ip) { return _probeVi794Reachable(network, std::move(ip)); };
  }
}

int IpPoolSubnetSweep::_compareIp(const QString& a, const QString& b) {
  const auto pa = IpRange::parseOctets(a);
  const auto pb = IpRange::parseOctets(b);
  if (pa && pb) {
    const qint64 va = IpRange::toInt32(*pa);
    const qint64 vb = IpRange::toInt32(*pb);
    return va < vb ? -1 : (va > vb ? 1 : 0);
  }
  return a.compare(b);
}

bool IpPoolSubnetSweep::_inInclusiveRange(const QString& ip, const QString& start, const QString& end) {
  const auto v = IpRange::parseOctets(ip);
  const auto s = IpRange::parseOctets(start);
  const auto e = IpRange::parseOctets(end);
  if (!v || !s || !e) return false;
  const qint64 x = IpRange::toInt32(*v);
  return IpRange::toInt32(*s) <= x && x <= IpRange::toInt32(*e);
}

QStringList IpPoolSubnetSweep::buildTargetIps(const ProvisionJob& job) {
  QStringList all;
  const IpPoolConfig& pools = job.ipPools;
  // enumerate refuses bad, reversed and over-wide ranges: such a pool adds nothing.
  all << IpRange::enumerate(pools.encoderStart, pools.encoderEnd).value_or(QStringList());
  all << IpRange::enumerate(pools.decoderStart, pools.decoderEnd).value_or(QStringList());
  QStringList factory;
  if (EndpointProductLineExt::usesDistinctFactoryIpsPerRole(job.endpointProductLine))
    factory << job.factoryIpFor(DeviceRole::encoder);
  factory << job.factoryIpFor(DeviceRole::decoder);
  // Lines without a known factory address have a placeholder there, which is
  // no address to probe.
  for (const QString& ip : factory)
    if (IpRange::parseOctets(ip)) all << ip;
  std::set<QString> seen;
  QStringList out;
  for (const QString& ip : all)
    if (seen.insert(ip).second) out << ip;
  std::stable_sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return _compareIp(a, b) < 0; });
  return out;
}

IpPoolSweepZone IpPoolSubnetSweep::zoneFor(const QString& ip, const ProvisionJob& job) {
  const QString encoderFactory = job.factoryIpFor(DeviceRole::encoder);
  const QString decoderFactory = job.factoryIpFor(DeviceRole::decoder);
  if (EndpointProductLineExt::usesDistinctFactoryIpsPerRole(job.endpointProductLine)) {
    if (ip == encoderFactory) return IpPoolSweepZone::factoryEncoder;
    if (ip == decoderFactory) return IpPoolSweepZone::factoryDecoder;
  } else if (ip == decoderFactory || ip == encoderFactory) {
    return IpPoolSweepZone::factoryDecoder;
  }
  const IpPoolConfig& pools = job.ipPools;
  if (_inInclusiveRange(ip, pools.encoderStart, pools.encoderEnd)) return IpPoolSweepZone::encoderPool;
  if (_inInclusiveRange(ip, pools.decoderStart, pools.decoderEnd)) return IpPoolSweepZone::decoderPool;
  return IpPoolSweepZone::encoderPool;
}

BenchHttpSweepIdentifier IpPoolSubnetSweep::defaultIdentifierFor(EndpointProductLine line) {
  BenchHttpSweepIdentifier identifier;
  identifier.timeout = 3s;
  if (line == EndpointProductLine::kx861) {
    identifier.lansetReader = [](QString ip) -> QCoro::Task<std::optional<kx515::Va861LanSettings>> {
      kx515::Va861HttpClient client;
      client.getTimeout = 3s;
      client.postTimeout = 10s;
      const std::optional<kx515::Va861LanSettings> settings = co_await client.readLanSettings(ip);
      co_return settings;
    };
  }
  return identifier;
}

void IpPoolSubnetSweep::cancel() {
  m_scan->cancel();
}

QCoro::Task<IpPoolSweepResult> IpPoolSubnetSweep::run(ProvisionJob job, std::function<void()> onIdentifying,
                                                      std::function<void(int, int)> onProgress) {
  // Copies only: the caller may drop this object while the sweep runs.
  const Options options = m_options;
  const std::shared_ptr<BenchScanSlot> scan = m_scan;
  if (job.endpointProductLine == EndpointProductLine::kx552tr) {
    IpPoolSweepResult r = co_await _runVi794ChannelFirst(job, options, onIdentifying, onProgress);
    co_return r;
  }
  IpPoolSweepResult r = co_await _runTcp(job, options, scan, onIdentifying, onProgress);
  co_return r;
}

QCoro::Task<IpPoolSweepResult> IpPoolSubnetSweep::_runTcp(ProvisionJob job, Options options,
                                                          std::shared_ptr<BenchScanSlot> scan,
                                                          std::function<void()> onIdentifying,
                                                          std::function<void(int, int)> onProgress) {
  IpPoolSweepResult result;
  const QStringList targets = buildTargetIps(job);
  if (targets.isEmpty()) {
    result.sweptAt = QDateTime::currentDateTime();
    co_return result;
  }
  const auto byIp = sweepRegistryByIp(job);

  const BenchScanSlot::Outcome scanned = co_await BenchScanSlot::scan(scan, targets, kConcurrency, options.probe, onProgress);
  const bool stoppedEarly = scanned.stoppedEarly;

  QList<IpPoolSweepEntry> entries;
  for (const network_scanner::ScannedHostPtr& host : scanned.hosts) {
    IpPoolSweepEntry e = sweepEntryFor(host->ip, job, byIp);
    e.alive = host->state == network_scanner::ScannedHostState::alive;
    e.latencyMs = host->latencyMs;
    entries << e;
  }

  const EndpointProductLine line = job.endpointProductLine;
  bool identified = false;
  if (line == EndpointProductLine::kx861 || line == EndpointProductLine::kx755) {
    if (onIdentifying) onIdentifying();
    const BenchHttpSweepIdentifier identifier = options.identifier.value_or(defaultIdentifierFor(line));
    const SweepIdentities identities = co_await identifier.identifyAliveHosts(entries, line);
    entries = Va861SweepClassifier::apply(entries, job, identities);
    identified = true;
  } else {
    entries = Va861SweepClassifier::apply(entries, job);
  }
  result.sweptAt = QDateTime::currentDateTime();
  result.entries = entries;
  result.probeCount = int(targets.size());
  result.stoppedEarly = stoppedEarly;
  result.identified = identified;
  co_return result;
}

QString IpPoolSubnetSweep::mapVi794CandidateToBenchIp(const Vi794ScanCandidate& unit, const QStringList& targets,
                                                      const QString& factoryIp) {
  const QString address = unit.address.value_or(QString()).trimmed();
  if (address.isEmpty() || address == QLatin1String(kVi794FactoryAddress) || address == factoryIp) return factoryIp;
  // A unit still on the factory /24 at an address the job does not use.
  if (!targets.contains(address) && address.startsWith(QLatin1String(kVi794FactoryPrefix))) return factoryIp;
  return address;
}

QString IpPoolSubnetSweep::_macFromVi794Candidate(const Vi794ScanCandidate& unit) {
  const QString eth = unit.ethMac.value_or(QString()).trimmed();
  if (!eth.isEmpty()) return kx515::Va861LansetParser::normalizeMac(eth);
  const QString hex = Vi794Allocate::hexDigits(Vi794Allocate::normalizeChannelId(unit.channelId));
  if (hex.size() < 12) return QString::fromLatin1(kUnknownMac);
  QStringList pairs;
  for (int i = 0; i < 12; i += 2) pairs << hex.mid(i, 2);
  return pairs.join(QLatin1Char(':'));
}

Va861DeviceIdentity IpPoolSubnetSweep::identityFromVi794Candidate(const Vi794ScanCandidate& unit,
                                                                  EndpointProductLine line, IpPoolSweepZone zone) {
  DeviceRole role;
  if (unit.isEncoderChannel())
    role = DeviceRole::encoder;
  else if (unit.isDecoderChannel())
    role = DeviceRole::decoder;
  else
    role = Va861DeviceIdentity::_roleFromZone(zone);
  QString address = unit.address.value_or(QString()).trimmed();
  if (address.isEmpty()) address = QStringLiteral("0.0.0.0");
  const kx515::Va861LanSettings settings{address, QString::fromLatin1(kSweepDefaultNetmask),
                                         _macFromVi794Candidate(unit)};
  return Va861DeviceIdentity(settings, role, EndpointProductLineExt::modelFor(line, role), false, true);
}

QCoro::Task<IpPoolSweepResult> IpPoolSubnetSweep::_runVi794ChannelFirst(ProvisionJob job, Options options,
                                                                        std::function<void()> onIdentifying,
                                                                        std::function<void(int, int)> onProgress) {
  const QStringList targets = buildTargetIps(job);
  const QString factoryIp = job.factoryIpFor(DeviceRole::decoder);
  const auto byIp = sweepRegistryByIp(job);

  sweepProgress(onProgress, 0, 1);
  if (onIdentifying) onIdentifying();
  const Vi794Network network = options.vi794Network;
  const Vi794UdpClient client = co_await DiscoveryBindPreference::createVi794Client(network);
  const QList<Vi794ScanCandidate> units = co_await client.scan(options.vi794ScanListen);
  sweepProgress(onProgress, 1, 1);

  std::map<QString, Vi794ScanCandidate> channelAt;
  for (const Vi794ScanCandidate& unit : units) {
    if (!unit.isDecoderChannel() && !unit.isEncoderChannel()) continue;
    const QString at = mapVi794CandidateToBenchIp(unit, targets, factoryIp);
    channelAt.emplace(at, unit);  // the first channel for an address wins
  }

  // Registered addresses no channel claimed: do they still answer at all?
  QStringList unclaimed;
  for (const auto& registered : byIp)
    if (!channelAt.count(registered.first)) unclaimed << registered.first;
  std::vector<QCoro::Task<bool>> pings;
  pings.reserve(size_t(unclaimed.size()));
  for (const QString& ip : unclaimed) pings.push_back(options.vi794Ping(ip));
  std::set<QString> answering;
  for (qsizetype i = 0; i < unclaimed.size(); ++i) {
    bool up = false;
    try {
      up = co_await std::move(pings[size_t(i)]);
    } catch (const std::exception&) {
    }
    if (up) answering.insert(unclaimed[i]);
  }

  QList<IpPoolSweepEntry> entries;
  SweepIdentities identities;
  for (const QString& ip : targets) {
    IpPoolSweepEntry e = sweepEntryFor(ip, job, byIp);
    const auto channel = channelAt.find(ip);
    e.alive = channel != channelAt.end() || (byIp.count(ip) && answering.count(ip));
    if (channel != channelAt.end())
      identities[ip] = identityFromVi794Candidate(channel->second, job.endpointProductLine, e.zone);
    entries << e;
  }

  IpPoolSweepResult result;
  result.entries = Va861SweepClassifier::apply(entries, job, identities);
  result.sweptAt = QDateTime::currentDateTime();
  result.probeCount = 1;
  result.stoppedEarly = false;
  result.identified = true;
  result.vi794Units = units;
  result.channelFirst = true;
  co_return result;
}

}  // namespace brelo::avbp
