// Start-up from the saved job, the resume decision, starting afresh and the
// shutdown that gives the switch its working ports back.
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

#include <exception>
#include <utility>

#include <QPointer>
#include <QTimer>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/error_text.h"
#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/av_bulk_provision/job/job_registry.h"
#include "feature/tools/av_bulk_provision/orchestrator/port_provision_script.h"

namespace brelo::avbp {

// Ends when the port restore and every orchestrator's wind-down have ended;
// whoever waits for it is woken then.
struct AvBulkProvisionController::ShutdownWork {
  bool ended = false;
  QList<PendingAnswer<>> waiters;

  void end() {
    ended = true;
    for (PendingAnswer<>& w : waiters) w.answer();
    waiters.clear();
  }
};

namespace lifecycle_detail {

const QString kSeparator = QString::fromUtf8(" · ");
const QString kSavedConfiguration = QStringLiteral("Saved configuration");
const QString kPreviewMode = QStringLiteral("Preview mode");
const QString kStrictMode = QStringLiteral("Strict mode");

constexpr int kJobSetupStep = 0;
constexpr int kProvisionPortsStep = 1;
constexpr int kPortPlanStep = 2;
constexpr int kRunStep = 3;
constexpr int kVerifyStep = 4;
constexpr int kCommitStep = 5;

bool switchAutomated(const ProvisionJob& job) { return job.portIsolationMode == PortIsolationMode::switchAutomated; }

bool anyActivePlanEntry(const ProvisionJob& job) {
  for (const PortPlanEntry& e : job.portPlan)
    if (e.role != PortPlanRole::skip) return true;
  return false;
}

// An orchestrator is still at work while something besides the controller
// holds it: the run, verification or lane that uses it keeps a copy until it
// has finished.
bool orchestratorsBusy(const AvBulkProvisionController& c) {
  for (const auto* o : {&c._orchestrator, &c._benchEncoderOrchestrator, &c._benchDecoderOrchestrator})
    if (*o && o->use_count() > 1) return true;
  return false;
}

ProvisionDelay delayOf(const AvBulkProvisionController& c) {
  return c.options().delay ? c.options().delay : preciseProvisionDelay();
}

// The background half of `dispose`. Its failures are ignored: the switch may
// keep ports disabled when it cannot be reached.
QCoro::Task<void> shutdown(QPointer<AvBulkProvisionController> c, std::shared_ptr<SwitchSession> session,
                           QList<int> ports, std::shared_ptr<AvBulkProvisionController::ShutdownWork> work,
                           ProvisionDelay delay, std::chrono::milliseconds pollInterval) {
  if (session) {
    try {
      if (!ports.isEmpty()) {
        SwitchApi& api = session->requireConnected();
        co_await api.enablePorts(ports);
      }
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("[AvBulkProvision] port restore on close failed: ") + QString::fromUtf8(e.what()));
    }
    try {
      co_await session->disconnect();
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("[AvBulkProvision] disconnect on close failed: ") + QString::fromUtf8(e.what()));
    }
  }
  // A run that was aborted re-enables its ports on its way out and writes to
  // the job until it ends, so the controller stays until then.
  while (c && orchestratorsBusy(*c)) co_await delay(pollInterval);
  work->end();
  if (c) c->deleteLater();
}

QCoro::Task<void> answerAfter(ProvisionDelay delay, std::chrono::milliseconds limit, PendingAnswer<> woken) {
  co_await delay(limit);
  woken.answer();
}

}  // namespace lifecycle_detail

QCoro::Task<void> AvBulkProvisionController::initialize() {
  QPointer<AvBulkProvisionController> alive(this);
  std::optional<ProvisionJob> saved;
  try {
    saved = co_await JobRegistry::loadJob();
  } catch (...) {
    // A stored job that cannot be read leaves the fresh one in place.
    debugLog(QStringLiteral("[AvBulkProvision] saved job not read: ") + exceptionMessage(std::current_exception()));
  }
  if (!alive || _disposed) co_return;
  if (saved) {
    job = std::move(*saved);
    AvBulkProvisionFeatures::clampJob(job);
    suggestManualIsolationIfNeeded();
    if (job.dryRun) {
      // A preview is never resumed: only its setup is kept.
      _discardDryRunProgress();
      co_await JobRegistry::saveJob(job);
      if (!alive || _disposed) co_return;
    } else {
      _sanitizeInterruptedRegistry();
      resumePending = isResumableJob(job);
    }
  }
  _seedBenchDeviceIndexSeqFromRegistry();
  _syncRunProgressFromJob();
  co_await loadScannerSuggestions();
  if (!alive || _disposed) co_return;
  initialized = true;
  _notifyNow();
}

