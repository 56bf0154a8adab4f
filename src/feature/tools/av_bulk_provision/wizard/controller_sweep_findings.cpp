#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

#include <algorithm>
#include <exception>

#include <QPointer>

#include "common/error_text.h"
#include "feature/devices/kx515/va861_lanset_parser.h"

namespace brelo::avbp {

// Why the last findings action could not finish, for the findings panel.
struct WizardFindingsInternals {
  std::optional<QString> error;
};

namespace sweep_findings_detail {

const QString kAcknowledgedLog = QStringLiteral("Acknowledged bench host at %1");
const QString kReconciledLog = QStringLiteral("Reconciled %1 to live IP %2");
const QString kAdoptedLog = QString::fromUtf8("Adopted %1 at %2 \u00b7 MAC %3 from subnet sweep");
const QString kAdoptedWithoutMacLog = QStringLiteral("Adopted %1 at %2 from subnet sweep");
const QString kAdoptIdPrefix = QStringLiteral("adopt_");
const QString kAcknowledgeAction = QStringLiteral("Acknowledge");
const QString kReconcileAction = QStringLiteral("Update registry IP");
const QString kAdoptAction = QStringLiteral("Adopt");
const QString kFailedInfix = QStringLiteral(" failed: ");

WizardFindingsInternals& internals(AvBulkProvisionController& c) {
  if (!c._findings) c._findings = std::make_shared<WizardFindingsInternals>();
  return *c._findings;
}

QString roleName(DeviceRole role) {
  return role == DeviceRole::encoder ? QStringLiteral("Encoder") : QStringLiteral("Decoder");
}

// The MAC a sweep read from the unit. A unit that gave none is read as the
// all-zero placeholder, which names no unit: stored in a registry row or an
// acknowledgement it would match every other unit read the same way.
std::optional<QString> readableMac(const std::optional<IpPoolSweepEntry>& entry) {
  if (!entry || !entry->identity) return std::nullopt;
  const QString mac = entry->identity->lanSettings.mac.trimmed();
  if (mac.isEmpty() || kx515::Va861LansetParser::normalizeMac(mac) == QLatin1String(kUnknownMac)) return std::nullopt;
  return entry->identity->lanSettings.mac;
}

bool addressAssigned(const ProvisionJob& job, const QString& ip) {
  return std::any_of(job.registry.cbegin(), job.registry.cend(),
                     [&](const DeviceRegistryEntry& row) { return row.assignedIp == ip; });
}

// "adopt_" and the time in milliseconds; two adoptions within one
// millisecond must still get ids of their own, or removing one row would
// remove both.
QString adoptionId(const AvBulkProvisionController& c) {
  qint64 ms = c.now().toMSecsSinceEpoch();
  const auto taken = [&c](const QString& id) {
    return std::any_of(c.job.registry.cbegin(), c.job.registry.cend(),
                       [&](const DeviceRegistryEntry& row) { return row.id == id; });
  };
  while (taken(kAdoptIdPrefix + QString::number(ms))) ++ms;
  return kAdoptIdPrefix + QString::number(ms);
}

// The last step of every findings action: the job is saved before anyone
// is told. A failed save is kept for the panel; the change itself stays in
// the open job, which the next save writes.
QCoro::Task<void> saveThenNotify(AvBulkProvisionController& c, QString action) {
  const QPointer<AvBulkProvisionController> self(&c);
  std::exception_ptr failure;
  try {
    co_await c._persistJob();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || self->_disposed) co_return;
  if (failure)
    internals(c).error = action + kFailedInfix + exceptionMessage(failure);
  else
    internals(c).error.reset();
  c._notifyNow();
}

}  // namespace sweep_findings_detail

std::optional<IpPoolSweepEntry> AvBulkProvisionController::sweepEntryForIp(const QString& ip) const {
  if (!poolSweepResult) return std::nullopt;
  for (const IpPoolSweepEntry& entry : poolSweepResult->entries)
    if (entry.ip == ip) return entry;
  return std::nullopt;
}

std::optional<QString> AvBulkProvisionController::sweepFindingsError() const {
  return _findings ? _findings->error : std::nullopt;
}

QCoro::Task<void> AvBulkProvisionController::acknowledgeSweepHost(QString ip) {
  using namespace sweep_findings_detail;
  if (_disposed || isRegistryMutationBlocked()) co_return;
  const std::optional<IpPoolSweepEntry> entry = sweepEntryForIp(ip);
  AcknowledgedBenchHost host;
  host.ip = ip;
  host.mac = readableMac(entry);
  if (entry && entry->identity) host.role = entry->identity->role;
  host.acknowledgedAt = now();
  job.acknowledgedBenchHosts.removeIf([&](const AcknowledgedBenchHost& h) { return h.ip == ip; });
  job.acknowledgedBenchHosts.append(host);
  job.appendLog(kAcknowledgedLog.arg(ip));
  job.touch();
  _syncRegistryIntoSweepResult(QStringList{ip});
  co_await saveThenNotify(*this, kAcknowledgeAction);
}

QCoro::Task<void> AvBulkProvisionController::reconcileSweepRegistryIp(QString ip, QString registryEntryId) {
  using namespace sweep_findings_detail;
  if (_disposed || isRegistryMutationBlocked()) co_return;
  const auto row = std::find_if(job.registry.begin(), job.registry.end(),
                                [&](const DeviceRegistryEntry& r) { return r.id == registryEntryId; });
  if (row == job.registry.end()) co_return;
  const std::optional<QString> oldIp =
      row->assignedIp && !row->assignedIp->isEmpty() ? row->assignedIp : std::nullopt;

  DeviceRegistryEntry::Changes changes;
  changes.assignedIp = ip;
  // A unit read without a MAC leaves the row's own.
  changes.assignedMac = readableMac(sweepEntryForIp(ip));
  changes.status = ProvisioningStatus::provisioned;
  changes.lastError = std::nullopt;
  changes.updatedAt = now();
  *row = row->copyWith(changes);
  const DeviceRole role = row->role;

  job.appendLog(kReconciledLog.arg(roleName(role), ip));
  job.touch();
  _syncVerificationPassedFromRegistry();
  _syncRunProgressFromJob();
  _invalidateJourneyCache();
  QStringList moved{ip};
  if (oldIp && *oldIp != ip) moved << *oldIp;
  _syncRegistryIntoSweepResult(moved);
  co_await saveThenNotify(*this, kReconcileAction);
}

QCoro::Task<void> AvBulkProvisionController::adoptSweepHost(QString ip) {
  using namespace sweep_findings_detail;
  const auto adoptable = [this, &ip] {
    if (_disposed || isRegistryMutationBlocked() || addressAssigned(job, ip)) return false;
    const std::optional<IpPoolSweepEntry> entry = sweepEntryForIp(ip);
    return entry && entry->identity.has_value();
  };
  if (!adoptable()) co_return;
  const QPointer<AvBulkProvisionController> self(this);
  const qint64 generation = _jobGeneration;
  int deviceIndex = 0;
  try {
    deviceIndex = co_await _reserveBenchDeviceIndex();
  } catch (...) {
    if (!self || _disposed) co_return;
    internals(*this).error = kAdoptAction + kFailedInfix + exceptionMessage(std::current_exception());
    _notifyNow();
    co_return;
  }
  // The reservation may have waited behind a bench job: the job, the
  // registry and the sweep result are looked at afresh.
  if (!self || _jobGeneration != generation || !adoptable()) co_return;
  const std::optional<IpPoolSweepEntry> entry = sweepEntryForIp(ip);
  const Va861DeviceIdentity& identity = *entry->identity;
  const DeviceRole role = identity.role;
  const DefaultIdentity factory = DefaultIdentities::forModel(identity.model, role);
  const std::optional<QString> mac = readableMac(entry);

  DeviceRegistryEntry row;
  row.id = adoptionId(*this);
  row.endpointModel = identity.model;
  row.role = role;
  row.port = deviceIndex;
  row.defaultMac = factory.mac;
  row.defaultIp = factory.ip;
  row.assignedMac = mac;
  row.assignedIp = ip;
  row.vlanBefore = 1;
  row.vlanAfter = 1;
  if (role == DeviceRole::encoder) {
    const auto encoders = std::count_if(job.registry.cbegin(), job.registry.cend(),
                                        [](const DeviceRegistryEntry& r) { return r.role == DeviceRole::encoder; });
    row.encoderIndex = int(encoders) + 1;
  }
  row.status = ProvisioningStatus::provisioned;
  row.updatedAt = now();
  job.registry.append(row);

  job.appendLog(mac ? kAdoptedLog.arg(roleName(role), ip, *mac) : kAdoptedWithoutMacLog.arg(roleName(role), ip));
  job.touch();
  _syncVerificationPassedFromRegistry();
  _syncRunProgressFromJob();
  _invalidateJourneyCache();
  // The lane that was waiting for this unit at its new address has it now.
  if (_benchEncoderConfirmIp == ip) _benchEncoderConfirmIp.reset();
  if (_benchDecoderConfirmIp == ip) _benchDecoderConfirmIp.reset();
  _syncRegistryIntoSweepResult(QStringList{ip});
  co_await saveThenNotify(*this, kAdoptAction);
}

}  // namespace brelo::avbp
