#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

#include <algorithm>

#include <QPointer>
#include <QTimer>

#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/av_bulk_provision/job/job_registry.h"

namespace brelo::avbp {

namespace state_detail {

const QString kInterruptedError = QStringLiteral("Interrupted before provision finished");
const QString kInterruptedLogLine = QStringLiteral("Marked interrupted in-flight registry rows as failed on resume");

}  // namespace state_detail

AvBulkProvisionController::AvBulkProvisionController(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {
  _networkDiscover = std::make_shared<ProvisioningNetworkDiscover>(m_options.discover);
  AvBulkProvisionFeatures::clampJob(job);
}

AvBulkProvisionController::~AvBulkProvisionController() = default;

QDateTime AvBulkProvisionController::now() const {
  return m_options.now ? m_options.now() : QDateTime::currentDateTime();
}

std::chrono::steady_clock::time_point AvBulkProvisionController::steadyNow() const {
  return m_options.steadyNow ? m_options.steadyNow() : std::chrono::steady_clock::now();
}

QCoro::Task<void> AvBulkProvisionController::delay(std::chrono::milliseconds duration) const {
  static const ProvisionDelay precise = preciseProvisionDelay();
  // The seam's own task, handed on: no frame of ours around every wait. The
  // caller names it before awaiting it.
  return m_options.delay ? m_options.delay(duration) : precise(duration);
}

void AvBulkProvisionController::_notifyNow() {
  if (_batchEditing) return;
  _invalidateJourneyCache();
  _flushNotify();
}

void AvBulkProvisionController::_notifyThrottled() {
  if (_batchEditing) return;
  _invalidateJourneyCache();
  const auto at = steadyNow();
  if (!_lastNotifyAt || at - *_lastNotifyAt >= m_options.notifyThrottle) {
    _flushNotify();
    return;
  }
  if (_notifyTimer && _notifyTimer->isActive()) return;
  if (!_notifyTimer) {
    _notifyTimer = PreciseTimer::singleShot(this);
    connect(_notifyTimer, &QTimer::timeout, this, [this] { _flushNotify(); });
  }
  _notifyTimer->start(m_options.notifyThrottle);
}

void AvBulkProvisionController::_flushNotify() {
  if (_disposed) return;
  if (_notifyTimer) _notifyTimer->stop();
  _lastNotifyAt = steadyNow();
  if (!_journeyCacheValid) _rebuildJourneyCache();
  emit changed();
}

// ---- journey cache ----

const QList<DeviceJourneyView>& AvBulkProvisionController::deviceJourneys() {
  if (!_journeyCacheValid) _rebuildJourneyCache();
  return _journeyCache;
}

const DeviceJourneyStageCounts& AvBulkProvisionController::journeyStageCounts() {
  if (!_journeyCacheValid) _rebuildJourneyCache();
  return _journeyStageCountCache;
}

void AvBulkProvisionController::_rebuildJourneyCache() {
  _journeyCache = buildDeviceJourneys(job, currentPort, running);
  _journeyStageCountCache = countByStage(_journeyCache);
  _journeyCacheValid = true;
}

void AvBulkProvisionController::_invalidateJourneyCache() { _journeyCacheValid = false; }

// ---- persistence ----

QCoro::Task<void> AvBulkProvisionController::_persistJob() {
  const qint64 generation = _jobGeneration;
  // A controller that is gone has not replaced its job: a save it queued
  // just before the page closed still belongs to the active job. Starting a
  // new job drops queued saves through the registry's own generation.
  std::function<bool()> stillCurrent = [self = QPointer<AvBulkProvisionController>(this), generation] {
    return !self || self->_jobGeneration == generation;
  };
  ProvisionJob snapshot = job;
  co_await JobRegistry::saveJob(std::move(snapshot), std::move(stillCurrent));
}

void AvBulkProvisionController::_persistJobUnawaited() {
  startDetached(_persistJob(), QStringLiteral("AvBulkProvision persist job"));
}

// ---- registry-derived state ----

void AvBulkProvisionController::_sanitizeInterruptedRegistry() {
  const QDateTime startedAt = now();
  bool changed = false;
  for (DeviceRegistryEntry& row : job.registry) {
    if (row.status != ProvisioningStatus::provisioning) continue;
    DeviceRegistryEntry::Changes c;
    c.status = ProvisioningStatus::failed;
    const bool hadError = row.lastError && !row.lastError->isEmpty();
    c.lastError = hadError ? row.lastError : std::optional<QString>(state_detail::kInterruptedError);
    c.updatedAt = startedAt;
    row = row.copyWith(c);
    ProvisionJob::LedgerOutcome outcome;
    outcome.port = row.port;
    outcome.status = PortLedgerStatus::failed;
    outcome.plannedRole = row.role;
    outcome.assignedIp = row.assignedIp;
    outcome.assignedMac = row.assignedMac;
    outcome.vlanAfter = row.vlanAfter;
    job.recordPortLedgerOutcome(outcome);
    changed = true;
  }
  if (!changed) return;
  _syncVerificationPassedFromRegistry();
  job.appendLog(state_detail::kInterruptedLogLine);
}

void AvBulkProvisionController::_followRegistryEdit() {
  job.touch();
  _syncVerificationPassedFromRegistry();
  _syncRunProgressFromJob();
  _invalidateJourneyCache();
  _reclassifySweepResult();
}

void AvBulkProvisionController::_syncVerificationPassedFromRegistry() {
  bool anyFailed = false;
  bool anyCounted = false;
  bool allVerified = true;
  for (const DeviceRegistryEntry& row : job.registry) {
    if (row.status == ProvisioningStatus::failed) anyFailed = true;
    if (row.status == ProvisioningStatus::skipped) continue;
    anyCounted = true;
    if (row.status != ProvisioningStatus::verified) allVerified = false;
  }
  job.verificationPassed = !anyFailed && anyCounted && allVerified;
  // A pass keeps an earlier acknowledgement; anything less needs a new one.
  if (!job.verificationPassed) job.resultsAcknowledged = false;
}

void AvBulkProvisionController::_syncRunProgressFromJob() {
  qint64 done = 0;
  for (const DeviceRegistryEntry& row : job.registry)
    if (row.status == ProvisioningStatus::provisioned || row.status == ProvisioningStatus::failed ||
        row.status == ProvisioningStatus::verified)
      ++done;
  runDoneCount = done;
  currentPort.reset();
  currentRole.reset();
}

int AvBulkProvisionController::_maxRegistryDeviceIndex() const {
  int highest = 0;
  for (const DeviceRegistryEntry& row : job.registry) highest = std::max(highest, row.port);
  return highest;
}

}  // namespace brelo::avbp