void AvBulkProvisionController::dispose() {
  if (_disposed) return;
  _disposed = true;
  benchAutoRunning = false;
  cancelNetworkDiscovery();
  cancelPoolSubnetSweep(true);

  abortRequested = true;
  for (const auto& o : {_orchestrator, _benchEncoderOrchestrator, _benchDecoderOrchestrator})
    if (o) o->abort();
  _answerOpenGatesForShutdown();
  awaitingManualConnect = false;
  awaitingFactoryDetect = false;
  awaitingPortContinue = false;

  _cancelPreviewAutoTimer();
  ++_reviewWatchGeneration;
  reviewWatchPort.reset();
  _reviewWatchStatus.reset();

  bool anyIsolated = false;
  for (const auto& [port, status] : portIsolationStatus) anyIsolated = anyIsolated || status == PortIsolationUiStatus::isolated;
  const bool restore = (anyIsolated || _workingPortsIsolated) && !job.dryRun && _isolationSession;
  const QList<int> ports = restore ? port_plan::isolationPortsForJob(job.criticalPorts, job.portCount) : QList<int>{};
  std::shared_ptr<SwitchSession> session = std::exchange(_isolationSession, nullptr);
  _workingPortsIsolated = false;
  portIsolationStatus.clear();

  if (_notifyTimer) _notifyTimer->stop();

  // The restore is waited for on application shutdown, and the controller
  // deletes itself once it has ended; a parent going first must not take it
  // along while the restore still writes to its job.
  setParent(nullptr);
  _shutdownWork = std::make_shared<ShutdownWork>();
  startDetached(lifecycle_detail::shutdown(QPointer<AvBulkProvisionController>(this), std::move(session), ports,
                                           _shutdownWork, lifecycle_detail::delayOf(*this),
                                           options().abortPollInterval),
                QStringLiteral("wizard shutdown"));
}

QCoro::Task<void> AvBulkProvisionController::waitForShutdownRestore() {
  // Nothing of the controller is touched after the wait: it may be gone.
  const std::shared_ptr<ShutdownWork> work = _shutdownWork;
  if (!work || work->ended) co_return;
  PendingAnswer<> woken;
  work->waiters.append(woken);
  startDetached(lifecycle_detail::answerAfter(lifecycle_detail::delayOf(*this), options().shutdownRestoreLimit, woken),
                QStringLiteral("wizard shutdown limit"));
  co_await woken.wait();
}

bool AvBulkProvisionController::isResumableJob(const ProvisionJob& job) {
  if (job.dryRun) return false;
  if (job.savedToBoot || !job.registry.isEmpty()) return true;
  if (job.switchIp.trimmed().isEmpty()) return false;
  if (lifecycle_detail::switchAutomated(job) && !PortProvisionScript(job).portsForRun().isEmpty()) return true;
  return lifecycle_detail::anyActivePlanEntry(job);
}

