#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

#include <algorithm>

#include <QPointer>

#include "common/async/start_detached.h"
#include "feature/tools/av_bulk_provision/job/address_checks.h"
#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/av_bulk_provision/orchestrator/port_provision_script.h"

namespace brelo::avbp {

namespace steps_detail {

constexpr int kFirstStep = 0;
constexpr int kLastStep = 5;
constexpr int kPortsStep = 1;
constexpr int kPlanStep = 2;
constexpr int kRunStep = 3;
constexpr int kVerifyStep = 4;
constexpr int kCommitStep = 5;

bool switchAutomated(const ProvisionJob& job) { return job.portIsolationMode == PortIsolationMode::switchAutomated; }

// A stored or typed switch address is only complete when it can name a
// host: anything else would never reach the switch. Digits and dots alone
// are meant as an address, so they must make one ("10.0.0.300" does not).
bool switchAddressUsable(const ProvisionJob& job) {
  const QString host = job.switchIp.trimmed();
  const bool numeric = std::all_of(host.begin(), host.end(), [](QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
  });
  return numeric ? isDottedIpv4(host) : isSwitchHost(host);
}

// Every port the run would touch must exist on the switch.
bool planPortsOnSwitch(const ProvisionJob& job) {
  const QList<PortPlanEntry> run = port_plan::runPortPlanEntries(job.criticalPorts, job.portPlan, switchAutomated(job));
  return std::all_of(run.begin(), run.end(),
                     [&](const PortPlanEntry& e) { return e.port >= 1 && e.port <= job.portCount; });
}

bool reviewWatchOrSessionOpen(const AvBulkProvisionController& c) {
  return c.reviewWatchPort.has_value() || c._isolationSession != nullptr;
}

}  // namespace steps_detail

// ---- the step model ----

bool AvBulkProvisionController::isWizardStepIncluded(const ProvisionJob& job, int step) {
  switch (step) {
    case steps_detail::kPortsStep:
    case steps_detail::kCommitStep:
      return steps_detail::switchAutomated(job);
    case steps_detail::kPlanStep:
      return PortIsolation::usesPortPlanTemplate(job);
    default:
      return true;
  }
}

int AvBulkProvisionController::includedWizardStepCount(const ProvisionJob& job) {
  return wizardDisplayIndex(job, steps_detail::kLastStep);
}

int AvBulkProvisionController::wizardDisplayIndex(const ProvisionJob& job, int step) {
  int count = 0;
  for (int s = steps_detail::kFirstStep; s <= std::min(step, steps_detail::kLastStep); ++s)
    if (isWizardStepIncluded(job, s)) ++count;
  return count;
}

int AvBulkProvisionController::rawStepAtDisplayIndex(const ProvisionJob& job, int position) {
  int seen = 0;
  for (int s = steps_detail::kFirstStep; s <= steps_detail::kLastStep; ++s) {
    if (!isWizardStepIncluded(job, s)) continue;
    if (seen == position) return s;
    ++seen;
  }
  return std::clamp(position, steps_detail::kFirstStep, steps_detail::kLastStep);
}

int AvBulkProvisionController::nextWizardStep(const ProvisionJob& job, int step) {
  for (int s = std::max(step + 1, steps_detail::kFirstStep); s <= steps_detail::kLastStep; ++s)
    if (isWizardStepIncluded(job, s)) return s;
  return step;
}

int AvBulkProvisionController::previousWizardStep(const ProvisionJob& job, int step) {
  for (int s = std::min(step - 1, steps_detail::kLastStep); s >= steps_detail::kFirstStep; --s)
    if (isWizardStepIncluded(job, s)) return s;
  return steps_detail::kFirstStep;
}

bool AvBulkProvisionController::isWizardLastStep(const ProvisionJob& job, int step) {
  return nextWizardStep(job, step) == step;
}

// ---- validity ----

bool AvBulkProvisionController::validateStep(int step) const {
  switch (step) {
    case 0:
      if (job.ipPools.validate()) return false;
      if (usesManualCabling()) return true;
      return job.switchSetupComplete() && steps_detail::switchAddressUsable(job);
    case steps_detail::kPortsStep:
      return !steps_detail::switchAutomated(job) ||
             !port_plan::isolationPortsForJob(job.criticalPorts, job.portCount).isEmpty();
    case steps_detail::kPlanStep:
      if (!PortIsolation::usesPortPlanTemplate(job)) return true;
      return steps_detail::planPortsOnSwitch(job) && poolCapacityIssues().isEmpty();
    case steps_detail::kRunStep:
      return !job.registry.isEmpty();
    case steps_detail::kVerifyStep:
      return !job.registry.isEmpty() && job.verificationPassed;
    case steps_detail::kCommitStep:
      return !steps_detail::switchAutomated(job) || job.verificationPassed;
    default:
      return false;
  }
}

QStringList AvBulkProvisionController::poolCapacityIssues() const { return IpPoolAllocator::planCapacityIssues(job); }

bool AvBulkProvisionController::needsSwitchSetup() const { return steps_detail::switchAutomated(job); }

bool AvBulkProvisionController::blocksWizardExit() const {
  return running || benchAutoRunning || isBenchProvisioning() || benchAutoPhase == BenchAutoPhase::error ||
         poolSweepRunning;
}

bool AvBulkProvisionController::canContinueFromCurrentStep() const {
  if (!initialized || resumePending) return false;
  // Next on a preview's run step winds the simulated work down first, so
  // only a run or a bench write in flight holds it back there.
  if (job.dryRun && currentStep == steps_detail::kRunStep) return !running && !isBenchProvisioning();
  return !blocksWizardExit();
}

// ---- step changes ----

void AvBulkProvisionController::goToStep(int step) {
  // Stopping the bench loop marks an abort of its own; only the installer's
  // abort lets the step change under a run.
  const bool abortWasRequested = abortRequested;
  if (benchAutoRunning) stopBenchAuto();
  bool sweepCancelled = false;
  if (poolSweepRunning || _poolSweep) {
    cancelPoolSubnetSweep(/*discardPendingResult=*/true);
    sweepCancelled = true;
  }
  if (running && !abortWasRequested) return;

  int target = std::clamp(step, steps_detail::kFirstStep, steps_detail::kLastStep);
  if (!isWizardStepIncluded(job, target))
    target = target < currentStep ? previousWizardStep(job, currentStep) : nextWizardStep(job, currentStep);

  if (currentStep == steps_detail::kRunStep && target != steps_detail::kRunStep &&
      steps_detail::reviewWatchOrSessionOpen(*this))
    startDetached(closeReviewPortWatch(), QStringLiteral("AvBulkProvision close review watch on step change"));

  currentStep = target;
  if (sweepCancelled && _shouldAutoStartPoolSubnetSweepOnStep(currentStep)) _poolSweepAutoStarted = false;
  _notifyNow();
  _schedulePoolSubnetSweepIfNeeded();
}

QCoro::Task<void> AvBulkProvisionController::prepareLeaveRunStep() {
  if (!steps_detail::reviewWatchOrSessionOpen(*this)) co_return;
  // Closing the watch restores the working ports before the step goes.
  co_await closeReviewPortWatch();
}

QCoro::Task<void> AvBulkProvisionController::preparePreviewAdvanceTowardVerify() {
  if (!job.dryRun) co_return;
  _cancelPreviewAutoTimer();
  if (poolSweepRunning || _poolSweep) cancelPoolSubnetSweep(/*discardPendingResult=*/true);
  if (benchAutoRunning) stopBenchAuto();
  if (benchAutoPhase == BenchAutoPhase::error) clearBenchAutoError();
  if (_factoryDetectCompleter && _factoryDetectCompleter->isPending())
    _factoryDetectCompleter->answer(FactoryDetectGateResult{FactoryDetectSkipped{}});
  if (_portContinueCompleter && _portContinueCompleter->isPending())
    _portContinueCompleter->answer(PortContinueAction::resumeAuto);

  const QPointer<AvBulkProvisionController> alive(this);
  const auto deadline = steadyNow() + m_options.previewWindDownLimit;
  while (isBenchProvisioning() || running) {
    if (steadyNow() >= deadline) break;
    const auto pause = m_options.abortPollInterval;
    co_await delay(pause);
    if (!alive || _disposed) co_return;
  }
  _notifyNow();
}

}  // namespace brelo::avbp
