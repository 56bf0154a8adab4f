#include "feature/tools/av_bulk_provision/job/provision_records.h"

#include "feature/tools/av_bulk_provision/job/job_json.h"

namespace brelo::avbp {

using namespace job_json;

namespace {

// Fixed-width decimal digits at `at`, or -1.
int digitsAt(const QString& t, qsizetype at, int count) {
  if (at + count > t.size()) return -1;
  int v = 0;
  for (int i = 0; i < count; ++i) {
    const QChar c = t[at + i];
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    v = v * 10 + (c.unicode() - '0');
  }
  return v;
}

// `value` in decimal, zero-padded in front to `width`, as QString::number
// and a fill of zeros write it.
template <typename Char>
Char* putPadded(Char* out, int value, int width) {
  char digits[12];
  int n = 0;
  const bool negative = value < 0;
  unsigned magnitude = negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) digits[n++] = '-';
  for (int pad = width - n; pad > 0; --pad) *out++ = Char('0');
  while (n > 0) *out++ = Char(digits[--n]);
  return out;
}

// Written by hand: a job holds hundreds of stamps and is saved after every change.
template <typename Char>
int putTimestamp(Char* out, const JobTime& t) {
  const QDateTime local = t.toLocalTime();
  const QDate d = local.date();
  const QTime time = local.time();
  Char* p = out;
  p = putPadded(p, d.year(), 4);
  *p++ = Char('-');
  p = putPadded(p, d.month(), 2);
  *p++ = Char('-');
  p = putPadded(p, d.day(), 2);
  *p++ = Char('T');
  p = putPadded(p, time.hour(), 2);
  *p++ = Char(':');
  p = putPadded(p, time.minute(), 2);
  *p++ = Char(':');
  p = putPadded(p, time.second(), 2);
  *p++ = Char('.');
  p = putPadded(p, time.msec(), 3);
  if (t.microsecond() != 0) p = putPadded(p, t.microsecond(), 3);
  return static_cast<int>(p - out);
}

// Room for any stamp: eight numbers of at most eleven characters and six separators.
constexpr int kTimestampRoom = 8 * 11 + 6;

}  // namespace

QString jobTimestamp(const JobTime& t) {
  char16_t buffer[kTimestampRoom];
  const int n = putTimestamp(buffer, t);
  return QString(reinterpret_cast<const QChar*>(buffer), n);
}

std::string jobTimestampUtf8(const JobTime& t) {
  char buffer[kTimestampRoom];
  const int n = putTimestamp(buffer, t);
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::optional<JobTime> parseJobTimestamp(const QString& text) {
  const QString t = text.trimmed();
  // The form the job writes: date, "T", time, optional fraction, no zone.
  const int year = digitsAt(t, 0, 4), month = digitsAt(t, 5, 2), day = digitsAt(t, 8, 2);
  const int hour = digitsAt(t, 11, 2), minute = digitsAt(t, 14, 2), second = digitsAt(t, 17, 2);
  const bool dateAndTime = year >= 0 && month >= 0 && day >= 0 && hour >= 0 && minute >= 0 && second >= 0 &&
                           t.size() >= 19 && t[4] == QLatin1Char('-') && t[7] == QLatin1Char('-') &&
                           t[10] == QLatin1Char('T') && t[13] == QLatin1Char(':') && t[16] == QLatin1Char(':');
  // The fraction: milliseconds, then microseconds; digits past those are dropped.
  int msec = 0, micro = 0;
  qsizetype fractionEnd = dateAndTime ? 19 : -1;
  if (dateAndTime && fractionEnd < t.size() && t[fractionEnd] == QLatin1Char('.')) {
    const qsizetype start = ++fractionEnd;
    int scale = 100000;
    while (fractionEnd < t.size() && t[fractionEnd] >= QLatin1Char('0') && t[fractionEnd] <= QLatin1Char('9')) {
      micro += (t[fractionEnd].unicode() - '0') * scale;
      scale /= 10;
      ++fractionEnd;
    }
    if (fractionEnd == start) fractionEnd = -1;
    msec = micro / 1000;
    micro %= 1000;
  }
  if (fractionEnd == t.size()) {
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, msec);
    if (date.isValid() && time.isValid()) return JobTime(QDateTime(date, time), micro);
    return std::nullopt;
  }
  // Anything else an ISO-8601 reader takes (a zone, a date alone). The
  // reader rounds a fraction to milliseconds, so it gets those alone.
  QString iso = t;
  if (fractionEnd > 23) iso.remove(23, fractionEnd - 23);
  else micro = 0;
  QDateTime parsed = QDateTime::fromString(iso, Qt::ISODateWithMs);
  if (!parsed.isValid()) return std::nullopt;
  return JobTime(parsed.toLocalTime(), micro);
}

