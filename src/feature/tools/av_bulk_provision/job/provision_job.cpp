#include "feature/tools/av_bulk_provision/job/provision_job.h"

#include <climits>
#include <string>

#include <QHash>
#include <QRandomGenerator>

#include "common/json_read.h"
#include "feature/tools/av_bulk_provision/job/address_checks.h"
#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/av_bulk_provision/job/job_json.h"

namespace brelo::avbp {

using namespace job_json;

// ---- pools ----

IpPoolConfig IpPoolConfig::defaultFor(EndpointProductLine line) {
  switch (line) {
    case EndpointProductLine::kx861:
      return {QStringLiteral("192.168.168.57"), QStringLiteral("192.168.168.126"), QStringLiteral("192.168.168.127"),
              QStringLiteral("192.168.168.253")};
    case EndpointProductLine::kx755:
      return {QStringLiteral("192.168.1.13"), QStringLiteral("192.168.1.126"), QStringLiteral("192.168.1.127"),
              QStringLiteral("192.168.1.253")};
    case EndpointProductLine::kx552tr:
      return {QStringLiteral("169.254.8.10"), QStringLiteral("169.254.8.100"), QStringLiteral("169.254.20.1"),
              QStringLiteral("169.254.20.100")};
    default:
      return {};
  }
}

IpPoolConfig IpPoolConfig::copyWith(std::optional<QString> es, std::optional<QString> ee, std::optional<QString> ds,
                                    std::optional<QString> de) const {
  return {es.value_or(encoderStart), ee.value_or(encoderEnd), ds.value_or(decoderStart), de.value_or(decoderEnd)};
}

Json IpPoolConfig::toJson() const {
  Json j = Json::object();
  j["encoderStart"] = utf8(encoderStart);
  j["encoderEnd"] = utf8(encoderEnd);
  j["decoderStart"] = utf8(decoderStart);
  j["decoderEnd"] = utf8(decoderEnd);
  return j;
}

IpPoolConfig IpPoolConfig::fromJson(const Json& mapOrNull) {
  IpPoolConfig p;
  if (mapOrNull.is_null()) return p;
  requireObject(mapOrNull, "\"ipPools\"");
  p.encoderStart = optString(mapOrNull, "encoderStart").value_or(p.encoderStart);
  p.encoderEnd = optString(mapOrNull, "encoderEnd").value_or(p.encoderEnd);
  p.decoderStart = optString(mapOrNull, "decoderStart").value_or(p.decoderStart);
  p.decoderEnd = optString(mapOrNull, "decoderEnd").value_or(p.decoderEnd);
  return p;
}

bool IpPoolConfig::isValidIpv4(const QString& text) { return isDottedIpv4(text.trimmed()); }

QList<int> IpPoolConfig::parseIp(const QString& text) {
  QList<int> out;
  for (const QString& part : text.trimmed().split(QLatin1Char('.'))) out.append(part.toInt());
  return out;
}

std::optional<QString> IpPoolConfig::validate() const {
  if (!isValidIpv4(encoderStart) || !isValidIpv4(encoderEnd))
    return QStringLiteral("Encoder range must use valid IPv4 addresses.");
  if (!isValidIpv4(decoderStart) || !isValidIpv4(decoderEnd))
    return QStringLiteral("Decoder range must use valid IPv4 addresses.");
  if (*ipv4Value(encoderStart.trimmed()) > *ipv4Value(encoderEnd.trimmed()))
    return QString::fromUtf8("Encoder start must be ≤ encoder end.");
  if (*ipv4Value(decoderStart.trimmed()) > *ipv4Value(decoderEnd.trimmed()))
    return QString::fromUtf8("Decoder start must be ≤ decoder end.");
  // A wider range would have the allocator and the sweeps walk a whole /8.
  if (ipv4Span(encoderStart, encoderEnd) > kMaxPoolSpan)
    return QStringLiteral("Encoder range must span at most %1 addresses.").arg(kMaxPoolSpan);
  if (ipv4Span(decoderStart, decoderEnd) > kMaxPoolSpan)
    return QStringLiteral("Decoder range must span at most %1 addresses.").arg(kMaxPoolSpan);
  return std::nullopt;
}

// ---- planned actions ----

QString PlannedAction::readinessText(ApiReadiness r) {
  switch (r) {
    case ApiReadiness::availableInApp:
      return QStringLiteral("Available in app (not wired to tool)");
    case ApiReadiness::stubOnly:
      return QStringLiteral("Tool stub only");
    case ApiReadiness::partial:
      return QString::fromUtf8("Partial — needs mapping/doc");
    case ApiReadiness::missing:
      return QString::fromUtf8("Missing — needs API doc");
  }
  return QString();
}

Json PlannedAction::toJson() const {
  Json j = Json::object();
  j.get_ref<Json::object_t&>().reserve(6);
  j["phase"] = utf8(phase);
  j["target"] = utf8(target);
  j["operation"] = utf8(operation);
  j["detail"] = utf8(detail);
  j["readiness"] = enumName(readiness);
  j["appReference"] = orNull(appReference);
  return j;
}

PlannedAction PlannedAction::fromJson(const Json& map) {
  requireObject(map, "a planned action");
  PlannedAction a;
  a.phase = reqString(map, "phase");
  a.target = reqString(map, "target");
  a.operation = reqString(map, "operation");
  a.detail = reqString(map, "detail");
  a.readiness = optEnum<ApiReadiness>(map, "readiness").value_or(ApiReadiness::stubOnly);
  a.appReference = optString(map, "appReference");
  return a;
}

QString PlannedAction::toLogLine() const {
  QString line = QStringLiteral("[DRY RUN] ") + phase + QStringLiteral(" | ") + target + QStringLiteral(" | ") +
                 operation + QStringLiteral(": ") + detail + QStringLiteral(" (") + readinessText(readiness) +
                 QStringLiteral(")");
  if (appReference) line += QStringLiteral(" [") + *appReference + QStringLiteral("]");
  return line;
}

// ---- ledger map ----

PortLedger PortLedger::fromEntries(const QList<PortLedgerEntry>& entries) {
  PortLedger out;
  QHash<int, qsizetype> at;
  at.reserve(entries.size());
  for (const PortLedgerEntry& e : entries) {
    const auto it = at.constFind(e.port);
    if (it != at.cend()) {
      out.m_entries[*it] = e;
    } else {
      at.insert(e.port, out.m_entries.size());
      out.m_entries.append(e);
    }
  }
  return out;
}

const PortLedgerEntry* PortLedger::find(int port) const {
  for (const PortLedgerEntry& e : m_entries)
    if (e.port == port) return &e;
  return nullptr;
}

void PortLedger::put(const PortLedgerEntry& entry) {
  for (PortLedgerEntry& e : m_entries)
    if (e.port == entry.port) {
      e = entry;
      return;
    }
  m_entries.append(entry);
}

bool PortLedger::remove(int port) {
  return m_entries.removeIf([port](const PortLedgerEntry& e) { return e.port == port; }) > 0;
}

// ---- job ----

ProvisionJob::ProvisionJob(const Init& init)
    : id(init.id),
      switchModel(init.switchModel),
      endpointProductLine(init.endpointProductLine),
      portIsolationMode(init.portIsolationMode.value_or(
          EndpointProductLineExt::defaultPortIsolationMode(init.endpointProductLine))),
      ipPools(init.ipPools.value_or(IpPoolConfig::defaultFor(init.endpointProductLine))) {
  // The line's own mode decides the defaults, whatever mode was asked for.
  const bool lineAutomated = EndpointProductLineExt::defaultPortIsolationMode(init.endpointProductLine) ==
                             PortIsolationMode::switchAutomated;
  portCount = init.portCount.value_or(24);
  criticalPorts = init.criticalPorts.value_or(lineAutomated ? defaultCriticalPortsForPortCount(24) : QList<int>{});
  portPlan = init.portPlan.value_or(lineAutomated ? port_plan::defaultPortPlan(24) : QList<PortPlanEntry>{});
  macSalt = init.macSalt.value_or(static_cast<int>(QRandomGenerator::system()->bounded(65536u)));
  createdAt = QDateTime::currentDateTime();
  updatedAt = createdAt;
}

ProvisionJob ProvisionJob::create() {
  Init init;
  init.id = QString::number(QDateTime::currentMSecsSinceEpoch());
  init.endpointProductLine = EndpointProductLine::kx861;
  return ProvisionJob(init);
}

Json ProvisionJob::toJson(SwitchPasswordField password) const {
  Json j = Json::object();
  j.get_ref<Json::object_t&>().reserve(38);
  j["id"] = utf8(id);
  if (switchModel) j["switchModel"] = enumName(*switchModel);
  j["endpointProductLine"] = enumName(endpointProductLine);
  j["endpointModel"] = enumName(EndpointProductLineExt::modelFor(endpointProductLine, DeviceRole::encoder));
  j["switchIp"] = utf8(switchIp);
  j["switchUsername"] = utf8(switchUsername);
  if (password == SwitchPasswordField::included) j["switchPassword"] = utf8(switchPassword);
  j["portCount"] = portCount;
  Json critical = Json::array();
  for (int p : criticalPorts) critical.push_back(p);
  j["criticalPorts"] = std::move(critical);
  j["routingMode"] = enumName(routingMode);
  j["portIsolationMode"] = enumName(portIsolationMode);
  j["usePortPlanTemplate"] = usePortPlanTemplate;
  j["ipPools"] = ipPools.toJson();
  Json plan = Json::array();
  for (const PortPlanEntry& e : portPlan) plan.push_back(e.toJson());
  j["portPlan"] = std::move(plan);
  j["dryRun"] = dryRun;
  j["fastMode"] = fastMode;
  j["macSalt"] = macSalt;
  j["phase"] = enumName(phase);
  Json reg = Json::array();
  for (const DeviceRegistryEntry& e : registry) reg.push_back(e.toJson());
  j["registry"] = std::move(reg);
  Json ledger = Json::array();
  for (const PortLedgerEntry& e : portLedger.values()) ledger.push_back(e.toJson());
  j["portLedger"] = std::move(ledger);
  Json hosts = Json::array();
  for (const AcknowledgedBenchHost& h : acknowledgedBenchHosts) hosts.push_back(h.toJson());
  j["acknowledgedBenchHosts"] = std::move(hosts);
  Json reclaim = Json::array();
  for (const QString& ip : reclaimablePoolIps) reclaim.push_back(utf8(ip));
  j["reclaimablePoolIps"] = std::move(reclaim);
  j["switchMutationLog"] = switchMutationLog.toJson();
  Json lines = Json::array();
  lines.get_ref<Json::array_t&>().reserve(static_cast<std::size_t>(logLines.size()));
  for (const QString& l : logLines) lines.push_back(utf8(l));
  j["logLines"] = std::move(lines);
  Json actions = Json::array();
  for (const PlannedAction& a : plannedActions) actions.push_back(a.toJson());
  j["plannedActions"] = std::move(actions);
  j["verificationPassed"] = verificationPassed;
  j["resultsAcknowledged"] = resultsAcknowledged;
  j["savedToBoot"] = savedToBoot;
  j["createdAt"] = jobTimestampUtf8(createdAt);
  j["updatedAt"] = jobTimestampUtf8(updatedAt);
  return j;
}

namespace {

EndpointProductLine lineFromEndpointModel(std::optional<EndpointModel> model) {
  return EndpointModelExt::line(model.value_or(EndpointModel::kx709));
}

QStringList stringArray(const Json& map, const char* key) {
  QStringList out;
  if (const Json* arr = optArray(map, key))
    for (const Json& e : *arr) {
      if (!e.is_string()) throw JobFormatError(std::string("\"") + key + "\" must hold strings");
      out.append(jsonString(e));
    }
  return out;
}

// A list of ports holds at most one entry per port a switch can have; the
// plan steps walk the critical ports for every plan entry, so longer lists
// from outside would hold the event loop for seconds.
void requireSwitchSized(const Json& list, const char* key) {
  if (list.size() > std::size_t(kMaxSwitchPortCount))
    throw JobFormatError(std::string("\"") + key + "\" must hold at most " + std::to_string(kMaxSwitchPortCount) +
                         " ports (got: " + std::to_string(list.size()) + ")");
}

template <typename T>
QList<T> objectArray(const Json& map, const char* key) {
  QList<T> out;
  if (const Json* arr = optArray(map, key))
    for (const Json& e : *arr) out.append(T::fromJson(e));
  return out;
}

}  // namespace

ProvisionJob ProvisionJob::fromJson(const Json& map) {
  requireObject(map, "a provisioning job");
  const std::optional<QString> jobId = optString(map, "id");
  if (!jobId) throw JobFormatError("\"id\" is required");

  Init init;
  init.id = *jobId;
  // 1. The switch first: its port count is the default.
  init.switchModel = optEnum<SwitchModel>(map, "switchModel");
  const std::optional<int> storedPortCount = optInt(map, "portCount");
  // The count sizes every port list of the job: one no switch has is refused
  // before any is built.
  if (storedPortCount && (*storedPortCount < 1 || *storedPortCount > kMaxSwitchPortCount))
    throw JobFormatError("\"portCount\" must be from 1 to " + std::to_string(kMaxSwitchPortCount) +
                         " (got: " + std::to_string(*storedPortCount) + ")");
  const int portCount = storedPortCount.value_or(init.switchModel ? SwitchModelExt::portCount(*init.switchModel) : 24);
  init.portCount = portCount;
  // 2. Older jobs name only the encoder model.
  const std::optional<EndpointProductLine> storedLine = optEnum<EndpointProductLine>(map, "endpointProductLine");
  init.endpointProductLine = storedLine ? *storedLine : lineFromEndpointModel(optEnum<EndpointModel>(map, "endpointModel"));
  // 3. Isolation mode, then critical ports.
  const PortIsolationMode mode = optEnum<PortIsolationMode>(map, "portIsolationMode")
                                     .value_or(EndpointProductLineExt::defaultPortIsolationMode(init.endpointProductLine));
  init.portIsolationMode = mode;
  QList<int> critical;
  const Json* storedCritical = optArray(map, "criticalPorts");
  if (storedCritical && mode == PortIsolationMode::switchAutomated) {
    requireSwitchSized(*storedCritical, "criticalPorts");
    for (const Json& e : *storedCritical) {
      const std::optional<std::int64_t> n = jsonWholeNumber(e);
      if (!n || *n < INT_MIN || *n > INT_MAX) throw JobFormatError("\"criticalPorts\" must hold integers");
      critical.append(static_cast<int>(*n));
    }
  }
  if (mode == PortIsolationMode::switchAutomated)
    init.criticalPorts = storedCritical ? critical : defaultCriticalPortsForPortCount(portCount);
  else
    init.criticalPorts = QList<int>{};
  // 5. The rest of the table.
  const Json* pools = optObject(map, "ipPools");
  init.ipPools = pools ? IpPoolConfig::fromJson(*pools) : IpPoolConfig::defaultFor(init.endpointProductLine);
  const Json* storedPlan = optArray(map, "portPlan");
  if (storedPlan) requireSwitchSized(*storedPlan, "portPlan");
  init.portPlan = storedPlan ? objectArray<PortPlanEntry>(map, "portPlan") : port_plan::defaultPortPlan(portCount);
  init.macSalt = optInt(map, "macSalt").value_or(0);

  ProvisionJob job(init);
  job.switchIp = optString(map, "switchIp").value_or(QString());
  job.switchUsername = optString(map, "switchUsername").value_or(QStringLiteral("admin"));
  job.switchPassword = optString(map, "switchPassword").value_or(QString());
  job.routingMode = optEnum<RoutingMode>(map, "routingMode").value_or(RoutingMode::perEncoderIsolation);
  job.usePortPlanTemplate = optBool(map, "usePortPlanTemplate").value_or(false);
  job.dryRun = optBool(map, "dryRun").value_or(true);
  job.fastMode = optBool(map, "fastMode").value_or(true);
  job.phase = optEnum<JobPhase>(map, "phase").value_or(JobPhase::setup);
  job.registry = objectArray<DeviceRegistryEntry>(map, "registry");
  // 4. The ledger, or the sightings of older jobs when it yields nothing.
  // Read in one pass: a put per entry would walk the ledger for each.
  QList<PortLedgerEntry> entries;
  if (const Json* ledger = optArray(map, "portLedger"))
    for (const Json& e : *ledger)
      if (e.is_object()) entries.append(PortLedgerEntry::fromJson(e));
  if (entries.isEmpty()) {
    const Json* legacy = member(map, "portFactorySightings");
    if (legacy && legacy->is_array())
      for (const Json& e : *legacy)
        if (e.is_object()) entries.append(PortLedgerEntry::fromLegacySighting(e));
  }
  job.portLedger = PortLedger::fromEntries(entries);
  job.acknowledgedBenchHosts = objectArray<AcknowledgedBenchHost>(map, "acknowledgedBenchHosts");
  job.reclaimablePoolIps = stringArray(map, "reclaimablePoolIps");
  const Json* mutationLog = optObject(map, "switchMutationLog");
  job.switchMutationLog = mutationLog ? SwitchMutationLog::fromJson(*mutationLog) : SwitchMutationLog{};
  job.logLines = stringArray(map, "logLines");
  job.plannedActions = objectArray<PlannedAction>(map, "plannedActions");
  job.verificationPassed = optBool(map, "verificationPassed").value_or(false);
  job.resultsAcknowledged = optBool(map, "resultsAcknowledged").value_or(false);
  job.savedToBoot = optBool(map, "savedToBoot").value_or(false);
  job.createdAt = optTime(map, "createdAt").value_or(QDateTime::currentDateTime());
  job.updatedAt = optTime(map, "updatedAt").value_or(QDateTime::currentDateTime());
  // 6. Back within what the application supports.
  AvBulkProvisionFeatures::clampJob(job);
  return job;
}

void ProvisionJob::touch() { updatedAt = QDateTime::currentDateTime(); }

void ProvisionJob::appendLog(const QString& text) {
  logLines.append(jobTimestamp(QDateTime::currentDateTime()) + QLatin1Char(' ') + text);
  touch();
}

EndpointModel ProvisionJob::endpointModelFor(DeviceRole role) const {
  return EndpointProductLineExt::modelFor(endpointProductLine, role);
}

QString ProvisionJob::factoryIpFor(DeviceRole role) const {
  return DefaultIdentities::forModel(endpointModelFor(role), role).ip;
}

QString ProvisionJob::switchLabel() const {
  return switchModel ? SwitchModelExt::dropdownLabel(*switchModel) : QStringLiteral("No switch");
}

bool ProvisionJob::switchSetupComplete() const { return switchModel && !switchIp.trimmed().isEmpty(); }

QString ProvisionJob::endpointFamilyLabel() const { return EndpointProductLineExt::label(endpointProductLine); }

bool ProvisionJob::portLedgerDone(int port) const {
  const PortLedgerEntry* e = portLedger.find(port);
  return e && e->isDone();
}

int ProvisionJob::portLedgerDoneInPlanCount() const {
  const QList<PortPlanEntry> run = port_plan::runPortPlanEntries(
      criticalPorts, portPlan, portIsolationMode == PortIsolationMode::switchAutomated);
  if (run.isEmpty()) return 0;
  QList<int> ports;
  for (const PortPlanEntry& e : run) ports.append(e.port);
  int count = 0;
  for (const PortLedgerEntry& e : portLedger.values())
    if (e.isDone() && ports.contains(e.port)) ++count;
  return count;
}

std::optional<QString> ProvisionJob::expectedIpForPort(int port) const {
  const PortLedgerEntry* e = portLedger.find(port);
  if (!e) return std::nullopt;
  return e->expectedIp();
}

void ProvisionJob::recordPortFactorySighting(int port, const QString& factoryIp, std::optional<QString> factoryMac,
                                             std::optional<DeviceRole> plannedRole, DeviceRole seenRole) {
  const QDateTime now = QDateTime::currentDateTime();
  const PortLedgerEntry* old = portLedger.find(port);
  if (!old) {
    PortLedgerEntry e;
    e.port = port;
    e.plannedRole = plannedRole;
    e.factoryIp = factoryIp;
    e.factoryMac = factoryMac;
    e.seenRole = seenRole;
    e.seenAt = now;
    e.status = PortLedgerStatus::seen;
    e.updatedAt = now;
    portLedger.put(e);
  } else {
    PortLedgerEntry::Changes c;
    c.plannedRole = plannedRole;
    c.factoryIp = factoryIp;
    c.factoryMac = factoryMac;
    c.seenRole = seenRole;
    c.seenAt = now;
    c.status = old->isDone() ? old->status : PortLedgerStatus::seen;
    portLedger.put(old->copyWith(now, c));
  }
  touch();
}

void ProvisionJob::recordPortLedgerOutcome(const LedgerOutcome& o) {
  const QDateTime now = QDateTime::currentDateTime();
  PortLedgerEntry base;
  if (const PortLedgerEntry* old = portLedger.find(o.port)) {
    base = *old;
  } else {
    base.port = o.port;
    base.status = PortLedgerStatus::seen;
    base.updatedAt = now;
  }
  PortLedgerEntry::Changes c;
  c.plannedRole = o.plannedRole;
  c.assignedIp = o.assignedIp;
  c.assignedMac = o.assignedMac;
  c.vlanAfter = o.vlanAfter;
  c.clearAssigned = o.clearAssigned;
  c.clearFactory = o.clearFactory;
  c.status = o.status;
  portLedger.put(base.copyWith(now, c));
  touch();
}

void ProvisionJob::recordPortLedgerProbe(int port, std::optional<bool> reachable) {
  const PortLedgerEntry* old = portLedger.find(port);
  if (!old) return;
  const QDateTime now = QDateTime::currentDateTime();
  PortLedgerEntry::Changes c;
  c.lastProbedAt = now;
  c.lastProbeReachable = reachable;
  portLedger.put(old->copyWith(now, c));
  touch();
}

void ProvisionJob::clearPortLedger() {
  if (portLedger.isEmpty()) return;
  portLedger.clear();
  touch();
}

void ProvisionJob::consumeReclaimablePoolIp(const QString& ip) {
  if (reclaimablePoolIps.removeOne(ip)) touch();
}

void ProvisionJob::invalidatePortProgressForPlanChange(std::optional<QList<int>> ports) {
  const auto reclaim = [this](const DeviceRegistryEntry& row) {
    if (row.assignedIp && !row.assignedIp->isEmpty() && !reclaimablePoolIps.contains(*row.assignedIp)) {
      reclaimablePoolIps.append(*row.assignedIp);
      touch();
    }
  };
  if (!ports) {
    for (const DeviceRegistryEntry& row : registry) reclaim(row);
    if (!registry.isEmpty()) {
      registry.clear();
      touch();
    }
    clearPortLedger();
    return;
  }
  if (ports->isEmpty()) return;
  bool changed = false;
  QList<DeviceRegistryEntry> kept;
  for (const DeviceRegistryEntry& row : registry) {
    if (ports->contains(row.port)) {
      reclaim(row);
      changed = true;
    } else {
      kept.append(row);
    }
  }
  registry = kept;
  for (int p : *ports)
    if (portLedger.remove(p)) changed = true;
  if (changed) touch();
}

}  // namespace brelo::avbp
