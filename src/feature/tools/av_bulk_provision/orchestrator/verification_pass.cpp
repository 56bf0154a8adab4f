#include "feature/tools/av_bulk_provision/orchestrator/verification_pass.h"

#include "common/debug_log.h"
#include "feature/tools/av_bulk_provision/job/features.h"

namespace brelo::avbp {

namespace {

bool noText(const std::optional<QString>& v) { return !v || v->isEmpty(); }

}  // namespace

const EndpointProvisionerFactory& EndpointProvisionerFactory::defaultFactory() {
  static const EndpointProvisionerFactory factory{
      [](EndpointModel model, DeviceRole role) { return AvEndpointProvisioner::forModel(model, role); }};
  return factory;
}

VerificationPass::VerificationPass(ProvisionJob& job, bool dryRun, SwitchApiFactory switchApiFactory,
                                   EndpointProvisionerFactory endpointProvisionerFactory)
    : m_job(job),
      m_dryRun(dryRun),
      m_switchApiFactory(std::move(switchApiFactory)),
      m_endpointProvisionerFactory(std::move(endpointProvisionerFactory)) {}

QCoro::Task<bool> VerificationPass::check(const DeviceRegistryEntry& entry) {
  if (m_dryRun) co_return true;
  std::unique_ptr<AvEndpointProvisioner> provisioner = m_endpointProvisionerFactory.create(entry.endpointModel, entry.role);
  provisioner->adoptDetected(EndpointDetection{*entry.assignedIp, *entry.assignedMac, entry.role});
  const EndpointExpectation expectation{*entry.assignedIp, *entry.assignedMac, entry.multicastGroup};
  const EndpointVerification result = co_await provisioner->verify(expectation);
  co_return result.ok;
}

QCoro::Task<bool> VerificationPass::run(OrchestratorEventSink onEvent, std::function<bool()> isAborted) {
  std::optional<SwitchSession> session;
  SwitchApi* api = nullptr;
  if (!m_dryRun && m_job.switchModel && Ip755Routing::usesSwitchVlanRouting(m_job)) {
    session.emplace(m_job, m_switchApiFactory);
    api = co_await session->connect();
  }
  bool allOk = true;
  std::exception_ptr failure;
  try {
    for (qsizetype i = 0; i < m_job.registry.size(); ++i) {
      if (isAborted && isAborted()) {
        allOk = false;
        break;
      }
      const DeviceRegistryEntry entry = m_job.registry[i];
      if (entry.status != ProvisioningStatus::provisioned && entry.status != ProvisioningStatus::failed) continue;
      if (noText(entry.assignedIp) || noText(entry.assignedMac)) {
        allOk = false;
        if (entry.status == ProvisioningStatus::failed) continue;
        DeviceRegistryEntry::Changes c;
        c.status = ProvisioningStatus::failed;
        c.lastError = QStringLiteral("Missing assigned IP or MAC");
        c.updatedAt = QDateTime::currentDateTime();
        m_job.registry[i] = entry.copyWith(c);
        onEvent(OrchestratorRegistryUpdated{m_job.registry[i]});
        continue;
      }
      const bool moveEncoder = api && entry.role == DeviceRole::encoder;
      if (moveEncoder) {
        co_await api->setPortVlan(entry.port, 1);
        m_job.appendLog(QStringLiteral("Verify encoder port %1 on VLAN 001").arg(entry.port));
      }
      bool ok = false;
      std::exception_ptr checkError;
      try {
        ok = co_await check(entry);
      } catch (...) {
        checkError = std::current_exception();
      }
      if (checkError && moveEncoder) {
        // The encoder must not stay on the management VLAN because its check
        // failed: put it back first, as well as the switch lets us.
        try {
          co_await api->setPortVlan(entry.port, entry.vlanAfter);
        } catch (const std::exception& e) {
          debugLog(QStringLiteral("[AvBulkProvision] could not restore port %1 after a failed check: ").arg(entry.port) +
                   QString::fromUtf8(e.what()));
        }
      }
      if (checkError) std::rethrow_exception(checkError);
      if (moveEncoder) co_await api->setPortVlan(entry.port, entry.vlanAfter);
      DeviceRegistryEntry::Changes c;
      c.status = ok ? ProvisioningStatus::verified : ProvisioningStatus::failed;
      if (!ok) c.lastError = QStringLiteral("Verification failed");
      else c.lastError = entry.lastError;
      c.updatedAt = QDateTime::currentDateTime();
      m_job.registry[i] = entry.copyWith(c);
      ProvisionJob::LedgerOutcome outcome;
      outcome.port = entry.port;
      outcome.status = ok ? PortLedgerStatus::verified : PortLedgerStatus::failed;
      outcome.plannedRole = entry.role;
      outcome.assignedIp = entry.assignedIp;
      outcome.assignedMac = entry.assignedMac;
      outcome.vlanAfter = entry.vlanAfter;
      m_job.recordPortLedgerOutcome(outcome);
      onEvent(OrchestratorRegistryUpdated{m_job.registry[i]});
      if (!ok) allOk = false;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (session) {
    if (failure) {
      try {
        co_await session->disconnect();
      } catch (const std::exception&) {
        // The first error is the one the caller must see.
      }
    } else {
      co_await session->disconnect();
    }
  }
  if (failure) std::rethrow_exception(failure);
  // Units verified by an earlier pass count: re-checking a verified job
  // passes as long as nothing failed.
  bool anyVerified = false;
  for (const DeviceRegistryEntry& e : m_job.registry) anyVerified = anyVerified || e.status == ProvisioningStatus::verified;
  const bool passed = allOk && anyVerified;
  const QString line = passed ? kPassed : kFailures;
  m_job.appendLog(line);
  onEvent(OrchestratorLogEvent{line});
  co_return passed;
}

}  // namespace brelo::avbp
