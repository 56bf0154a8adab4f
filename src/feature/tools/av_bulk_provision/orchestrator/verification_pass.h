#pragma once
// After a run: every provisioned (or failed) unit is asked whether it answers
// with its planned address, MAC and group, and its registry and ledger rows
// become verified or failed. Encoders routed by switch VLANs are brought to
// VLAN 1 for their check and put back afterwards.
#include <functional>
#include <memory>

#include <QCoroTask>

#include "feature/tools/av_bulk_provision/endpoint/endpoint_provisioner.h"
#include "feature/tools/av_bulk_provision/orchestrator/orchestrator_events.h"
#include "feature/tools/av_bulk_provision/orchestrator/switch_session.h"

namespace brelo::avbp {

// Makes the provisioner of an endpoint model and role; tests give one over
// their fakes.
struct EndpointProvisionerFactory {
  std::function<std::unique_ptr<AvEndpointProvisioner>(EndpointModel, DeviceRole)> create;
  static const EndpointProvisionerFactory& defaultFactory();
};

class VerificationPass {
 public:
  inline static const QString kPassed = QStringLiteral("Verification passed.");
  inline static const QString kFailures = QStringLiteral("Verification had failures.");

  VerificationPass(ProvisionJob& job, bool dryRun, SwitchApiFactory switchApiFactory,
                   EndpointProvisionerFactory endpointProvisionerFactory);

  // The verdict: at least one unit verified and none failed.
  QCoro::Task<bool> run(OrchestratorEventSink onEvent, std::function<bool()> isAborted);

 private:
  // One unit's check; the encoder's VLAN moves are made by the caller.
  QCoro::Task<bool> check(const DeviceRegistryEntry& entry);

  ProvisionJob& m_job;
  bool m_dryRun;
  SwitchApiFactory m_switchApiFactory;
  EndpointProvisionerFactory m_endpointProvisionerFactory;
};

}  // namespace brelo::avbp
