// Verification of the provisioned units, the save to boot, the results
// confirmation, the upkeep of the device registry (retry and removal of failed
// rows) and the device-list export.
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

#include <exception>
#include <functional>

#include <QPointer>

#include "common/debug_log.h"
#include "common/error_text.h"
#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/av_bulk_provision/job/job_registry.h"
#include "feature/tools/av_bulk_provision/orchestrator/port_provision_script.h"

namespace brelo::avbp {

namespace verify_commit_detail {

const QString kDeferredSave = QStringLiteral("Operator deferred save-to-boot.");
const QString kSaveFailed = QStringLiteral("Save to boot failed: ");
const QString kClearedFailed = QStringLiteral("Cleared %1 failed registry entries");
const QString kSeparator = QString::fromUtf8(" · ");

bool isDone(ProvisioningStatus s) { return s == ProvisioningStatus::provisioned || s == ProvisioningStatus::verified; }

// A removed unit's address goes back to the pool, once.
void reclaimAddress(ProvisionJob& job, const DeviceRegistryEntry& row) {
  if (!row.assignedIp || row.assignedIp->isEmpty() || job.reclaimablePoolIps.contains(*row.assignedIp)) return;
  job.reclaimablePoolIps.append(*row.assignedIp);
  job.touch();
}

// Drops the registry rows `drop` picks; their addresses go back to the pool and their ports
// leave the ledger. The count of rows dropped.
qsizetype removeRegistryRows(ProvisionJob& job, const std::function<bool(const DeviceRegistryEntry&)>& drop) {
  QList<DeviceRegistryEntry> kept;
  for (const DeviceRegistryEntry& row : job.registry) {
    if (!drop(row)) {
      kept.append(row);
      continue;
    }
    reclaimAddress(job, row);
    job.portLedger.remove(row.port);
  }
  const qsizetype removed = job.registry.size() - kept.size();
  if (removed > 0) job.registry = kept;
  return removed;
}

// After the installer edits the registry: the views that count it follow, and the job is saved.
QCoro::Task<void> saveRegistryEdit(AvBulkProvisionController& c) {
  QPointer<AvBulkProvisionController> alive(&c);
  c._followRegistryEdit();
  co_await c._persistJob();
  if (!alive || c._disposed) co_return;
  c._notifyNow();
}

QString counted(qsizetype n, const char* noun) {
  return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(noun)).arg(n == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace verify_commit_detail

QCoro::Task<void> AvBulkProvisionController::runVerification() {
  if (running || !initialized || resumePending) co_return;
  QPointer<AvBulkProvisionController> alive(this);
  co_await closeReviewPortWatch();
  if (!alive || _disposed || running) co_return;

  running = true;
  abortRequested = false;
  job.verificationPassed = false;
  job.resultsAcknowledged = false;
  _notifyNow();

  // The pass keeps its own reference: a later operation may replace
  // `_orchestrator` while this one still runs.
  const std::shared_ptr<ProvisioningOrchestrator> orchestrator = _createOrchestrator();
  _orchestrator = orchestrator;
  std::exception_ptr failure;
  try {
    const OrchestratorEventSink sink = [this](const OrchestratorEvent& event) {
      if (!_disposed) _onOrchestratorEvent(event);
    };
    co_await orchestrator->runVerification(sink);
    if (alive && !_disposed) {
      _syncVerificationPassedFromRegistry();
      co_await JobRegistry::saveJob(job);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive || _disposed) co_return;
  running = false;
  _notifyNow();
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<bool> AvBulkProvisionController::saveToBoot(bool defer) {
  using namespace verify_commit_detail;
  QPointer<AvBulkProvisionController> alive(this);
  saveToBootError.reset();
  if (defer) {
    job.appendLog(kDeferredSave);
    co_await JobRegistry::saveJob(job);
    if (!alive || _disposed) co_return true;
    _notifyNow();
    co_return true;
  }

  const std::shared_ptr<ProvisioningOrchestrator> orchestrator = _createOrchestrator();
  _orchestrator = orchestrator;
  bool saved = false;
  std::exception_ptr failure;
  try {
    const OrchestratorEventSink sink = [this](const OrchestratorEvent& event) {
      if (!_disposed) _onOrchestratorEvent(event);
    };
    saved = co_await orchestrator->saveToBoot(sink);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive || _disposed) co_return saved;
  if (failure) {
    // An unreachable switch or a refused save is the installer's to see, not
    // an error of the page.
    const QString line = kSaveFailed + exceptionMessage(failure);
    job.appendLog(line);
    debugLog(QStringLiteral("[AvBulkProvision] ") + line);
    saveToBootError = line;
  }
  co_await JobRegistry::saveJob(job);
  if (!alive || _disposed) co_return saved;
  _notifyNow();
  co_return saved;
}

QCoro::Task<void> AvBulkProvisionController::finishVerifiedJobWithoutCommit() {
  QPointer<AvBulkProvisionController> alive(this);
  if (benchAutoRunning) stopBenchAuto();
  cancelPoolSubnetSweep(true);
  ++_jobGeneration;
  job.resultsAcknowledged = true;
  job.phase = JobPhase::complete;
  job.invalidatePortProgressForPlanChange();
  job.touch();
  exitPortReviewMode();
  co_await JobRegistry::clearSavedJob();
  if (!alive || _disposed) co_return;
  _notifyNow();
}

QString AvBulkProvisionController::provisionResultsSummary() const {
  using namespace verify_commit_detail;
  qsizetype encoders = 0, decoders = 0, verified = 0, failed = 0;
  for (const DeviceRegistryEntry& row : job.registry) {
    if (isDone(row.status)) ++(row.role == DeviceRole::encoder ? encoders : decoders);
    if (row.status == ProvisioningStatus::verified) ++verified;
    if (row.status == ProvisioningStatus::failed) ++failed;
  }
  QStringList parts{counted(encoders, "encoder"), counted(decoders, "decoder"),
                    QStringLiteral("%1 verified").arg(verified)};
  if (failed > 0) parts << QStringLiteral("%1 failed").arg(failed);
  return parts.join(kSeparator);
}

QCoro::Task<void> AvBulkProvisionController::acknowledgeProvisionResults() {
  QPointer<AvBulkProvisionController> alive(this);
  job.resultsAcknowledged = true;
  job.touch();
  co_await JobRegistry::saveJob(job);
  if (!alive || _disposed) co_return;
  _notifyNow();
}

bool AvBulkProvisionController::shouldConfirmProvisionResults() const {
  return !job.registry.isEmpty() && job.verificationPassed && !job.savedToBoot && !job.resultsAcknowledged;
}

QCoro::Task<void> AvBulkProvisionController::retryFailedEntry(QString id) {
  QPointer<AvBulkProvisionController> alive(this);
  std::optional<DeviceRole> role;
  for (const DeviceRegistryEntry& row : job.registry) {
    if (row.id != id) continue;
    if (row.status == ProvisioningStatus::failed) role = row.role;
    break;
  }
  if (!role) co_return;
  co_await removeRegistryEntry(id);
  if (!alive || _disposed) co_return;
  co_await provisionAdHocDevice(*role);
}

QCoro::Task<void> AvBulkProvisionController::removeRegistryEntry(QString id) {
  using namespace verify_commit_detail;
  if (isRegistryMutationBlocked()) co_return;
  removeRegistryRows(job, [&id](const DeviceRegistryEntry& row) { return row.id == id; });
  co_await saveRegistryEdit(*this);
}

QCoro::Task<void> AvBulkProvisionController::removeAllFailedRegistryEntries() {
  using namespace verify_commit_detail;
  if (isRegistryMutationBlocked()) co_return;
  const auto failed = [](const DeviceRegistryEntry& row) { return row.status == ProvisioningStatus::failed; };
  const qsizetype removed = removeRegistryRows(job, failed);
  if (removed == 0) co_return;
  job.appendLog(kClearedFailed.arg(removed));
  co_await saveRegistryEdit(*this);
}

bool AvBulkProvisionController::isRegistryMutationBlocked() const {
  if (isBenchProvisioning()) return true;
  if (benchAutoRunning && benchAutoPhase != BenchAutoPhase::error) return true;
  if (!running) return false;
  if (awaitingFactoryDetect || awaitingPortContinue || awaitingManualConnect) return false;
  // Between gates the run writes the registry itself.
  return !showPortReviewCard();
}

void AvBulkProvisionController::_reclassifySweepResult(std::optional<QStringList> ips) {
  _syncRegistryIntoSweepResult(std::move(ips));
}

bool AvBulkProvisionController::canExportToDeviceList() const {
  return job.portIsolationMode == PortIsolationMode::switchAutomated &&
         !ProvisionJobDeviceListExporter::exportableRegistry(job).isEmpty();
}

QCoro::Task<ProvisionDeviceListImportResult> AvBulkProvisionController::addToDeviceList(QString tag) {
  // The export works on a copy of the job; nothing here is touched after it.
  const ProvisionJob snapshot = job;
  const ProvisionExportOptions exportOptions = options().exportOptions;
  co_return co_await ProvisionJobDeviceListExporter::importToDeviceList(snapshot, std::move(tag), exportOptions);
}

QString AvBulkProvisionController::suggestedDeviceListTag() const {
  return ProvisionJobDeviceListExporter::suggestTag(job);
}

bool AvBulkProvisionController::exportsIp755MatrixToDeviceList() const {
  return ProvisionJobDeviceListExporter::exportsIp755Matrix(job);
}

int AvBulkProvisionController::runTotalCount() const {
  if (PortIsolation::usesAdHocManualProvisioning(job)) return static_cast<int>(job.registry.size());
  return static_cast<int>(PortProvisionScript(job).portsForRun().size());
}

}  // namespace brelo::avbp
