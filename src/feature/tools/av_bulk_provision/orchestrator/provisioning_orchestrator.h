#pragma once
// Carries one provisioning job through its operations and reports each step
// as events and job log lines; the caller keeps it only to abort. A fresh
// orchestrator serves each operation.
#include <chrono>
#include <functional>
#include <optional>

#include <QCoroTask>

#include "feature/tools/av_bulk_provision/orchestrator/orchestrator_events.h"
#include "feature/tools/av_bulk_provision/orchestrator/port_provision_script.h"
#include "feature/tools/av_bulk_provision/orchestrator/switch_session.h"
#include "feature/tools/av_bulk_provision/orchestrator/verification_pass.h"
#include "feature/tools/av_bulk_provision/endpoint/vi794/vi794_setup.h"
#include "services/mvtp/vi794_udp_client.h"

namespace brelo::avbp {

// The user's part in a run; every member is optional. The MCP server gives
// none, so its runs never wait.
struct OrchestratorCallbacks {
  std::function<bool()> shouldPauseAfterPort;
  std::function<QCoro::Task<FactoryDetectGateResult>(PortProvisionStep step, int index, int total)> waitForFactoryDetect;
  std::function<QCoro::Task<void>(PortProvisionStep step, int index, int total, bool isPair)> waitForManualConnect;
  std::function<QCoro::Task<PortContinueAction>(PortProvisionStep step, int index, int total, bool provisionSucceeded)>
      waitForPortContinue;
};

struct ProvisioningOrchestratorOptions {
  using Persist = std::function<QCoro::Task<void>(const ProvisionJob&)>;
  using InUseProbe = IpPoolAllocator::InUseProbe;
  SwitchApiFactory switchApiFactory = SwitchApiFactory::defaultFactory();
  EndpointProvisionerFactory endpointProvisionerFactory = EndpointProvisionerFactory::defaultFactory();
  // Empty: the job registry's save.
  Persist persist;
  // The switch settle and the strict settle before a port is closed.
  std::chrono::milliseconds settleDelay{1500};
  // Every wait of a run; empty: a precise sleep.
  ProvisionDelay delay;
  // Empty: a TCP-80 probe of the address.
  InUseProbe addressInUse;
  // The mvTp scan and ping of the KX-VI794 line (tests point it at loopback).
  Vi794Network vi794Network;
  std::chrono::milliseconds vi794ScanListen{3000};
  // How long a KX-VI794 unit may take to answer at its new address before
  // the run goes on without it.
  std::chrono::milliseconds vi794AssignWait{6000};
  // Empty: the client's own ping.
  Vi794Ping vi794Ping;
};

class ProvisioningOrchestrator {
 public:
  using Persist = ProvisioningOrchestratorOptions::Persist;
  using Options = ProvisioningOrchestratorOptions;

  inline static const QString kSaveBlocked = QStringLiteral("Save blocked: verification not passed.");
  inline static const QString kSavedToBoot = QStringLiteral("Switch configuration saved to boot.");

  // The job is changed in place and must outlive the orchestrator.
  explicit ProvisioningOrchestrator(ProvisionJob& job, Options options = {});

  void abort() { m_abortRequested = true; }
  bool abortRequested() const { return m_abortRequested; }
  // True from the moment a run starts isolating the working ports until they
  // were enabled again, so a caller knows whether a failed run's restore
  // reopened the bench.
  bool workingPortsIsolated() const { return m_workingPortsIsolated; }

  QCoro::Task<void> runProvisioning(OrchestratorEventSink onEvent, OrchestratorCallbacks callbacks = {});
  QCoro::Task<void> provisionAdHocDevice(DeviceRole role, OrchestratorEventSink onEvent,
                                         std::optional<EndpointDetection> preDetected, int deviceIndex,
                                         bool skipManualConnect, OrchestratorCallbacks callbacks = {});
  QCoro::Task<void> runVerification(OrchestratorEventSink onEvent);
  // True when saved (or simulated), false when blocked.
  QCoro::Task<bool> saveToBoot(OrchestratorEventSink onEvent);

 private:
  struct StepOutcome {
    SwitchApi* api = nullptr;
    PortStepNav nav = PortStepNav::next;
  };
  struct StepRequest {
    bool adHoc = false;
    PortProvisionStep step;
    int index = 0;
    int total = 0;
    SwitchApi* api = nullptr;
    std::optional<EndpointDetection> preDetected;
    bool skipManualConnect = false;
  };
  QCoro::Task<StepOutcome> provisionOneStep(const OrchestratorEventSink& onEvent, SwitchSession& session,
                                            StepRequest request, const OrchestratorCallbacks& callbacks);
  // Without a detect gate: the unit that answers at one of the two factory
  // addresses decides the role of a role-open port.
  QCoro::Task<std::optional<EndpointDetection>> probeBothFactoryAddresses(const PortProvisionStep& step);
  QCoro::Task<void> isolateNonCriticalPorts(const OrchestratorEventSink& onEvent, SwitchApi* api);
  QCoro::Task<void> reEnableWorkingPorts(const OrchestratorEventSink& onEvent, SwitchApi* api);
  QCoro::Task<void> abortRun(const OrchestratorEventSink& onEvent, SwitchSession& session, SwitchApi* api);
  // After an error of a live switch-automated run: the bench must not stay
  // isolated with the job running.
  QCoro::Task<void> restoreAfterError(const OrchestratorEventSink& onEvent, SwitchSession& session, SwitchApi* api,
                                      const QString& error);
  QCoro::Task<void> reIsolatePort(const OrchestratorEventSink& onEvent, SwitchApi* api, int port);
  QCoro::Task<void> settle(const OrchestratorEventSink& onEvent, const QString& line);
  void recordSkippedPort(const OrchestratorEventSink& onEvent, int port, DeviceRole role, const PortProvisionStep& step);
  void updateRegistryEntry(const OrchestratorEventSink& onEvent, const QString& id, const DeviceRegistryEntry& entry,
                           bool allowInsert = false);
  QString lanApplyLogLine(const QString& detectedIp, const QString& assignedIp, const QString& mac) const;
  QCoro::Task<std::optional<QString>> nextVi794ChannelId(const OrchestratorEventSink& onEvent);
  QCoro::Task<void> waitVi794Assigned(const OrchestratorEventSink& onEvent, const QString& ip);
  bool liveAutomated() const;

  void setPhase(const OrchestratorEventSink& onEvent, JobPhase phase);
  void log(const OrchestratorEventSink& onEvent, const QString& line);
  QCoro::Task<void> persist();

  ProvisionJob& m_job;
  Options m_options;
  bool m_abortRequested = false;
  bool m_workingPortsIsolated = false;
};

}  // namespace brelo::avbp