int AvBulkProvisionController::suggestedStepForJob(const ProvisionJob& job) {
  using namespace lifecycle_detail;
  const bool automated = switchAutomated(job);
  const int end = automated ? kCommitStep : kVerifyStep;
  if (job.savedToBoot) return end;
  bool anyFailed = false;
  for (const DeviceRegistryEntry& row : job.registry) anyFailed = anyFailed || row.status == ProvisioningStatus::failed;
  if (job.verificationPassed && !anyFailed) return end;

  const QList<PortPlanEntry> runPorts = PortProvisionScript(job).portsForRun();
  if (!job.registry.isEmpty()) {
    bool anyActive = false, allVerified = true, anyUnfinished = false;
    for (const DeviceRegistryEntry& row : job.registry) {
      if (row.status == ProvisioningStatus::skipped) continue;
      anyActive = true;
      allVerified = allVerified && row.status == ProvisioningStatus::verified;
      anyUnfinished = anyUnfinished || row.status == ProvisioningStatus::pending ||
                      row.status == ProvisioningStatus::provisioning;
    }
    if (anyActive) {
      if (allVerified) return end;
      if (anyUnfinished) return kRunStep;
      if (anyFailed || !automated) return kVerifyStep;
      for (const PortPlanEntry& e : runPorts)
        if (!job.portLedgerDone(e.port)) return kRunStep;
      return kVerifyStep;
    }
    if (automated && !runPorts.isEmpty()) return kRunStep;
  } else {
    if (automated && !runPorts.isEmpty()) return kRunStep;
    if (!anyActivePlanEntry(job)) return automated && !job.criticalPorts.isEmpty() ? kProvisionPortsStep : kJobSetupStep;
  }
  return PortIsolation::usesPortPlanTemplate(job) ? kPortPlanStep : kRunStep;
}

QString AvBulkProvisionController::resumeSummary(const ProvisionJob& job) {
  using namespace lifecycle_detail;
  QStringList parts;
  if (!job.switchIp.isEmpty()) parts << QStringLiteral("Switch ") + job.switchIp;
  const qsizetype runPorts = PortProvisionScript(job).portsForRun().size();
  if (runPorts > 0) {
    const int done = job.portLedgerDoneInPlanCount();
    parts << (done == 0 ? QStringLiteral("%1 ports planned").arg(runPorts)
                        : QStringLiteral("%1/%2 ports done").arg(done).arg(runPorts));
  }
  if (!job.registry.isEmpty()) parts << QStringLiteral("%1 devices").arg(job.registry.size());
  if (job.dryRun) parts << kPreviewMode;
  if (!job.fastMode) parts << kStrictMode;
  return parts.isEmpty() ? kSavedConfiguration : parts.join(kSeparator);
}

void AvBulkProvisionController::confirmResume() {
  resumePending = false;
  AvBulkProvisionFeatures::clampJob(job);
  suggestManualIsolationIfNeeded();
  currentStep = suggestedStepForJob(job);
  _syncRunProgressFromJob();
  // A live switch run that got somewhere resumes port by port, from the
  // first port it had not finished.
  if (!job.dryRun && lifecycle_detail::switchAutomated(job) && !job.portLedger.isEmpty()) enterPortReviewMode();
  _notifyNow();
  _schedulePoolSubnetSweepIfNeeded();
}

QCoro::Task<void> AvBulkProvisionController::declineResumeAndStartNew() {
  resumePending = false;
  co_await startNewJob();
}

QCoro::Task<void> AvBulkProvisionController::startNewJob() {
  if (running || isBenchProvisioning()) co_return;
  QPointer<AvBulkProvisionController> alive(this);
  // A save of the old job still waiting in the registry's queue must not
  // write it back.
  ++_jobGeneration;
  JobRegistry::invalidatePendingSaves();
  stopBenchAuto();
  cancelPoolSubnetSweep(true);

  _benchDeviceIndexSeq = 0;
  benchAutoRunning = false;
  benchAutoPhase = BenchAutoPhase::idle;
  benchAutoStatusLine.reset();
  _vi794QueueMessage.reset();
  benchAutoError.reset();
  vi794ScanCandidates.clear();

  job = ProvisionJob::create();
  AvBulkProvisionFeatures::clampJob(job);
  currentStep = 0;
  resumePending = false;
  switchLostMessage.reset();
  saveToBootError.reset();
  currentPort.reset();
  currentRole.reset();
  runDoneCount = 0;
  _poolSweepAutoStarted = false;
  poolSweepResult.reset();
  poolSweepError.reset();
  poolSweepRunning = false;
  exitPortReviewMode();

  co_await JobRegistry::clearSavedJob();
  if (!alive || _disposed) co_return;
  co_await loadScannerSuggestions();
  if (!alive || _disposed) co_return;
  _notifyNow();
}

}  // namespace brelo::avbp