// ---- port plan ----

PortPlanEntry PortPlanEntry::copyWith(std::optional<PortPlanRole> newRole, std::optional<QString> newLabel,
                                      bool clearInstallerLabel) const {
  PortPlanEntry e = *this;
  if (newRole) e.role = *newRole;
  if (clearInstallerLabel)
    e.installerLabel.reset();
  else if (newLabel)
    e.installerLabel = newLabel;
  return e;
}

Json PortPlanEntry::toJson() const {
  Json j = Json::object();
  j["port"] = port;
  j["role"] = enumName(role);
  if (installerLabel && !installerLabel->trimmed().isEmpty()) j["installerLabel"] = utf8(*installerLabel);
  return j;
}

PortPlanEntry PortPlanEntry::fromJson(const Json& map) {
  requireObject(map, "a port plan entry");
  PortPlanEntry e;
  e.port = reqInt(map, "port");
  e.role = optEnum<PortPlanRole>(map, "role").value_or(PortPlanRole::skip);
  e.installerLabel = optString(map, "installerLabel");
  return e;
}

namespace port_plan {

QList<PortPlanEntry> defaultPortPlan(int count) {
  QList<PortPlanEntry> out;
  for (int p = 1; p <= count; ++p) out.append(PortPlanEntry{p, PortPlanRole::skip, std::nullopt});
  return out;
}

QList<PortPlanEntry> activePortPlanEntries(const QList<PortPlanEntry>& plan) {
  QList<PortPlanEntry> out;
  for (const PortPlanEntry& e : plan)
    if (e.role != PortPlanRole::skip) out.append(e);
  return out;
}

QList<PortPlanEntry> runPortPlanEntries(const QList<int>& criticalPorts, const QList<PortPlanEntry>& plan,
                                        bool switchAutomated) {
  if (!switchAutomated) return activePortPlanEntries(plan);
  QList<PortPlanEntry> out;
  for (const PortPlanEntry& e : plan)
    if (!criticalPorts.contains(e.port)) out.append(e);
  return out;
}

QList<int> isolationPortsForJob(const QList<int>& criticalPorts, int portCount) {
  QList<int> out;
  for (int p = 1; p <= portCount; ++p)
    if (!criticalPorts.contains(p)) out.append(p);
  return out;
}

}  // namespace port_plan

// ---- port ledger ----

PortLedgerEntry PortLedgerEntry::copyWith(const JobTime& newUpdatedAt, const Changes& c) const {
  PortLedgerEntry e = *this;
  e.updatedAt = newUpdatedAt;
  if (c.plannedRole) e.plannedRole = c.plannedRole;
  if (c.factoryIp) e.factoryIp = c.factoryIp;
  if (c.factoryMac) e.factoryMac = c.factoryMac;
  if (c.seenRole) e.seenRole = c.seenRole;
  if (c.seenAt) e.seenAt = c.seenAt;
  if (c.assignedIp) e.assignedIp = c.assignedIp;
  if (c.assignedMac) e.assignedMac = c.assignedMac;
  if (c.vlanAfter) e.vlanAfter = c.vlanAfter;
  if (c.status) e.status = *c.status;
  if (c.lastProbedAt) e.lastProbedAt = c.lastProbedAt;
  if (c.lastProbeReachable) e.lastProbeReachable = c.lastProbeReachable;
  if (c.clearFactory) {
    e.factoryIp.reset();
    e.factoryMac.reset();
    e.seenRole.reset();
    e.seenAt.reset();
  }
  if (c.clearAssigned) {
    e.assignedIp.reset();
    e.assignedMac.reset();
    e.vlanAfter.reset();
  }
  return e;
}

std::optional<QString> PortLedgerEntry::expectedIp() const {
  if (status == PortLedgerStatus::skipped) return std::nullopt;
  if (assignedIp && !assignedIp->trimmed().isEmpty()) return assignedIp->trimmed();
  if (factoryIp && !factoryIp->trimmed().isEmpty()) return factoryIp->trimmed();
  return std::nullopt;
}

