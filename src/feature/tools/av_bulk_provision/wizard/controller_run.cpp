// The wizard's provisioning run: starting it on a fresh orchestrator, turning
// the orchestrator's events into wizard state, and stopping a run, a bench
// loop or a preview.
#include <algorithm>
#include <exception>

#include <QPointer>

#include "common/error_text.h"
#include "feature/tools/av_bulk_provision/bench/va861_sweep_classifier.h"
#include "feature/tools/av_bulk_provision/job/job_registry.h"
#include "feature/tools/av_bulk_provision/orchestrator/provision_run_lock.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "feature/tools/av_bulk_provision/wizard/wizard_run_internals.h"

namespace brelo::avbp {

namespace run_detail {

const char* const kDiscardedPreviewProgress = "Discarded preview-mode progress";

template <typename... F>
struct EventHandlers : F... {
  using F::operator()...;
};
template <typename... F>
EventHandlers(F...) -> EventHandlers<F...>;

bool isLiveSwitchAutomated(const ProvisionJob& job) {
  return !job.dryRun && job.portIsolationMode == PortIsolationMode::switchAutomated;
}

// What a preview may have left in the job; the ledger counts only where the
// discard itself looks.
bool hasDryRunProgress(const ProvisionJob& job, bool countLedger) {
  return !job.registry.isEmpty() || (countLedger && !job.portLedger.isEmpty()) || job.phase != JobPhase::setup ||
         job.verificationPassed || job.savedToBoot || !job.plannedActions.isEmpty();
}

std::optional<QString> nonEmpty(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return text;
}

// The job registry's save, or the save the orchestrators were given instead.
QCoro::Task<void> saveJob(const AvBulkProvisionController& c) {
  const ProvisionJob snapshot = c.job;
  const ProvisioningOrchestratorOptions::Persist persist = c.options().orchestrator.persist;
  if (persist) {
    QCoro::Task<void> saving = persist(snapshot);
    co_await std::move(saving);
  } else {
    co_await JobRegistry::saveJob(snapshot);
  }
}

// Holds the application's run lock for as long as a run's frame lives, so
// every way out of the run gives it back.
class RunLockHold {
 public:
  explicit RunLockHold(bool held) : m_held(held) {}
  RunLockHold(const RunLockHold&) = delete;
  RunLockHold& operator=(const RunLockHold&) = delete;
  ~RunLockHold() {
    if (m_held) ProvisionRunLock::release(ProvisionRunOwner::wizard);
  }

