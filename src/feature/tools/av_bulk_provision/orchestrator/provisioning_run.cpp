// The provisioning run of ProvisioningOrchestrator: the walk over the run's
// ports and the step that takes one unit from its factory identity to its
// planned one.
#include <set>

#include <QDateTime>
#include <QElapsedTimer>

#include "common/debug_log.h"
#include "common/error_text.h"
#include "feature/devices/kx709/ip755_response_parser.h"
#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/av_bulk_provision/orchestrator/dry_run_planner.h"
#include "feature/tools/av_bulk_provision/orchestrator/provisioning_orchestrator.h"
#include "services/mvtp/vi794_allocate.h"
#include "services/net/discovery_bind_preference.h"

namespace brelo::avbp {

namespace {

constexpr std::chrono::milliseconds kVi794PingEvery{400};
const char* kLanNetmask = "255.255.255.0";

QString joinPorts(const QList<int>& ports) {
  QStringList parts;
  for (int p : ports) parts << QString::number(p);
  return parts.join(QStringLiteral(", "));
}

bool emptyText(const std::optional<QString>& v) { return !v || v->trimmed().isEmpty(); }

QString roleText(DeviceRole role) { return enumName(role); }

}  // namespace

bool ProvisioningOrchestrator::liveAutomated() const {
  return !m_job.dryRun && m_job.portIsolationMode == PortIsolationMode::switchAutomated;
}

QCoro::Task<void> ProvisioningOrchestrator::settle(const OrchestratorEventSink& onEvent, const QString& line) {
  log(onEvent, line);
  co_await m_options.delay(m_options.settleDelay);
}

void ProvisioningOrchestrator::updateRegistryEntry(const OrchestratorEventSink& onEvent, const QString& id,
                                                   const DeviceRegistryEntry& entry, bool allowInsert) {
  bool found = false;
  for (DeviceRegistryEntry& e : m_job.registry)
    if (e.id == id) {
      e = entry;
      found = true;
      break;
    }
  if (!found && allowInsert) m_job.registry.append(entry);
  m_job.touch();
  onEvent(OrchestratorRegistryUpdated{entry});
}

QCoro::Task<void> ProvisioningOrchestrator::isolateNonCriticalPorts(const OrchestratorEventSink& onEvent, SwitchApi* api) {
  const QList<int> ports = port_plan::isolationPortsForJob(m_job.criticalPorts, m_job.portCount);
  if (ports.isEmpty()) co_return;
  log(onEvent, QStringLiteral("Isolating ports ") + joinPorts(ports) + QString::fromUtf8(" (batch disablePorts)…"));
  // A batch that fails half way may have isolated some of them.
  m_workingPortsIsolated = true;
  co_await api->disablePorts(ports);
  for (int p : m_job.criticalPorts) log(onEvent, QStringLiteral("Port %1 is uplink — left enabled on VLAN 001").arg(p));
}

QCoro::Task<void> ProvisioningOrchestrator::reEnableWorkingPorts(const OrchestratorEventSink& onEvent, SwitchApi* api) {
  const QList<int> ports = port_plan::isolationPortsForJob(m_job.criticalPorts, m_job.portCount);
  if (ports.isEmpty()) co_return;
  log(onEvent, QStringLiteral("Re-enabling ports ") + joinPorts(ports) + QString::fromUtf8(" (batch enablePorts)…"));
  co_await api->enablePorts(ports);
  m_workingPortsIsolated = false;
}

QCoro::Task<void> ProvisioningOrchestrator::reIsolatePort(const OrchestratorEventSink& onEvent, SwitchApi* api, int port) {
  std::exception_ptr failure;
  try {
    co_await api->setPortEnabled(port, false);
    co_await settle(onEvent, QString::fromUtf8("Port %1 re-isolated — settling before next…").arg(port));
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    log(onEvent, QStringLiteral("Could not re-isolate port %1: ").arg(port) + exceptionMessage(failure));
    onEvent(OrchestratorErrorEvent{});
  }
}

QCoro::Task<void> ProvisioningOrchestrator::abortRun(const OrchestratorEventSink& onEvent, SwitchSession& session,
                                                     SwitchApi* api) {
  log(onEvent, QStringLiteral("Abort requested."));
  if (liveAutomated()) {
    std::exception_ptr failure;
    try {
      if (!api) api = co_await session.connect();
      co_await reEnableWorkingPorts(onEvent, api);
      co_await session.disconnect();
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      log(onEvent, QStringLiteral("Could not re-enable ports after abort: ") + exceptionMessage(failure));
      onEvent(OrchestratorErrorEvent{});
    }
  }
  setPhase(onEvent, JobPhase::aborted);
  onEvent(OrchestratorAborted{});
  co_await persist();
}

QCoro::Task<void> ProvisioningOrchestrator::restoreAfterError(const OrchestratorEventSink& onEvent,
                                                              SwitchSession& session, SwitchApi* api,
                                                              const QString& error) {
  log(onEvent, QStringLiteral("Run stopped by an error: ") + error);
  std::exception_ptr failure;
  try {
    if (!api) api = co_await session.connect();
    co_await reEnableWorkingPorts(onEvent, api);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) log(onEvent, QStringLiteral("Could not re-enable ports after the error: ") + exceptionMessage(failure));
  try {
    co_await session.disconnect();
  } catch (const std::exception& e) {
    debugLog(QStringLiteral("[AvBulkProvision] disconnect after an error failed: ") + QString::fromUtf8(e.what()));
  }
  setPhase(onEvent, JobPhase::aborted);
  onEvent(OrchestratorErrorEvent{});
  co_await persist();
}

QCoro::Task<void> ProvisioningOrchestrator::runProvisioning(OrchestratorEventSink onEvent, OrchestratorCallbacks callbacks) {
  m_abortRequested = false;
  m_job.phase = JobPhase::running;
  m_job.verificationPassed = false;
  if (m_job.dryRun) {
    m_job.registry.clear();
    m_job.clearPortLedger();
  } else {
    QList<DeviceRegistryEntry> kept;
    for (const DeviceRegistryEntry& e : m_job.registry)
      if (m_job.portLedgerDone(e.port)) kept.append(e);
    m_job.registry = kept;
  }
  onEvent(OrchestratorPhaseChanged{JobPhase::running});
  co_await persist();

  const QList<PortProvisionStep> steps = PortProvisionScript(m_job).buildPortSteps();
  if (steps.isEmpty()) {
    log(onEvent, QString::fromUtf8("No ports in plan — nothing to provision."));
    setPhase(onEvent, JobPhase::complete);
    onEvent(OrchestratorCompleted{});
    // Like every other end of a run, the end is stored.
    co_await persist();
    co_return;
  }

  SwitchSession session(m_job, m_options.switchApiFactory);
  SwitchApi* api = nullptr;
  bool switchLost = false;
  QString lostMessage;
  std::exception_ptr failure;
  bool isolating = false;
  try {
    if (m_job.dryRun || m_job.portIsolationMode == PortIsolationMode::manualPhysical) {
      m_job.plannedActions = DryRunPlanner(m_job).buildFullPlan();
      if (m_job.dryRun) {
        log(onEvent, QStringLiteral("=== DRY RUN PREVIEW (%1 actions) ===").arg(m_job.plannedActions.size()));
        for (const PlannedAction& a : m_job.plannedActions) log(onEvent, a.toLogLine());
        log(onEvent, QString::fromUtf8("=== END PREVIEW — simulating registry updates ==="));
      } else {
        log(onEvent, QStringLiteral("Live provision (%1 planned steps, no switch port control).")
                         .arg(m_job.plannedActions.size()));
      }
    } else {
      try {
        api = co_await session.connect();
        isolating = true;
        co_await isolateNonCriticalPorts(onEvent, api);
      } catch (const SwitchUnreachableException& e) {
        switchLost = true;
        lostMessage = e.message();
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (switchLost) {
    onEvent(OrchestratorSwitchLost{lostMessage});
    setPhase(onEvent, JobPhase::aborted);
    co_await persist();
    co_return;
  }
  if (failure) {
    if (isolating) co_await restoreAfterError(onEvent, session, api, exceptionMessage(failure));
    std::rethrow_exception(failure);
  }

  bool aborted = false;
  try {
    qsizetype i = 0;
    bool revisit = false;
    while (i < steps.size()) {
      const PortProvisionStep& step = steps[i];
      if (m_abortRequested) {
        aborted = true;
        break;
      }
      const qsizetype next = i + 1;
      if (!revisit && !m_job.dryRun) {
        const PortLedgerEntry* ledger = m_job.portLedger.find(step.port);
        if (ledger && ledger->isDone()) {
          bool failedRow = false;
          for (const DeviceRegistryEntry& e : m_job.registry)
            failedRow = failedRow || (e.port == step.port && e.status == ProvisioningStatus::failed);
          if (!failedRow) {
            log(onEvent, QString::fromUtf8("Port %1 already %2 — skipping").arg(step.port).arg(enumName(ledger->status)));
            i = next;
            continue;
          }
          ProvisionJob::LedgerOutcome o;
          o.port = step.port;
          o.status = PortLedgerStatus::failed;
          o.plannedRole = step.role;
          m_job.recordPortLedgerOutcome(o);
        }
      }
      StepRequest request;
      request.step = step;
      request.index = static_cast<int>(next);
      request.total = static_cast<int>(steps.size());
      request.api = api;
      const StepOutcome outcome = co_await provisionOneStep(onEvent, session, request, callbacks);
      api = outcome.api;
      if (m_abortRequested) {
        aborted = true;
        break;
      }
      if (outcome.nav == PortStepNav::previous) {
        if (i > 0) {
          log(onEvent, QString::fromUtf8("Previous — reopening port %1…").arg(steps[i - 1].port));
          --i;
        }
        revisit = true;
      } else {
        i = next;
        revisit = false;
      }
    }
    if (!aborted) {
      if (!m_job.dryRun && m_job.portIsolationMode == PortIsolationMode::switchAutomated) {
        if (!api) api = co_await session.connect();
        co_await reEnableWorkingPorts(onEvent, api);
      } else if (!m_job.dryRun) {
        log(onEvent, QStringLiteral("Manual cabling: reconnect all endpoints per port plan."));
      }
      co_await session.disconnect();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (liveAutomated()) co_await restoreAfterError(onEvent, session, api, exceptionMessage(failure));
    std::rethrow_exception(failure);
  }
  if (aborted) {
    co_await abortRun(onEvent, session, api);
    co_return;
  }
  setPhase(onEvent, JobPhase::ready);
  onEvent(OrchestratorCompleted{});
  co_await persist();
}

QCoro::Task<void> ProvisioningOrchestrator::provisionAdHocDevice(DeviceRole role, OrchestratorEventSink onEvent,
                                                                 std::optional<EndpointDetection> preDetected,
                                                                 int deviceIndex, bool skipManualConnect,
                                                                 OrchestratorCallbacks callbacks) {
  std::optional<int> encoderIndex;
  if (role == DeviceRole::encoder) {
    int n = 0;
    for (const DeviceRegistryEntry& e : m_job.registry) n += e.role == DeviceRole::encoder ? 1 : 0;
    encoderIndex = n + 1;
  }
  SwitchSession session(m_job, m_options.switchApiFactory);
  StepRequest request;
  request.adHoc = true;
  request.step = PortProvisionScript(m_job).buildAdHocStep(deviceIndex, encoderIndex, role);
  request.index = deviceIndex;
  request.total = deviceIndex;
  request.skipManualConnect = skipManualConnect || preDetected.has_value();
  request.preDetected = preDetected;
  OrchestratorCallbacks adHoc;
  adHoc.waitForManualConnect = callbacks.waitForManualConnect;
  const StepOutcome outcome = co_await provisionOneStep(onEvent, session, request, adHoc);
  (void)outcome;
  co_await session.disconnect();
  co_await persist();
}

void ProvisioningOrchestrator::recordSkippedPort(const OrchestratorEventSink& onEvent, int port, DeviceRole role,
                                                 const PortProvisionStep& step) {
  DeviceRegistryEntry e;
  e.id = QStringLiteral("%1_%2_skipped_%3").arg(port).arg(roleText(role)).arg(QDateTime::currentMSecsSinceEpoch());
  e.endpointModel = m_job.endpointModelFor(role);
  e.role = role;
  e.port = port;
  e.defaultMac = step.factoryIdentity.mac;
  e.defaultIp = step.factoryIdentity.ip;
  e.encoderIndex = step.encoderIndex;
  e.status = ProvisioningStatus::skipped;
  e.lastError = QStringLiteral("Skipped (Advance)");
  e.updatedAt = QDateTime::currentDateTime();
  m_job.registry.removeIf([port](const DeviceRegistryEntry& r) { return r.port == port; });
  m_job.registry.append(e);
  ProvisionJob::LedgerOutcome o;
  o.port = port;
  o.status = PortLedgerStatus::skipped;
  o.plannedRole = role;
  o.clearAssigned = true;
  o.clearFactory = true;
  m_job.recordPortLedgerOutcome(o);
  onEvent(OrchestratorRegistryUpdated{e});
  log(onEvent, QStringLiteral("Port %1 skipped (Next)").arg(port));
}

QString ProvisioningOrchestrator::lanApplyLogLine(const QString& detectedIp, const QString& assignedIp,
                                                  const QString& mac) const {
  switch (m_job.endpointProductLine) {
    case EndpointProductLine::kx552tr:
      return QStringLiteral("LAN apply: mvTp allocate ") + mac + QStringLiteral(" @ ") + detectedIp +
             QString::fromUtf8(" → ") + assignedIp + QStringLiteral(" (mcast 230.0.0.15:13003)");
    case EndpointProductLine::kx755:
      return QStringLiteral("LAN apply: telnet ") + detectedIp + QStringLiteral(":9999 set_static_ip ") + assignedIp +
             QStringLiteral(" netmask ") + QString::fromLatin1(kLanNetmask) + QStringLiteral(" gateway ") +
             kx709::Ip755ResponseParser::defaultGatewayFor(assignedIp);
    default:
      break;
  }
  return QStringLiteral("LAN apply: POST http://") + detectedIp + QStringLiteral("/tgi/lanset.tgi IP=") + assignedIp +
         QStringLiteral(" MK=") + QString::fromLatin1(kLanNetmask) + QStringLiteral(" MA=") + mac;
}

QCoro::Task<std::optional<QString>> ProvisioningOrchestrator::nextVi794ChannelId(const OrchestratorEventSink& onEvent) {
  std::set<QString> used;
  for (const DeviceRegistryEntry& e : m_job.registry)
    if (!emptyText(e.assignedMac) && e.status != ProvisioningStatus::failed)
      used.insert(Vi794Allocate::normalizeChannelId(*e.assignedMac));
  const Vi794UdpClient client = co_await DiscoveryBindPreference::createVi794Client(m_options.vi794Network);
  const QList<Vi794ScanCandidate> candidates = co_await client.scan(m_options.vi794ScanListen);
  const std::optional<Vi794ScanCandidate> pick = Vi794Allocate::nextUnusedDecoderCandidate(candidates, used);
  if (!pick) {
    log(onEvent, candidates.isEmpty()
                     ? QStringLiteral("VI794 scan found no units — detect will need expectedMac or a single peer")
                     : QStringLiteral("VI794 scan: all discovered channels already in registry"));
    co_return std::nullopt;
  }
  const QString id = Vi794Allocate::normalizeChannelId(pick->channelId);
  log(onEvent, QStringLiteral("VI794 next channel %1 (%2 scanned, %3 already used)")
                   .arg(id)
                   .arg(candidates.size())
                   .arg(used.size()));
  co_return id;
}

QCoro::Task<void> ProvisioningOrchestrator::waitVi794Assigned(const OrchestratorEventSink& onEvent, const QString& ip) {
  log(onEvent, QStringLiteral("Waiting for ") + ip + QString::fromUtf8(" to answer ping…"));
  const Vi794UdpClient client = co_await DiscoveryBindPreference::createVi794Client(m_options.vi794Network);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < m_options.vi794AssignWait.count()) {
    if (m_abortRequested) throw ProvisionStateError(QStringLiteral("Abort while waiting for ") + ip);
    bool up = false;
    if (m_options.vi794Ping)
      up = co_await m_options.vi794Ping(ip);
    else
      up = co_await client.pingReachable(ip);
    if (up) {
      log(onEvent, QStringLiteral("Assigned IP ") + ip + QStringLiteral(" reachable"));
      co_return;
    }
    co_await m_options.delay(kVi794PingEvery);
  }
  log(onEvent, QStringLiteral("Assigned IP ") + ip + QString::fromUtf8(" not reachable yet — continuing; confirm/verify will recheck"));
}

QCoro::Task<std::optional<EndpointDetection>> ProvisioningOrchestrator::probeBothFactoryAddresses(
    const PortProvisionStep& step) {
  QList<EndpointDetection> found;
  for (DeviceRole role : {DeviceRole::encoder, DeviceRole::decoder}) {
    std::unique_ptr<AvEndpointProvisioner> provisioner =
        m_options.endpointProvisionerFactory.create(m_job.endpointModelFor(role), role);
    const EndpointDetectionTarget target{role, m_job.factoryIpFor(role), std::nullopt};
    std::optional<EndpointDetection> hit;
    try {
      hit = co_await provisioner->detect(target);
    } catch (const std::exception& e) {
      debugLog(QStringLiteral("[AvBulkProvision] factory probe on port %1: ").arg(step.port) + QString::fromUtf8(e.what()));
    }
    if (hit) found.append(EndpointDetection{hit->ip, hit->mac, role});
  }
  // Units at both addresses: the port's role cannot be told.
  if (found.size() != 1) co_return std::nullopt;
  co_return found.first();
}

QCoro::Task<ProvisioningOrchestrator::StepOutcome> ProvisioningOrchestrator::provisionOneStep(
    const OrchestratorEventSink& onEvent, SwitchSession& session, StepRequest request,
    const OrchestratorCallbacks& callbacks) {
  PortProvisionStep step = request.step;
  const int index = request.index;
  const int total = request.total;
  const bool adHoc = request.adHoc;
  SwitchApi* api = request.api;
  const bool automated = m_job.portIsolationMode == PortIsolationMode::switchAutomated;
  IpPoolAllocator allocator(m_job);
  if (m_options.addressInUse) allocator.setInUseProbe(m_options.addressInUse);

  onEvent(OrchestratorPortChanged{step.port, step.inferRoleAtDetect ? std::nullopt : std::optional(step.role)});
  if (m_abortRequested) co_return StepOutcome{api, PortStepNav::next};
  DeviceRole role = step.role;
  if (adHoc)
    log(onEvent, QString::fromUtf8("Processing device %1 (%2)…").arg(index).arg(roleText(role)));
  else if (step.inferRoleAtDetect)
    log(onEvent, QString::fromUtf8("Processing port %1 (role TBD — infer at detect)…").arg(step.port));
  else
    log(onEvent, QString::fromUtf8("Processing port %1 (%2)…").arg(step.port).arg(roleText(role)));
  if (!EndpointProductLineExt::supportsProvisioning(m_job.endpointProductLine)) {
    log(onEvent, QStringLiteral("Endpoint model not yet supported."));
    co_return StepOutcome{api, PortStepNav::next};
  }

  std::optional<EndpointDetection> detection = request.preDetected;
  const auto replan = [&](DeviceRole detected) {
    step = PortProvisionScript(m_job).resolveInferredRole(step, detected, allocator);
    role = detected;
    onEvent(OrchestratorPortChanged{step.port, role});
    log(onEvent, QStringLiteral("Inferred %1 on port %2 from factory detect").arg(roleText(role)).arg(step.port));
  };
  if (m_job.portIsolationMode == PortIsolationMode::manualPhysical && !request.skipManualConnect) {
    if (m_job.dryRun || !callbacks.waitForManualConnect) {
      log(onEvent, adHoc ? QStringLiteral("Manual cabling: connect device %1 (%2)").arg(index).arg(roleText(role))
                         : QStringLiteral("Manual cabling: connect only port %1 (%2)").arg(step.port).arg(roleText(role)));
    } else {
      onEvent(OrchestratorAwaitingManualConnect{});
      co_await callbacks.waitForManualConnect(step, index, total, false);
    }
  } else if (!adHoc && automated) {
    if (m_job.dryRun) {
      log(onEvent, QString::fromUtf8("Preview: port %1 open (simulated) — waiting for factory detect…").arg(step.port));
    } else {
      if (!api) api = co_await session.connect();
      co_await api->enablePort(step.port);
      co_await settle(onEvent, QString::fromUtf8("Port %1 enabled — settling before detect…").arg(step.port));
    }
    if (callbacks.waitForFactoryDetect) {
      const QString expected = step.inferRoleAtDetect ? QString() : m_job.factoryIpFor(role);
      onEvent(OrchestratorAwaitingFactoryDetect{step.port, role, index, total, expected,
                                                m_job.factoryIpFor(DeviceRole::encoder),
                                                m_job.factoryIpFor(DeviceRole::decoder)});
      const QString preview = m_job.dryRun ? QStringLiteral("Preview: w") : QStringLiteral("W");
      if (step.inferRoleAtDetect)
        log(onEvent, preview + QString::fromUtf8("atching either factory IP on port %1…").arg(step.port));
      else
        log(onEvent, preview + QString::fromUtf8("atching factory IPs on port %1 (expect %2)…").arg(step.port).arg(expected));
      const FactoryDetectGateResult gate = co_await callbacks.waitForFactoryDetect(step, index, total);
      if (m_abortRequested) co_return StepOutcome{api, PortStepNav::next};
      if (std::holds_alternative<FactoryDetectGoPrevious>(gate)) {
        if (api) co_await reIsolatePort(onEvent, api, step.port);
        co_return StepOutcome{api, PortStepNav::previous};
      }
      if (std::holds_alternative<FactoryDetectSkipped>(gate)) {
        const PortLedgerEntry* ledger = m_job.portLedger.find(step.port);
        if (ledger && (ledger->status == PortLedgerStatus::provisioned || ledger->status == PortLedgerStatus::verified) &&
            !emptyText(ledger->assignedIp)) {
          log(onEvent, QString::fromUtf8("Port %1 left as %2 (%3) — Next without re-apply")
                           .arg(step.port)
                           .arg(enumName(ledger->status), ledger->assignedIp->trimmed()));
        } else {
          recordSkippedPort(onEvent, step.port, role, step);
          co_await persist();
        }
        if (api) co_await reIsolatePort(onEvent, api, step.port);
        co_return StepOutcome{api, PortStepNav::next};
      }
      detection = std::get<FactoryDetectHit>(gate).detection;
      if (step.inferRoleAtDetect || detection->role != role) replan(detection->role);
    } else if (step.inferRoleAtDetect) {
      // Nobody to ask (an MCP run): the port's role is whichever factory
      // address answers; a port where none (or both) answer is skipped, never
      // provisioned as an encoder on a guess.
      if (!m_job.dryRun) detection = co_await probeBothFactoryAddresses(step);
      if (!detection) {
        log(onEvent, QStringLiteral("Port %1: no single unit at a factory address — skipping").arg(step.port));
        recordSkippedPort(onEvent, step.port, role, step);
        co_await persist();
        if (api) co_await reIsolatePort(onEvent, api, step.port);
        co_return StepOutcome{api, PortStepNav::next};
      }
      replan(detection->role);
    }
  }

  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  DeviceRegistryEntry entry;
  entry.id = QStringLiteral("%1_%2_%3").arg(step.port).arg(roleText(role)).arg(now);
  entry.endpointModel = m_job.endpointModelFor(role);
  entry.role = role;
  entry.port = step.port;
  entry.defaultMac = step.factoryIdentity.mac;
  entry.defaultIp = step.factoryIdentity.ip;
  entry.encoderIndex = step.encoderIndex;
  entry.status = ProvisioningStatus::provisioning;
  entry.updatedAt = QDateTime::currentDateTime();
  if (!adHoc) m_job.registry.removeIf([&](const DeviceRegistryEntry& r) { return r.port == step.port; });
  m_job.registry.append(entry);
  onEvent(OrchestratorRegistryUpdated{entry});

  std::exception_ptr failure;
  try {
    const PortLedgerEntry* ledger = adHoc ? nullptr : m_job.portLedger.find(step.port);
    QString address = ledger && !emptyText(ledger->assignedIp) ? ledger->assignedIp->trimmed() : step.plannedIp;
    if (address.isEmpty()) address = allocator.nextIp(role);
    QString mac;
    if (m_job.dryRun) {
      if (detection && !detection->mac.isEmpty()) {
        mac = detection->mac;
      } else if (!step.factoryIdentity.uniqueFactoryMac) {
        mac = allocator.nextMac(step.port, role);
      } else {
        const QString hex = QString::number(step.port, 16).rightJustified(2, QLatin1Char('0'));
        mac = m_job.endpointProductLine == EndpointProductLine::kx552tr
                  ? QStringLiteral("6c-df-fb-01-d5-") + hex + QStringLiteral("-00-00")
                  : QStringLiteral("aa:bb:cc:dd:") + hex + QStringLiteral(":ee");
      }
      log(onEvent, QString::fromUtf8("Simulate: detect ") + step.factoryIdentity.ip + QString::fromUtf8(" → assign ") +
                       address + QStringLiteral(" / ") + mac);
    } else {
      const QString claimed = co_await allocator.claimNextAvailableIp(role, step.port, address);
      if (claimed != address) {
        log(onEvent, QString::fromUtf8("Assignee %1 in use or reserved — using %2 instead").arg(address, claimed));
        address = claimed;
      }
      std::unique_ptr<AvEndpointProvisioner> provisioner =
          m_options.endpointProvisionerFactory.create(m_job.endpointModelFor(role), role);
      if (!detection) {
        std::optional<QString> channel;
        if (m_job.endpointProductLine == EndpointProductLine::kx552tr) channel = co_await nextVi794ChannelId(onEvent);
        const EndpointDetectionTarget target{role, step.factoryIdentity.ip, channel};
        detection = co_await provisioner->detect(target);
      } else {
        provisioner->adoptDetected(*detection);
      }
      if (!detection) {
        if (m_job.endpointProductLine != EndpointProductLine::kx861)
          throw ProvisionStateError(QStringLiteral("Device not detected"));
        log(onEvent, QStringLiteral("Detect GET failed at ") + step.factoryIdentity.ip +
                         QString::fromUtf8(" — proceeding with defaults (POST will confirm)."));
        detection = EndpointDetection{step.factoryIdentity.ip, allocator.nextMac(step.port, role), role};
        provisioner->adoptDetected(*detection);
      }
      if (step.factoryIdentity.uniqueFactoryMac) {
        mac = detection->mac;
      } else {
        mac = allocator.nextMac(step.port, role);
        co_await provisioner->setMac(mac);
      }
      log(onEvent, lanApplyLogLine(detection->ip, address, mac));
      co_await provisioner->setStaticIp(address, !m_job.fastMode);
      if (step.multicastGroup) {
        co_await provisioner->setMulticastGroup(*step.multicastGroup);
        entry.multicastGroup = step.multicastGroup;
      }
      co_await provisioner->reboot();
      if (m_job.endpointProductLine == EndpointProductLine::kx552tr) co_await waitVi794Assigned(onEvent, address);
    }
    if (step.needsSwitchVlanMove(m_job) && !m_job.dryRun) {
      if (!api) api = co_await session.connect();
      co_await api->ensureVlan(step.finalVlan);
      co_await api->setPortVlan(step.port, step.finalVlan);
    }
    entry.assignedIp = address;
    entry.assignedMac = mac;
    entry.vlanAfter = step.finalVlan;
    entry.multicastGroup = step.multicastGroup;
    entry.status = ProvisioningStatus::provisioned;
    entry.updatedAt = QDateTime::currentDateTime();
    updateRegistryEntry(onEvent, entry.id, entry);
    if (!adHoc) {
      ProvisionJob::LedgerOutcome o;
      o.port = step.port;
      o.status = PortLedgerStatus::provisioned;
      o.plannedRole = role;
      o.assignedIp = address;
      o.assignedMac = mac;
      o.vlanAfter = step.finalVlan;
      m_job.recordPortLedgerOutcome(o);
    }
    if (Ip755Routing::usesSwitchVlanRouting(m_job))
      log(onEvent, QString::fromUtf8("Provisioned → %1 (VLAN %2)").arg(address).arg(step.finalVlan));
    else
      log(onEvent, QString::fromUtf8("Provisioned → %1 / %2").arg(address, mac));
    if (!m_job.dryRun && !m_job.fastMode && automated && !address.isEmpty()) {
      log(onEvent, QString::fromUtf8("Strict: checking %1 before re-isolate…").arg(address));
      co_await m_options.delay(m_options.settleDelay);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    const QString error = exceptionMessage(failure);
    entry.status = ProvisioningStatus::failed;
    entry.lastError = error;
    entry.updatedAt = QDateTime::currentDateTime();
    updateRegistryEntry(onEvent, entry.id, entry, true);
    if (!adHoc) {
      ProvisionJob::LedgerOutcome o;
      o.port = step.port;
      o.status = PortLedgerStatus::failed;
      o.plannedRole = role;
      m_job.recordPortLedgerOutcome(o);
    }
    onEvent(OrchestratorErrorEvent{});
    log(onEvent, QStringLiteral("Provisioning failed: ") + error);
  }

  const bool succeeded = entry.status == ProvisioningStatus::provisioned;
  if (!adHoc && automated && callbacks.waitForPortContinue && callbacks.shouldPauseAfterPort &&
      callbacks.shouldPauseAfterPort()) {
    onEvent(OrchestratorAwaitingPortContinue{step.port, role, index, total, succeeded, entry.assignedIp});
    const PortContinueAction action = co_await callbacks.waitForPortContinue(step, index, total, succeeded);
    if (api) co_await reIsolatePort(onEvent, api, step.port);
    if (m_abortRequested) co_return StepOutcome{api, PortStepNav::next};
    co_await persist();
    co_return StepOutcome{api, action == PortContinueAction::previous ? PortStepNav::previous : PortStepNav::next};
  }
  if (!m_job.dryRun && !adHoc && automated && api) co_await reIsolatePort(onEvent, api, step.port);
  co_await persist();
  co_return StepOutcome{api, PortStepNav::next};
}

}  // namespace brelo::avbp