bool PortLedgerEntry::isDone() const {
  return status == PortLedgerStatus::provisioned || status == PortLedgerStatus::verified ||
         status == PortLedgerStatus::skipped;
}

Json PortLedgerEntry::toJson() const {
  Json j = Json::object();
  j.get_ref<Json::object_t&>().reserve(13);
  const auto text = [&j](const char* key, const std::optional<QString>& v) {
    if (v && !v->isEmpty()) j[key] = utf8(*v);
  };
  j["port"] = port;
  if (plannedRole) j["plannedRole"] = enumName(*plannedRole);
  text("factoryIp", factoryIp);
  text("factoryMac", factoryMac);
  if (seenRole) j["seenRole"] = enumName(*seenRole);
  if (seenAt) j["seenAt"] = jobTimestampUtf8(*seenAt);
  text("assignedIp", assignedIp);
  text("assignedMac", assignedMac);
  if (vlanAfter) j["vlanAfter"] = *vlanAfter;
  j["status"] = enumName(status);
  if (lastProbedAt) j["lastProbedAt"] = jobTimestampUtf8(*lastProbedAt);
  if (lastProbeReachable) j["lastProbeReachable"] = *lastProbeReachable;
  if (updatedAt) j["updatedAt"] = jobTimestampUtf8(*updatedAt);
  return j;
}

PortLedgerEntry PortLedgerEntry::fromJson(const Json& map) {
  requireObject(map, "a port ledger entry");
  PortLedgerEntry e;
  e.port = reqInt(map, "port");
  e.plannedRole = optEnum<DeviceRole>(map, "plannedRole");
  e.factoryIp = optString(map, "factoryIp");
  e.factoryMac = optString(map, "factoryMac");
  if (!e.factoryMac) e.factoryMac = optString(map, "mac");
  e.seenRole = optEnum<DeviceRole>(map, "seenRole");
  if (!e.seenRole) e.seenRole = optEnum<DeviceRole>(map, "role");
  e.seenAt = optTime(map, "seenAt");
  e.assignedIp = optString(map, "assignedIp");
  e.assignedMac = optString(map, "assignedMac");
  e.vlanAfter = optInt(map, "vlanAfter");
  e.status = optEnum<PortLedgerStatus>(map, "status").value_or(PortLedgerStatus::seen);
  e.lastProbedAt = optTime(map, "lastProbedAt");
  e.lastProbeReachable = optBool(map, "lastProbeReachable");
  e.updatedAt = optTime(map, "updatedAt");
  return e;
}

PortLedgerEntry PortLedgerEntry::fromLegacySighting(const Json& map) {
  requireObject(map, "a port sighting");
  PortLedgerEntry e;
  e.port = reqInt(map, "port");
  e.factoryIp = optString(map, "factoryIp").value_or(QString());
  e.factoryMac = optString(map, "mac");
  e.seenRole = optEnum<DeviceRole>(map, "role").value_or(DeviceRole::encoder);
  e.seenAt = optTime(map, "seenAt");
  e.updatedAt = e.seenAt;
  e.status = PortLedgerStatus::seen;
  return e;
}

// ---- device registry ----

DeviceRegistryEntry DeviceRegistryEntry::copyWith(const Changes& c) const {
  DeviceRegistryEntry e = *this;
  if (c.assignedIp) e.assignedIp = c.assignedIp;
  if (c.assignedMac) e.assignedMac = c.assignedMac;
  if (c.multicastGroup) e.multicastGroup = c.multicastGroup;
  if (c.status) e.status = *c.status;
  if (c.updatedAt) e.updatedAt = c.updatedAt;
  if (c.vlanAfter) e.vlanAfter = *c.vlanAfter;
  e.lastError = c.lastError;
  return e;
}

Json DeviceRegistryEntry::toJson() const {
  Json j = Json::object();
  j.get_ref<Json::object_t&>().reserve(16);
  j["id"] = utf8(id);
  j["endpointModel"] = enumName(endpointModel);
  j["role"] = enumName(role);
  j["port"] = port;
  j["defaultMac"] = orNull(defaultMac);
  j["defaultIp"] = orNull(defaultIp);
  j["assignedMac"] = orNull(assignedMac);
  j["assignedIp"] = orNull(assignedIp);
  j["vlanBefore"] = vlanBefore;
  j["vlanAfter"] = vlanAfter;
  j["encoderIndex"] = orNull(encoderIndex);
  j["multicastGroup"] = orNull(multicastGroup);
  j["status"] = enumName(status);
  j["lastError"] = orNull(lastError);
  j["updatedAt"] = orNull(updatedAt);
  return j;
}