 private:
  bool m_held;
};

// After a live switch-automated run. The working ports count as open only
// when the engine re-enabled them; after an error the wizard cannot tell
// what each port is, and while the engine could not reopen them the bench
// stays marked isolated so that "Restore all" and shutdown reopen it.
void syncWorkingPortsAfterRun(AvBulkProvisionController& c, const ProvisioningOrchestrator* orchestrator,
                              const std::exception_ptr& failure) {
  const bool stillIsolated = orchestrator && orchestrator->workingPortsIsolated();
  if (!failure && !stillIsolated) {
    c._syncIsolationStatusAfterOrchestratorBatch(false);
    return;
  }
  for (int port : port_plan::isolationPortsForJob(c.job.criticalPorts, c.job.portCount))
    c.portIsolationStatus[port] = PortIsolationUiStatus::unknown;
  c._workingPortsIsolated = stillIsolated;
  if (!failure) return;
  // A switch that stopped answering mid-run: shown like a switch lost at the
  // start, with its way to restore the ports.
  try {
    std::rethrow_exception(failure);
  } catch (const SwitchUnreachableException& e) {
    c.switchLostMessage = e.message();
  } catch (...) {
    if (stillIsolated) c.switchLostMessage = exceptionMessage(failure);
  }
}

}  // namespace run_detail

QCoro::Task<void> AvBulkProvisionController::startProvisioning() {
  if (running || !initialized || resumePending) co_return;
  // One live run in the application: an MCP run drives the bench now.
  if (const std::optional<QString> refusal = ProvisionRunLock::wizardRefusal()) throw ProvisionStateError(*refusal);
  const run_detail::RunLockHold lock(ProvisionRunLock::tryAcquire(ProvisionRunOwner::wizard));

  running = true;
  abortRequested = false;
  switchLostMessage.reset();
  currentPort.reset();
  currentRole.reset();
  manualTargeting = false;
  runDoneCount = 0;
  const bool liveAutomated = run_detail::isLiveSwitchAutomated(job);
  QPointer<AvBulkProvisionController> alive(this);

  std::shared_ptr<ProvisioningOrchestrator> orchestrator;
  std::exception_ptr failure;
  try {
    co_await _awaitExitPortReviewMode();
    if (!alive || _disposed) co_return;
    _clearIsolationStatusMap();
    if (liveAutomated) _syncIsolationStatusAfterOrchestratorBatch(true);
    _notifyNow();

    _orchestrator = _createOrchestrator();
    orchestrator = _orchestrator;
    const OrchestratorEventSink sink = [alive](const OrchestratorEvent& event) {
      if (alive && !alive->_disposed) alive->_onOrchestratorEvent(event);
    };
    const OrchestratorCallbacks callbacks = _orchestratorCallbacks();
    co_await orchestrator->runProvisioning(sink, callbacks);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive || _disposed) {
    if (failure) std::rethrow_exception(failure);
    co_return;
  }

  std::exception_ptr saveFailure;
  if (!failure) {
    try {
      co_await run_detail::saveJob(*this);
    } catch (...) {
      saveFailure = std::current_exception();
    }
    if (!alive || _disposed) co_return;
  }

  running = false;
  abortRequested = false;
  if (liveAutomated) run_detail::syncWorkingPortsAfterRun(*this, orchestrator.get(), failure);
  if (job.portIsolationMode == PortIsolationMode::switchAutomated && !job.portLedger.isEmpty())
    enterPortReviewMode();
  else
    _notifyNow();
  if (failure) std::rethrow_exception(failure);
  if (saveFailure) std::rethrow_exception(saveFailure);
}

std::shared_ptr<ProvisioningOrchestrator> AvBulkProvisionController::_createOrchestrator() {
  return std::make_shared<ProvisioningOrchestrator>(job, options().orchestrator);
}

OrchestratorCallbacks AvBulkProvisionController::_orchestratorCallbacks() {
  OrchestratorCallbacks callbacks;
  const bool automated = job.portIsolationMode == PortIsolationMode::switchAutomated;
  // A preview of manual cabling does not wait for the installer's cabling.
  if (!job.dryRun && job.portIsolationMode == PortIsolationMode::manualPhysical) {
    callbacks.waitForManualConnect = [this](PortProvisionStep step, int index, int total, bool isPair) {
      return _waitForManualConnect(std::move(step), index, total, isPair);
    };
  }
  if (automated) {
    callbacks.waitForFactoryDetect = [this](PortProvisionStep step, int index, int total) {
      return _waitForFactoryDetect(std::move(step), index, total);
    };
    callbacks.waitForPortContinue = [this](PortProvisionStep step, int index, int total, bool provisionSucceeded) {
      return _waitForPortContinue(std::move(step), index, total, provisionSucceeded);
    };
    // The run pauses after a port exactly while the installer steps by hand.
    QPointer<AvBulkProvisionController> alive(this);
    callbacks.shouldPauseAfterPort = [alive] { return alive && alive->manualTargeting; };
  }
  return callbacks;
}

void AvBulkProvisionController::_onOrchestratorEvent(const OrchestratorEvent& event) {
  // The log line is in the job already; nothing on screen changes for it.
  if (std::holds_alternative<OrchestratorLogEvent>(event)) return;
  std::visit(
      run_detail::EventHandlers{
          [](const OrchestratorLogEvent&) {},
          [](const OrchestratorAborted&) {},
          [](const OrchestratorCompleted&) {},
          [](const OrchestratorErrorEvent&) {},
          [](const OrchestratorPhaseChanged&) {},
          [](const OrchestratorAwaitingManualConnect&) {},
          [this](const OrchestratorSwitchLost& e) { switchLostMessage = e.message; },
          [this](const OrchestratorAwaitingPortContinue& e) {
            gatePort = e.port;
            gateRole = e.role;
            gateIndex = e.index;
            gateTotal = e.total;
            _portContinueAssignedIp = e.assignedIp && !e.assignedIp->isEmpty() ? e.assignedIp : std::nullopt;
          },
          [this](const OrchestratorAwaitingFactoryDetect& e) {
            gatePort = e.port;
            gateRole = e.role;
            gateIndex = e.index;
            gateTotal = e.total;
            gateExpectedFactoryIp = run_detail::nonEmpty(e.expectedFactoryIp);
            _gateEncoderFactoryIp = e.encoderFactoryIp;
            _gateDecoderFactoryIp = e.decoderFactoryIp;
          },
          [this](const OrchestratorPortChanged& e) {
            currentPort = e.port;
            currentRole = e.role ? e.role : _roleForPort(e.port);
            if (run_detail::isLiveSwitchAutomated(job)) {
              setIsolationFocusPort(e.port);
              portIsolationStatus[e.port] = PortIsolationUiStatus::open;
            }
          },
          [this](const OrchestratorRegistryUpdated& e) {
            runDoneCount = std::count_if(job.registry.cbegin(), job.registry.cend(), [](const DeviceRegistryEntry& r) {
              return r.status == ProvisioningStatus::provisioned || r.status == ProvisioningStatus::failed ||
                     r.status == ProvisioningStatus::verified || r.status == ProvisioningStatus::skipped;
            });
            _syncVerificationPassedFromRegistry();
            if (e.entry.assignedIp && !e.entry.assignedIp->isEmpty())
              _syncRegistryIntoSweepResult(QStringList{*e.entry.assignedIp});
          },
      },
      event);
  _notifyThrottled();
}

std::optional<DeviceRole> AvBulkProvisionController::_roleForPort(int port) const {
  for (const PortPlanEntry& entry : job.portPlan) {
    if (entry.port != port) continue;
    if (entry.role == PortPlanRole::encoder) return DeviceRole::encoder;
    if (entry.role == PortPlanRole::decoder) return DeviceRole::decoder;
    return std::nullopt;
  }
  return std::nullopt;
}

void AvBulkProvisionController::_syncRegistryIntoSweepResult(std::optional<QStringList> ips) {
  if (!poolSweepResult) return;
  QStringList addresses;
  if (ips) {
    addresses = *ips;
  } else {
    for (const DeviceRegistryEntry& row : job.registry)
      if (row.assignedIp && !row.assignedIp->isEmpty()) addresses << *row.assignedIp;
  }

  QList<IpPoolSweepEntry> entries = poolSweepResult->entries;
  for (const QString& address : addresses) {
    const auto row = std::find_if(job.registry.cbegin(), job.registry.cend(),
                                  [&](const DeviceRegistryEntry& r) { return r.assignedIp == address; });
    if (row == job.registry.cend()) continue;
    for (IpPoolSweepEntry& entry : entries) {
      if (entry.ip != address) continue;
      // A failed unit is not known to answer; the sweep's own reading stands.
      entry.alive = row->status == ProvisioningStatus::failed ? entry.alive : true;
      entry.registryRole = row->role;
      entry.registryStatus = row->status;
    }
  }

  SweepIdentities identities;
  for (const IpPoolSweepEntry& entry : entries)
    if (entry.identity) identities.insert_or_assign(entry.ip, entry.identity);
  IpPoolSweepResult result;
  result.sweptAt = poolSweepResult->sweptAt;
  result.entries = Va861SweepClassifier::apply(entries, job, identities);
  result.probeCount = poolSweepResult->probeCount;
  result.stoppedEarly = poolSweepResult->stoppedEarly;
  result.identified = poolSweepResult->identified;
  // The units a channel-first sweep found are no registry matter: a registry
  // change must not wipe them from the bench map.
  result.vi794Units = poolSweepResult->vi794Units;
  result.channelFirst = poolSweepResult->channelFirst;
  poolSweepResult = std::move(result);
  ++poolSweepRevision;
}

QCoro::Task<void> AvBulkProvisionController::abortProvisioning() {
  if (benchAutoRunning) stopBenchAuto();
  if (running && !abortRequested) {
    abortRequested = true;
    if (_orchestrator) _orchestrator->abort();
    // The orchestrator looks at its abort flag only once the gate it waits
    // at has been answered.
    _answerOpenGatesForShutdown();
    _notifyNow();
  }
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::abortProvisioningAndWait() {
  QPointer<AvBulkProvisionController> alive(this);
  co_await abortProvisioning();
  if (!alive || _disposed) co_return;
  if (benchAutoRunning) stopBenchAuto();
  cancelPoolSubnetSweep(true);

  const auto deadline = steadyNow() + options().abortWaitLimit;
  while (running && steadyNow() < deadline) {
    co_await delay(options().abortPollInterval);
    if (!alive || _disposed) co_return;
  }

  _sanitizeInterruptedRegistry();
  std::exception_ptr saveFailure;
  try {
    if (!job.dryRun) {
      const bool anyFailed = std::any_of(job.registry.cbegin(), job.registry.cend(), [](const DeviceRegistryEntry& r) {
        return r.status == ProvisioningStatus::failed;
      });
      if (anyFailed) co_await run_detail::saveJob(*this);
    } else if (run_detail::hasDryRunProgress(job, false)) {
      // A preview never leaves provisioning traces in the saved job.
      _discardDryRunProgress();
      co_await run_detail::saveJob(*this);
    }
  } catch (...) {
    saveFailure = std::current_exception();
  }
  if (!alive || _disposed) co_return;
  _notifyNow();
  if (saveFailure) std::rethrow_exception(saveFailure);
}

void AvBulkProvisionController::_discardDryRunProgress() {
  if (!run_detail::hasDryRunProgress(job, true)) return;
  job.registry.clear();
  job.clearPortLedger();
  job.phase = JobPhase::setup;
  job.verificationPassed = false;
  job.savedToBoot = false;
  job.resultsAcknowledged = false;
  job.plannedActions = QList<PlannedAction>{};
  job.appendLog(QString::fromLatin1(run_detail::kDiscardedPreviewProgress));
  exitPortReviewMode();
  _syncRunProgressFromJob();
  _invalidateJourneyCache();
}

void AvBulkProvisionController::stopBenchAuto() {
  ++_benchGeneration;
  abortRequested = true;
  for (const auto& orchestrator : {_orchestrator, _benchEncoderOrchestrator, _benchDecoderOrchestrator})
    if (orchestrator) orchestrator->abort();
  if (awaitingManualConnect && _manualConnectCompleter && _manualConnectCompleter->isPending())
    _manualConnectCompleter->answer();
  // An aborted run looks at its flag only once the gate it waits at has been
  // answered; left open, the gate would hold the run (and its poll) forever.
  if (running) _answerOpenGatesForShutdown();
  if (benchAutoRunning || benchAutoPhase != BenchAutoPhase::idle) {
    benchAutoRunning = false;
    benchAutoPhase = BenchAutoPhase::idle;
    benchAutoStatusLine.reset();
    _vi794QueueMessage.reset();
    vi794ScanCandidates.clear();
    _clearBenchLiveOverlay();
  }
  _notifyNow();
}

void AvBulkProvisionController::_clearBenchLiveOverlay() {
  _benchEncoderConfirmIp.reset();
  _benchDecoderConfirmIp.reset();
  _benchEncoderCooling = false;
  _benchDecoderCooling = false;
  _benchLanesInFlight.clear();
  _benchEncoderLaneFactoryIp.reset();
  _benchDecoderLaneFactoryIp.reset();
  _benchStallSince.reset();
  _benchEncoderSettleUntil.reset();
  _benchDecoderSettleUntil.reset();
  _benchPollBackoffStep = 0;
}

void AvBulkProvisionController::clearBenchAutoError() {
  benchAutoError.reset();
  if (benchAutoPhase == BenchAutoPhase::error) benchAutoPhase = BenchAutoPhase::idle;
  _clearBenchLiveOverlay();
  _notifyNow();
}

}  // namespace brelo::avbp
