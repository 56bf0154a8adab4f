#include "feature/tools/av_bulk_provision/orchestrator/port_provision_script.h"

#include <algorithm>

#include "feature/tools/av_bulk_provision/endpoint/endpoint_provisioner.h"
#include "feature/tools/av_bulk_provision/job/address_checks.h"
#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/network_scanner/scanner/host_probe.h"

namespace brelo::avbp {

namespace {

DeviceRole deviceRoleOf(PortPlanRole role) {
  return role == PortPlanRole::decoder ? DeviceRole::decoder : DeviceRole::encoder;
}

int roleRank(PortPlanRole role) {
  switch (role) {
    case PortPlanRole::encoder:
      return 0;
    case PortPlanRole::decoder:
      return 1;
    case PortPlanRole::skip:
      break;
  }
  return 2;
}

// The address a finished port keeps: its ledger address, or the factory one.
QString doneAddress(const PortLedgerEntry& entry, const QString& factoryIp) {
  const QString assigned = entry.assignedIp.value_or(QString()).trimmed();
  return assigned.isEmpty() ? factoryIp : assigned;
}

QString dottedQuad(quint32 v) {
  return QStringLiteral("%1.%2.%3.%4").arg(v >> 24).arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}

// Two factory MACs every unit of a line shares; a unit MAC must never be one.
constexpr int kSharedFactoryMacs[] = {0x6001, 0x6002};

}  // namespace

bool PortProvisionStep::needsSwitchVlanMove(const ProvisionJob& job) const {
  return Ip755Routing::usesSwitchVlanRouting(job) && role == DeviceRole::encoder && finalVlan != 1;
}

PortProvisionStep PortProvisionStep::copyWith(DeviceRole newRole, QString newIp, int newVlan, DefaultIdentity identity,
                                              std::optional<int> newEncoderIndex, std::optional<int> newGroup,
                                              bool clearEncoderIndex, bool clearMulticastGroup) const {
  PortProvisionStep s = *this;
  s.role = newRole;
  s.plannedIp = std::move(newIp);
  s.finalVlan = newVlan;
  s.factoryIdentity = std::move(identity);
  s.inferRoleAtDetect = false;
  s.encoderIndex = clearEncoderIndex ? std::nullopt : (newEncoderIndex ? newEncoderIndex : encoderIndex);
  s.multicastGroup = clearMulticastGroup ? std::nullopt : (newGroup ? newGroup : multicastGroup);
  return s;
}

QCoro::Task<bool> IpAddressAvailabilityProbe::isAddressInUse(QString ip, std::chrono::milliseconds timeout) {
  network_scanner::HostProbeOptions options;
  options.ports = {80};
  options.timeout = timeout;
  const network_scanner::HostProbeResult result = co_await network_scanner::HostProbe::probe(ip, options);
  co_return result.reachable;
}

// ---- allocator ----

IpPoolAllocator::IpPoolAllocator(const ProvisionJob& job) : m_job(job) {}
IpPoolAllocator::IpPoolAllocator(ProvisionJob& job) : m_job(job), m_writable(&job) {}

QStringList IpPoolAllocator::poolIps(DeviceRole role) const {
  const bool encoder = role == DeviceRole::encoder;
  const std::optional<quint32> start = ipv4Value((encoder ? m_job.ipPools.encoderStart : m_job.ipPools.decoderStart).trimmed());
  const std::optional<quint32> end = ipv4Value((encoder ? m_job.ipPools.encoderEnd : m_job.ipPools.decoderEnd).trimmed());
  QStringList out;
  if (!start || !end) return out;
  // A stored job may hold a pool that validation would refuse: walk no more
  // than the widest pool allowed.
  for (quint64 v = *start; v <= *end && out.size() < kMaxPoolSpan; ++v) out << dottedQuad(static_cast<quint32>(v));
  return out;
}

bool IpPoolAllocator::holdsAssignedIp(const DeviceRegistryEntry& entry) {
  return entry.assignedIp && !entry.assignedIp->isEmpty() &&
         (entry.status == ProvisioningStatus::provisioning || entry.status == ProvisioningStatus::provisioned ||
          entry.status == ProvisioningStatus::verified);
}

QSet<QString> IpPoolAllocator::heldIps(std::optional<int> exceptPort) const {
  QSet<QString> held = m_claimed;
  for (const DeviceRegistryEntry& e : m_job.registry)
    if (holdsAssignedIp(e) && e.port != exceptPort) held.insert(*e.assignedIp);
  for (const PortLedgerEntry& e : m_job.portLedger.values()) {
    if (!e.isDone() || e.port == exceptPort) continue;
    const QString ip = e.assignedIp.value_or(QString()).trimmed();
    if (!ip.isEmpty()) held.insert(ip);
  }
  return held;
}

QString IpPoolAllocator::peekNextIp(DeviceRole role) const {
  const QSet<QString> held = heldIps();
  for (const QString& ip : poolIps(role))
    if (!held.contains(ip)) return ip;
  throw ProvisionStateError(kExhausted);
}

QString IpPoolAllocator::nextIp(DeviceRole role) {
  const QString ip = peekNextIp(role);
  m_claimed.insert(ip);
  m_reserved.insert(ip);
  return ip;
}

QCoro::Task<QString> IpPoolAllocator::claimNextAvailableIp(DeviceRole role, int port, QString preferred) {
  QSet<QString> held = heldIps(port);
  QSet<QString> reclaimable(m_job.reclaimablePoolIps.begin(), m_job.reclaimablePoolIps.end());
  preferred = preferred.trimmed();
  // The address nextIp set aside for this step (a re-planned role, a step
  // without a planned address) is not another's.
  if (!preferred.isEmpty() && m_reserved.contains(preferred)) held.remove(preferred);
  const PortLedgerEntry* own = m_job.portLedger.find(port);
  if (!preferred.isEmpty() && own && own->assignedIp && own->assignedIp->trimmed() == preferred)
    reclaimable.insert(preferred);
  const QStringList pool = poolIps(role);
  QStringList order;
  if (!preferred.isEmpty()) order << preferred;
  for (const QString& ip : pool)
    if (ip != preferred) order << ip;
  InUseProbe inUse = m_inUse;
  if (!inUse) inUse = [](QString ip) { return IpAddressAvailabilityProbe::isAddressInUse(ip); };
  for (const QString& ip : order) {
    if (!pool.contains(ip) || held.contains(ip)) continue;
    if (!reclaimable.contains(ip)) {
      const bool busy = co_await inUse(ip);
      if (busy) continue;
    }
    m_claimed.insert(ip);
    m_reserved.remove(ip);
    if (m_writable) m_writable->consumeReclaimablePoolIp(ip);
    co_return ip;
  }
  throw ProvisionStateError(kNoFreeAddress);
}

QString IpPoolAllocator::nextMac(int port, DeviceRole role) const {
  const int roleIndex = role == DeviceRole::decoder ? 1 : 0;
  int v = ((port * 10 + roleIndex + 1) ^ m_job.macSalt) & 0xFFFF;
  // Flipping the top bit cannot meet another port's value for any port
  // below 3276, so unit MACs stay distinct.
  if (std::find(std::begin(kSharedFactoryMacs), std::end(kSharedFactoryMacs), v) != std::end(kSharedFactoryMacs))
    v ^= 0x8000;
  return QStringLiteral("00:0b:78:00:%1:%2").arg(v >> 8, 2, 16, QLatin1Char('0')).arg(v & 0xFF, 2, 16, QLatin1Char('0'));
}

int IpPoolAllocator::provisionedCount(const ProvisionJob& job) {
  int n = 0;
  for (const DeviceRegistryEntry& e : job.registry)
    if (e.role == DeviceRole::encoder && e.assignedIp && !e.assignedIp->isEmpty()) ++n;
  return n;
}

QStringList IpPoolAllocator::planCapacityIssues(const ProvisionJob& job) {
  QStringList out;
  if (job.ipPools.validate()) return out;
  for (DeviceRole role : {DeviceRole::encoder, DeviceRole::decoder}) {
    int count = 0;
    for (const PortPlanEntry& e : port_plan::activePortPlanEntries(job.portPlan))
      if (deviceRoleOf(e.role) == role && !job.portLedgerDone(e.port)) ++count;
    if (count == 0) continue;
    const IpPoolAllocator allocator(job);
    const QSet<QString> held = allocator.heldIps();
    int free = 0;
    for (const QString& ip : allocator.poolIps(role))
      if (!held.contains(ip)) ++free;
    if (free >= count) continue;
    const QString name = enumName(role);
    const bool encoder = role == DeviceRole::encoder;
    const QString& start = encoder ? job.ipPools.encoderStart : job.ipPools.decoderStart;
    const QString& end = encoder ? job.ipPools.encoderEnd : job.ipPools.decoderEnd;
    out << name + QStringLiteral(" pool ") + start + QString::fromUtf8("–") + end + QStringLiteral(" has ") +
               QString::number(free) + QStringLiteral(" free address") + (free == 1 ? QString() : QStringLiteral("es")) +
               QStringLiteral(" but ") + QString::number(count) + QStringLiteral(" unfinished ") + name +
               (count == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" remain (") +
               QString::number(count - free) +
               QStringLiteral(" short). Widen the pool, clear done units, or plan fewer ") + name + QStringLiteral("s.");
  }
  return out;
}

// ---- script ----

bool PortProvisionScript::assignsMulticast(const ProvisionJob& job, DeviceRole role) {
  return Ip755Routing::assignsMulticastChannel(job.routingMode, job.endpointModelFor(role), role);
}

int PortProvisionScript::finalVlanFor(int encoderIndex, const ProvisionJob& job, DeviceRole role) {
  return role == DeviceRole::decoder ? 1 : Ip755Routing::portVlanAfter(encoderIndex, job);
}

std::optional<int> PortProvisionScript::groupFor(DeviceRole role, std::optional<int> encoderIndex) const {
  if (!assignsMulticast(m_job, role) || !encoderIndex) return std::nullopt;
  return m_job.routingMode == RoutingMode::switchBasedRouting ? 1 : *encoderIndex;
}

QList<PortPlanEntry> PortProvisionScript::portsForRun() const {
  return port_plan::runPortPlanEntries(m_job.criticalPorts, m_job.portPlan,
                                       m_job.portIsolationMode == PortIsolationMode::switchAutomated);
}

QList<PortProvisionStep> PortProvisionScript::buildPortSteps() const {
  IpPoolAllocator allocator(m_job);
  int counter = 0;
  QList<PortPlanEntry> entries = portsForRun();
  if (EndpointProductLineExt::requiresEncodersFirstProvisioning(m_job.endpointProductLine))
    std::stable_sort(entries.begin(), entries.end(), [](const PortPlanEntry& a, const PortPlanEntry& b) {
      const int ra = roleRank(a.role), rb = roleRank(b.role);
      return ra != rb ? ra < rb : a.port < b.port;
    });
  QList<PortProvisionStep> steps;
  for (const PortPlanEntry& e : entries) {
    const bool skip = e.role == PortPlanRole::skip;
    PortProvisionStep s;
    s.port = e.port;
    s.role = deviceRoleOf(e.role);
    s.inferRoleAtDetect = skip;
    if (!skip && s.role == DeviceRole::encoder) ++counter;
    s.factoryIdentity = DefaultIdentities::forModel(m_job.endpointModelFor(s.role), s.role);
    if (!skip) {
      const PortLedgerEntry* ledger = m_job.portLedger.find(e.port);
      if (!m_job.dryRun && ledger && ledger->isDone()) s.plannedIp = doneAddress(*ledger, s.factoryIdentity.ip);
      else s.plannedIp = allocator.nextIp(s.role);
    }
    s.finalVlan = finalVlanFor(skip ? 0 : counter, m_job, s.role);
    if (!skip && assignsMulticast(m_job, s.role))
      s.multicastGroup = m_job.routingMode == RoutingMode::switchBasedRouting ? 1 : counter;
    if (!skip && s.role == DeviceRole::encoder) s.encoderIndex = counter;
    s.installerLabel = e.installerLabel;
    steps.append(s);
  }
  return steps;
}

PortProvisionStep PortProvisionScript::resolveInferredRole(const PortProvisionStep& step, DeviceRole role,
                                                           IpPoolAllocator& allocator) const {
  std::optional<int> encoderIndex;
  if (role == DeviceRole::encoder) {
    int n = 0;
    for (const DeviceRegistryEntry& e : m_job.registry)
      if (e.role == DeviceRole::encoder) ++n;
    encoderIndex = n + 1;
  }
  DefaultIdentity identity = DefaultIdentities::forModel(m_job.endpointModelFor(role), role);
  const PortLedgerEntry* ledger = m_job.portLedger.find(step.port);
  QString ip;
  if (m_job.dryRun || !ledger || !ledger->isDone()) {
    ip = step.plannedIp;
    if (ip.trimmed().isEmpty() || role != step.role) ip = allocator.nextIp(role);
  } else {
    ip = doneAddress(*ledger, identity.ip);
  }
  const int vlan = finalVlanFor(encoderIndex.value_or(0), m_job, role);
  const std::optional<int> group = groupFor(role, encoderIndex);
  return step.copyWith(role, ip, vlan, identity, encoderIndex, group, !encoderIndex, !group);
}

PortProvisionStep PortProvisionScript::buildAdHocStep(int deviceIndex, std::optional<int> encoderIndex,
                                                      DeviceRole role) const {
  if (role == DeviceRole::encoder) {
    if (!encoderIndex) encoderIndex = IpPoolAllocator::provisionedCount(m_job) + 1;
  } else {
    encoderIndex.reset();
  }
  const IpPoolAllocator allocator(m_job);
  PortProvisionStep s;
  s.port = deviceIndex;
  s.role = role;
  s.encoderIndex = encoderIndex;
  s.plannedIp = allocator.peekNextIp(role);
  s.finalVlan = finalVlanFor(encoderIndex.value_or(0), m_job, role);
  s.factoryIdentity = DefaultIdentities::forModel(m_job.endpointModelFor(role), role);
  s.multicastGroup = groupFor(role, encoderIndex);
  return s;
}

std::optional<PortProvisionStep> PortProvisionScript::stepForPort(int port) const {
  for (const PortProvisionStep& s : buildPortSteps())
    if (s.port == port) return s;
  return std::nullopt;
}

int PortProvisionScript::encoderStepCount() const {
  int n = 0;
  for (const PortPlanEntry& e : m_job.portPlan)
    if (e.role == PortPlanRole::encoder) ++n;
  return n;
}

int PortProvisionScript::decoderStepCount() const {
  int n = 0;
  for (const PortPlanEntry& e : m_job.portPlan)
    if (e.role == PortPlanRole::decoder) ++n;
  return n;
}

}  // namespace brelo::avbp