DeviceRegistryEntry DeviceRegistryEntry::fromJson(const Json& map) {
  requireObject(map, "a registry entry");
  DeviceRegistryEntry e;
  e.id = reqString(map, "id");
  e.endpointModel = optEnum<EndpointModel>(map, "endpointModel").value_or(EndpointModel::kx709);
  e.role = optEnum<DeviceRole>(map, "role").value_or(DeviceRole::encoder);
  e.port = reqInt(map, "port");
  e.defaultMac = optString(map, "defaultMac");
  e.defaultIp = optString(map, "defaultIp");
  e.assignedMac = optString(map, "assignedMac");
  e.assignedIp = optString(map, "assignedIp");
  e.vlanBefore = optInt(map, "vlanBefore").value_or(1);
  e.vlanAfter = optInt(map, "vlanAfter").value_or(1);
  e.encoderIndex = optInt(map, "encoderIndex");
  e.multicastGroup = optInt(map, "multicastGroup");
  e.status = optEnum<ProvisioningStatus>(map, "status").value_or(ProvisioningStatus::pending);
  e.lastError = optString(map, "lastError");
  e.updatedAt = optTime(map, "updatedAt");
  return e;
}

// ---- acknowledged hosts ----

Json AcknowledgedBenchHost::toJson() const {
  Json j = Json::object();
  j.get_ref<Json::object_t&>().reserve(5);
  j["ip"] = utf8(ip);
  if (mac) j["mac"] = utf8(*mac);
  if (role) j["role"] = enumName(*role);
  j["acknowledgedAt"] = jobTimestampUtf8(acknowledgedAt);
  if (label) j["label"] = utf8(*label);
  return j;
}

AcknowledgedBenchHost AcknowledgedBenchHost::fromJson(const Json& map) {
  requireObject(map, "an acknowledged bench host");
  AcknowledgedBenchHost h;
  h.ip = reqString(map, "ip");
  h.mac = optString(map, "mac");
  h.role = optEnum<DeviceRole>(map, "role");
  h.acknowledgedAt = optTime(map, "acknowledgedAt").value_or(QDateTime::currentDateTime());
  h.label = optString(map, "label");
  return h;
}

// ---- switch mutation log ----

Json SwitchMutationEntry::toJson() const {
  Json j = Json::object();
  j.get_ref<Json::object_t&>().reserve(5);
  j["at"] = jobTimestampUtf8(at);
  j["action"] = utf8(action);
  j["port"] = orNull(port);
  j["vlan"] = orNull(vlan);
  j["detail"] = orNull(detail);
  return j;
}

SwitchMutationEntry SwitchMutationEntry::fromJson(const Json& map) {
  requireObject(map, "a switch change entry");
  SwitchMutationEntry e;
  e.at = optTime(map, "at").value_or(QDateTime::currentDateTime());
  e.action = reqString(map, "action");
  e.port = optInt(map, "port");
  e.vlan = optInt(map, "vlan");
  e.detail = optString(map, "detail");
  return e;
}

void SwitchMutationLog::add(const QString& action, std::optional<int> port, std::optional<int> vlan,
                            std::optional<QString> detail) {
  entries.append(SwitchMutationEntry{QDateTime::currentDateTime(), action, port, vlan, std::move(detail)});
}

Json SwitchMutationLog::toJson() const {
  Json list = Json::array();
  for (const SwitchMutationEntry& e : entries) list.push_back(e.toJson());
  Json j = Json::object();
  j["entries"] = std::move(list);
  return j;
}

SwitchMutationLog SwitchMutationLog::fromJson(const Json& mapOrNull) {
  SwitchMutationLog log;
  if (mapOrNull.is_null()) return log;
  requireObject(mapOrNull, "\"switchMutationLog\"");
  if (const Json* entries = optArray(mapOrNull, "entries"))
    for (const Json& e : *entries) log.entries.append(SwitchMutationEntry::fromJson(e));
  return log;
}

}  // namespace brelo::avbp
