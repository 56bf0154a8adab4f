#include "feature/tools/av_bulk_provision/orchestrator/provisioning_orchestrator.h"

#include "feature/tools/av_bulk_provision/job/job_registry.h"

namespace brelo::avbp {

ProvisioningOrchestrator::ProvisioningOrchestrator(ProvisionJob& job, Options options)
    : m_job(job), m_options(std::move(options)) {
  if (!m_options.persist)
    m_options.persist = [](const ProvisionJob& j) -> QCoro::Task<void> { co_await JobRegistry::saveJob(j); };
  if (!m_options.delay) m_options.delay = preciseProvisionDelay();
}

void ProvisioningOrchestrator::setPhase(const OrchestratorEventSink& onEvent, JobPhase phase) {
  m_job.phase = phase;
  onEvent(OrchestratorPhaseChanged{phase});
}

void ProvisioningOrchestrator::log(const OrchestratorEventSink& onEvent, const QString& line) {
  m_job.appendLog(line);
  onEvent(OrchestratorLogEvent{line});
}

QCoro::Task<void> ProvisioningOrchestrator::persist() { co_await m_options.persist(m_job); }

QCoro::Task<void> ProvisioningOrchestrator::runVerification(OrchestratorEventSink onEvent) {
  setPhase(onEvent, JobPhase::verifying);
  log(onEvent, QString::fromUtf8("Starting verification pass…"));
  VerificationPass pass(m_job, m_job.dryRun, m_options.switchApiFactory, m_options.endpointProvisionerFactory);
  const bool passed = co_await pass.run(onEvent, [this] { return m_abortRequested; });
  if (m_abortRequested) {
    m_job.verificationPassed = false;
    setPhase(onEvent, JobPhase::aborted);
    onEvent(OrchestratorAborted{});
  } else {
    m_job.verificationPassed = passed;
    JobPhase next = JobPhase::aborted;
    if (passed && m_job.portIsolationMode == PortIsolationMode::manualPhysical) {
      next = JobPhase::complete;
      log(onEvent, m_job.dryRun ? QStringLiteral("Preview job complete (manual cabling — no switch save).")
                                : QStringLiteral("Job complete (manual cabling — no switch save)."));
    } else if (passed) {
      next = JobPhase::ready;
    }
    setPhase(onEvent, next);
  }
  co_await persist();
}

QCoro::Task<bool> ProvisioningOrchestrator::saveToBoot(OrchestratorEventSink onEvent) {
  if (!m_job.verificationPassed) {
    log(onEvent, kSaveBlocked);
    co_return false;
  }
  if (m_job.dryRun) {
    log(onEvent, QStringLiteral("Dry run: simulated save-to-boot."));
    m_job.savedToBoot = true;
    setPhase(onEvent, JobPhase::complete);
    co_await persist();
    co_return true;
  }
  SwitchSession session(m_job, m_options.switchApiFactory);
  std::exception_ptr failure;
  try {
    SwitchApi* api = co_await session.connect();
    co_await api->saveToBoot();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    try {
      co_await session.disconnect();
    } catch (const std::exception&) {
      // The save's own error is the one to report.
    }
    std::rethrow_exception(failure);
  }
  co_await session.disconnect();
  m_job.savedToBoot = true;
  m_job.phase = JobPhase::complete;
  log(onEvent, kSavedToBoot);
  onEvent(OrchestratorPhaseChanged{JobPhase::complete});
  co_await persist();
  co_return true;
}

}  // namespace brelo::avbp
