// The wizard's provisioning runs: a preview carried through its gates by the
// countdown, a live switch run found by polling the bench, runs that end in
// an error or lose their switch, the application's run lock, abort and wait,
// and what the orchestrator's events do to the wizard's state.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "feature/tools/av_bulk_provision/bench/bench_job_fixture.h"
#include "run_fixture.h"

namespace brelo::avbp {
namespace run_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::run;
using brelo::test::waitUntil;
using test::errorOf;
using test::runIp;
using Controller = AvBulkProvisionController;

ProvisionJob::LedgerOutcome ledgerOutcome(int port, PortLedgerStatus status) {
  ProvisionJob::LedgerOutcome o;
  o.port = port;
  o.status = status;
  return o;
}

IpPoolSweepEntry sweepEntry(const QString& ip, IpPoolSweepZone zone) {
  IpPoolSweepEntry e;
  e.ip = ip;
  e.zone = zone;
  return e;
}

class WizardRun : public test::WizardRunBench {
 protected:
  // The gate lines shown, each once where it repeats.
  std::shared_ptr<QStringList> watchGateLines(Controller& c) {
    auto lines = std::make_shared<QStringList>();
    QObject::connect(&c, &Controller::changed, &c, [&c, lines] {
      if (c.gateStatusLine && (lines->isEmpty() || lines->last() != *c.gateStatusLine)) *lines << *c.gateStatusLine;
    });
    return lines;
  }
};

TEST_F(WizardRun, APreviewSwitchRunIsCarriedThroughItsGatesByTheCountdown) {
  auto c = controller(previewJob(4));
  const auto lines = watchGateLines(*c);
  bool lockHeld = true;
  QObject::connect(c.get(), &Controller::changed, c.get(), [&] {
    if (c->running) lockHeld = lockHeld && ProvisionRunLock::holder() == ProvisionRunOwner::wizard;
  });

  auto first = c->startProvisioning();
  ASSERT_TRUE(c->running);
  const auto orchestrator = c->_orchestrator;
  ASSERT_TRUE(orchestrator);
  run(c->startProvisioning());  // a second start while the first runs does nothing
  EXPECT_EQ(c->_orchestrator, orchestrator);
  run(std::move(first));

  // Role-open ports: the simulated units alternate, the first an encoder.
  QStringList expected;
  for (int i = 0; i < 4; ++i) {
    const QString role = i % 2 == 0 ? QStringLiteral("Encoder") : QStringLiteral("Decoder");
    const QString ip = i % 2 == 0 ? encoderFactory() : decoderFactory();
    expected << QString::fromUtf8("Preview · auto in 2s (simulated %1 at %2)").arg(role, ip)
             << QString::fromUtf8("Preview · auto in 1s (simulated %1 at %2)").arg(role, ip)
             << QString::fromUtf8("Preview · simulated detect at %1 — provisioning").arg(ip);
  }
  EXPECT_EQ(*lines, expected);
  EXPECT_EQ(m_clock.waits, std::vector<std::chrono::milliseconds>(8, 1000ms));

  ASSERT_EQ(c->job.registry.size(), 4);
  const QList<QString> macs{"aa:bb:cc:dd:ee:01", "aa:bb:cc:dd:ee:02", "aa:bb:cc:dd:ee:01", "aa:bb:cc:dd:ee:02"};
  const QList<QString> addresses{encoderAddress(), decoderAddress(), runIp(22), runIp(32)};
  for (int port = 1; port <= 4; ++port) {
    const DeviceRegistryEntry* row = rowOf(*c, port);
    ASSERT_TRUE(row) << port;
    EXPECT_EQ(row->status, ProvisioningStatus::provisioned) << port;
    EXPECT_EQ(row->role, port % 2 == 1 ? DeviceRole::encoder : DeviceRole::decoder) << port;
    EXPECT_EQ(row->assignedMac, macs[port - 1]) << port;
    EXPECT_EQ(row->assignedIp, addresses[port - 1]) << port;
  }
  EXPECT_EQ(c->job.phase, JobPhase::ready);
  EXPECT_EQ(c->runDoneCount, 4);
  EXPECT_EQ(c->currentPort, 4);
  EXPECT_EQ(c->currentRole, DeviceRole::decoder);
  EXPECT_FALSE(c->running);
  EXPECT_FALSE(c->awaitingFactoryDetect);
  EXPECT_FALSE(c->awaitingPortContinue);  // nobody stepped by hand
  EXPECT_FALSE(c->previewAutoDeadline);
  EXPECT_FALSE(c->_factoryDetectCompleter);
  // The engine's end of the run and the wizard's own save after it.
  EXPECT_EQ(std::count(m_persisted.begin(), m_persisted.end(), JobPhase::ready), 2);
  EXPECT_TRUE(lockHeld);
  EXPECT_FALSE(ProvisionRunLock::holder());
  EXPECT_EQ(m_switch.server(0).requestCount(), 0);
}

TEST_F(WizardRun, SteppingByHandPausesAfterEachPortAndResumeAutoHandsBackToTheCountdown) {
  m_units.placeUnit(0, parking());
  m_units.placeUnit(1, decoderAddress());
  auto c = controller(previewJob(3));
  const auto lines = watchGateLines(*c);
  auto task = c->startProvisioning();
  ASSERT_TRUE(c->awaitingFactoryDetect && c->_factoryDetectCompleter);

  // Next on the first port: from now on the installer steps by hand.
  c->manualTargeting = true;
  c->_factoryDetectCompleter->answer(FactoryDetectSkipped{});
  ASSERT_TRUE(waitUntil([&] { return c->awaitingFactoryDetect && c->gatePort == 2; }));
  // It watches the bench like a live run; the poll's own line follows.
  EXPECT_TRUE(lines->contains(
      QString::fromUtf8("Preview · manual targeting — watching either factory IP, or Next / Resume auto")));
  EXPECT_FALSE(c->previewAutoDeadline);  // no simulated unit while stepping by hand
  c->_factoryDetectCompleter->answer(
      FactoryDetectHit{EndpointDetection{decoderFactory(), QStringLiteral("aa:bb:cc:00:00:02"), DeviceRole::decoder}});

  // The run pauses after the port and waits for the installer.
  ASSERT_TRUE(waitUntil([&] { return c->awaitingPortContinue; }));
  EXPECT_EQ(c->gatePort, 2);
  EXPECT_EQ(c->gateRole, DeviceRole::decoder);
  EXPECT_EQ(c->gateStatusLine, QString::fromUtf8("Provisioned → 127.0.212.31 — Next to continue, or Resume auto"));
  c->_portContinueCompleter->answer(PortContinueAction::resumeAuto);
  run(std::move(task));

  EXPECT_FALSE(c->manualTargeting);
  EXPECT_TRUE(lines->contains(QString::fromUtf8("Preview · simulated detect at 127.0.212.11 — provisioning")));
  ASSERT_TRUE(rowOf(*c, 1) && rowOf(*c, 2) && rowOf(*c, 3));
  EXPECT_EQ(rowOf(*c, 1)->status, ProvisioningStatus::skipped);
  EXPECT_EQ(rowOf(*c, 2)->role, DeviceRole::decoder);
  EXPECT_EQ(rowOf(*c, 2)->assignedIp, decoderAddress());
  EXPECT_EQ(rowOf(*c, 3)->role, DeviceRole::encoder);  // the third position simulates an encoder
  EXPECT_EQ(rowOf(*c, 3)->assignedIp, encoderAddress());
  EXPECT_FALSE(c->awaitingPortContinue);
  EXPECT_EQ(c->job.phase, JobPhase::ready);
}

TEST_F(WizardRun, TheGatesHandedToARunFollowItsKind) {
  struct Case {
    const char* name;
    bool dryRun;
    PortIsolationMode mode;
    bool manualConnect;
    bool switchGates;
  };
  const Case cases[] = {
      {"preview of manual cabling", true, PortIsolationMode::manualPhysical, false, false},
      {"live manual cabling", false, PortIsolationMode::manualPhysical, true, false},
      {"preview of switch control", true, PortIsolationMode::switchAutomated, false, true},
      {"live switch control", false, PortIsolationMode::switchAutomated, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = controller(liveJob());
    c->job.dryRun = k.dryRun;
    c->job.portIsolationMode = k.mode;
    const OrchestratorCallbacks callbacks = c->_orchestratorCallbacks();
    EXPECT_EQ(bool(callbacks.waitForManualConnect), k.manualConnect);
    EXPECT_EQ(bool(callbacks.waitForFactoryDetect), k.switchGates);
    EXPECT_EQ(bool(callbacks.waitForPortContinue), k.switchGates);
    ASSERT_EQ(bool(callbacks.shouldPauseAfterPort), k.switchGates);
    if (!k.switchGates) continue;
    // The run pauses after a port exactly while the installer steps by hand.
    EXPECT_FALSE(callbacks.shouldPauseAfterPort());
    c->manualTargeting = true;
    EXPECT_TRUE(callbacks.shouldPauseAfterPort());
  }
}

TEST_F(WizardRun, ALiveSwitchRunFindsEachUnitByPollingAndReopensTheBench) {
  m_units.placeUnit(0, parking());  // only the decoder is on the bench at first
  auto c = controller(liveJob());
  const auto lines = watchGateLines(*c);
  auto task = c->startProvisioning();

  const QString hint = QString::fromUtf8("Saw Decoder at 127.0.212.12 — waiting for Encoder or Next");
  ASSERT_TRUE(waitUntil([&] { return c->gateWrongRoleHint.has_value(); }));
  EXPECT_EQ(c->gateWrongRoleHint, hint);
  EXPECT_EQ(c->gateStatusLine, hint);
  EXPECT_TRUE(c->awaitingFactoryDetect);
  EXPECT_EQ(c->gatePort, 1);
  EXPECT_EQ(c->gateRole, DeviceRole::encoder);
  EXPECT_EQ(c->gateExpectedFactoryIp, encoderFactory());
  EXPECT_EQ(c->gateIndex, 1);
  EXPECT_EQ(c->gateTotal, 2);
  EXPECT_EQ(c->portIsolationStatus[1], PortIsolationUiStatus::open);
  // The decoder is no sighting of the encoder's port.
  EXPECT_EQ(c->job.portLedger.find(1), nullptr);
  // Port 1 alone is open on the switch.
  EXPECT_EQ(m_switch.port(0, 1).pvid, 1);
  EXPECT_EQ(m_switch.port(0, 2).pvid, 3802);
  // The bench is the wizard's while its run lasts.
  EXPECT_EQ(ProvisionRunLock::holder(), ProvisionRunOwner::wizard);
  EXPECT_FALSE(ProvisionRunLock::tryAcquire(ProvisionRunOwner::mcp));

  m_units.placeUnit(0, encoderFactory());
  run(std::move(task));

  EXPECT_EQ(lines->value(0), QStringLiteral("Watching 127.0.212.11 / 127.0.212.12 (expect 127.0.212.11 on port 1)"));
  EXPECT_TRUE(lines->contains(QStringLiteral("Detected Encoder at 127.0.212.11")));
  EXPECT_TRUE(lines->contains(QStringLiteral("Watching 127.0.212.11 / 127.0.212.12 (expect 127.0.212.12 on port 2)")));
  EXPECT_TRUE(lines->contains(QStringLiteral("Detected Decoder at 127.0.212.12")));
  ASSERT_TRUE(rowOf(*c, 1) && rowOf(*c, 2));
  EXPECT_EQ(rowOf(*c, 1)->status, ProvisioningStatus::provisioned);
  EXPECT_EQ(rowOf(*c, 1)->assignedIp, encoderAddress());
  EXPECT_EQ(rowOf(*c, 2)->status, ProvisioningStatus::provisioned);
  EXPECT_EQ(rowOf(*c, 2)->assignedIp, decoderAddress());
  EXPECT_EQ(m_units.unitAt(encoderAddress()), 0);
  EXPECT_EQ(m_units.unitAt(decoderAddress()), 1);
  const PortLedgerEntry* ledger = c->job.portLedger.find(1);
  ASSERT_TRUE(ledger);
  EXPECT_EQ(ledger->factoryIp, encoderFactory());
  EXPECT_EQ(ledger->seenRole, DeviceRole::encoder);
  EXPECT_EQ(ledger->status, PortLedgerStatus::provisioned);

  EXPECT_EQ(c->job.phase, JobPhase::ready);
  EXPECT_EQ(m_switch.port(0, 1).pvid, 2);  // the VLANs they had before the run
  EXPECT_EQ(m_switch.port(0, 2).pvid, 3);
  EXPECT_FALSE(c->_workingPortsIsolated);
  EXPECT_FALSE(c->running);
  EXPECT_FALSE(c->awaitingFactoryDetect);
  EXPECT_FALSE(c->gateStatusLine);
  EXPECT_FALSE(c->gateWrongRoleHint);
  EXPECT_FALSE(c->switchLostMessage);
  EXPECT_EQ(c->runDoneCount, 2);
  EXPECT_FALSE(ProvisionRunLock::holder());
  // The wizard waited only in the poll's pause, and at least once.
  ASSERT_FALSE(m_clock.waits.empty());
  for (auto w : m_clock.waits) EXPECT_EQ(w, 1000ms);
}

TEST_F(WizardRun, AStartWhileAnMcpRunHoldsTheBenchIsRefused) {
  ASSERT_TRUE(ProvisionRunLock::tryAcquire(ProvisionRunOwner::mcp));
  auto c = controller(previewJob(1));
  EXPECT_EQ(run(errorOf(c->startProvisioning())), QStringLiteral("An MCP provisioning run is in progress."));
  EXPECT_FALSE(c->running);
  EXPECT_FALSE(c->_orchestrator);
  EXPECT_EQ(c->job.phase, JobPhase::setup);
  EXPECT_TRUE(c->job.logLines.isEmpty());
  EXPECT_EQ(ProvisionRunLock::holder(), ProvisionRunOwner::mcp);  // still the MCP run's

  ProvisionRunLock::release(ProvisionRunOwner::mcp);
  run(c->startProvisioning());
  EXPECT_EQ(c->job.phase, JobPhase::ready);
  EXPECT_FALSE(ProvisionRunLock::holder());
}

TEST_F(WizardRun, AfterARunErrorTheWorkingPortsShowUnknownAndStayIsolatedUntilTheEngineReopenedThem) {
  struct Case {
    const char* name;
    bool switchRefusesRestore;
  };
  for (const Case& k : {Case{"the engine's restore succeeded", false}, Case{"the switch refused the restore", true}}) {
    SCOPED_TRACE(k.name);
    m_switch.unit(0).basicAuth.reset();
    m_units.placeUnit(0, encoderFactory());
    m_persisted.clear();
    auto c = controller(liveJob());
    // The first save after port 1 is provisioned fails and ends the run.
    bool failed = false;
    m_onPersist = [&](const ProvisionJob& job) {
      const bool provisioned = std::any_of(job.registry.begin(), job.registry.end(), [](const DeviceRegistryEntry& e) {
        return e.port == 1 && e.status == ProvisioningStatus::provisioned;
      });
      if (!provisioned || failed) return;
      failed = true;
      if (k.switchRefusesRestore) m_switch.unit(0).basicAuth = std::pair(QStringLiteral("admin"), QStringLiteral("other"));
      throw std::runtime_error("Disk full");
    };
    // As the isolation of the run leaves it.
    c->_workingPortsIsolated = true;

    EXPECT_EQ(run(errorOf(c->startProvisioning())), QStringLiteral("Disk full"));
    EXPECT_FALSE(c->running);
    EXPECT_FALSE(c->abortRequested);
    EXPECT_EQ(c->job.phase, JobPhase::aborted);
    // The wizard cannot tell what each port is after an error.
    EXPECT_EQ(c->portIsolationStatus, (std::map<int, PortIsolationUiStatus>{{1, PortIsolationUiStatus::unknown},
                                                                            {2, PortIsolationUiStatus::unknown}}));
    EXPECT_EQ(c->_workingPortsIsolated, k.switchRefusesRestore);
    if (k.switchRefusesRestore) {
      // Shown as a lost switch, with its "Restore all".
      EXPECT_EQ(c->switchLostMessage, QStringLiteral("Disk full"));
      EXPECT_EQ(m_switch.port(0, 1).pvid, 3801);
      EXPECT_EQ(m_switch.port(0, 2).pvid, 3802);
      EXPECT_EQ(c->job.logLines.filter(QStringLiteral("Could not re-enable ports after the error: ")).size(), 1);
    } else {
      EXPECT_FALSE(c->switchLostMessage);
      EXPECT_EQ(m_switch.port(0, 1).pvid, 2);
      EXPECT_EQ(m_switch.port(0, 2).pvid, 3);
    }
    EXPECT_FALSE(ProvisionRunLock::holder());
    m_onPersist = {};
  }
}

TEST_F(WizardRun, ASwitchThatStopsAnsweringMidRunEndsTheRunWithTheSwitchLostMessage) {
  m_units.placeUnit(0, parking());
  auto c = controller(liveJob());
  auto task = c->startProvisioning();
  ASSERT_TRUE(waitUntil([&] { return c->awaitingFactoryDetect && c->gatePort == 1; }));
  m_switch.reboot(0, std::chrono::hours(1));
  m_units.placeUnit(0, encoderFactory());
  const QString error = run(errorOf(std::move(task)));

  EXPECT_NE(error, QStringLiteral("no error"));
  EXPECT_EQ(c->switchLostMessage, error);
  EXPECT_FALSE(c->running);
  EXPECT_TRUE(c->_workingPortsIsolated);
  EXPECT_EQ(c->portIsolationStatus[1], PortIsolationUiStatus::unknown);
  EXPECT_EQ(c->portIsolationStatus[2], PortIsolationUiStatus::unknown);
  // The unit provisioned before the switch went keeps its result.
  ASSERT_TRUE(rowOf(*c, 1));
  EXPECT_EQ(rowOf(*c, 1)->status, ProvisioningStatus::provisioned);
  EXPECT_EQ(c->job.phase, JobPhase::aborted);
  EXPECT_EQ(m_persisted.back(), JobPhase::aborted);
  EXPECT_FALSE(ProvisionRunLock::holder());
}

TEST_F(WizardRun, ASwitchMissingAtTheStartShowsItsMessageAndTheRunEnds) {
  auto c = controller(liveJob());
  c->job.switchIp = runIp(2);  // nothing answers there
  run(c->startProvisioning());
  EXPECT_EQ(c->switchLostMessage, QStringLiteral("Switch at 127.0.212.2 did not answer switch.cgi"));
  EXPECT_FALSE(c->running);
  EXPECT_EQ(c->job.phase, JobPhase::aborted);
  EXPECT_FALSE(c->_workingPortsIsolated);
  EXPECT_FALSE(ProvisionRunLock::holder());
}

TEST_F(WizardRun, AnAbortAtTheGateEndsTheRunAndTheBenchCountsAsOpenOnlyIfTheEngineReopenedIt) {
  for (bool switchRefuses : {false, true}) {
    SCOPED_TRACE(switchRefuses);
    m_switch.unit(0).basicAuth.reset();
    m_units.placeUnit(0, parking());
    auto c = controller(liveJob());
    auto task = c->startProvisioning();
    ASSERT_TRUE(waitUntil([&] { return c->awaitingFactoryDetect && c->gatePort == 1; }));
    if (switchRefuses) m_switch.unit(0).basicAuth = std::pair(QStringLiteral("admin"), QStringLiteral("other"));
    run(c->abortProvisioning());
    EXPECT_TRUE(c->abortRequested);
    EXPECT_TRUE(c->running);  // until the orchestrator has stopped
    run(std::move(task));

    EXPECT_FALSE(c->running);
    EXPECT_FALSE(c->abortRequested);
    EXPECT_EQ(c->job.phase, JobPhase::aborted);
    EXPECT_TRUE(c->job.registry.isEmpty());  // the skipped answer of the abort is not recorded
    EXPECT_FALSE(c->switchLostMessage);      // an abort is no error
    EXPECT_EQ(c->_workingPortsIsolated, switchRefuses);
    if (switchRefuses) {
      EXPECT_EQ(c->portIsolationStatus[1], PortIsolationUiStatus::unknown);
      EXPECT_EQ(c->portIsolationStatus[2], PortIsolationUiStatus::unknown);
      EXPECT_EQ(m_switch.port(0, 2).pvid, 3802);
    } else {
      EXPECT_EQ(m_switch.port(0, 1).pvid, 2);
      EXPECT_EQ(m_switch.port(0, 2).pvid, 3);
    }
    EXPECT_FALSE(ProvisionRunLock::holder());
  }
}

TEST_F(WizardRun, NoRunStartsBeforeTheWizardIsReadyOrWhileAResumeIsOffered) {
  for (bool resumeOffered : {false, true}) {
    SCOPED_TRACE(resumeOffered);
    auto c = controller(previewJob(1));
    c->initialized = resumeOffered;
    c->resumePending = resumeOffered;
    run(c->startProvisioning());
    EXPECT_FALSE(c->running);
    EXPECT_FALSE(c->_orchestrator);
    EXPECT_EQ(c->job.phase, JobPhase::setup);
    EXPECT_FALSE(ProvisionRunLock::holder());
  }
}

class WizardRunStored : public test::WizardRunBench {
 protected:
  static QString key() { return jobKey(); }

  // A controller whose saves go to the job registry.
  std::unique_ptr<Controller> storingController(ProvisionJob job) {
    AvBulkProvisionControllerOptions o = options();
    o.orchestrator.persist = {};
    auto c = std::make_unique<Controller>(o);
    c->job = std::move(job);
    c->initialized = true;
    return c;
  }
};

TEST_F(WizardRunStored, AbortAndWaitGivesUpAfterEightSecondsAndLeavesAPreviewAsItsSetup) {
  auto c = storingController(previewJob(2));
  // A preview run that never ends, with what it has simulated so far.
  c->running = true;
  c->job.phase = JobPhase::running;
  c->job.registry = {test::registryRow("1_encoder", DeviceRole::encoder, encoderAddress(), std::nullopt,
                                       ProvisioningStatus::provisioned),
                     test::registryRow("2_decoder", DeviceRole::decoder, decoderAddress(), std::nullopt,
                                       ProvisioningStatus::provisioned)};
  c->job.recordPortLedgerOutcome(ledgerOutcome(1, PortLedgerStatus::provisioned));
  c->job.plannedActions = {PlannedAction{}};
  c->job.verificationPassed = true;
  c->_orchestrator = std::make_shared<ProvisioningOrchestrator>(c->job);

  run(c->abortProvisioningAndWait());
  EXPECT_EQ(m_clock.waits, std::vector<std::chrono::milliseconds>(200, 40ms));
  EXPECT_TRUE(c->running);  // nobody ended it; the wait gave up
  EXPECT_TRUE(c->abortRequested);
  EXPECT_TRUE(c->_orchestrator->abortRequested());
  EXPECT_TRUE(c->job.registry.isEmpty());
  EXPECT_TRUE(c->job.portLedger.isEmpty());
  EXPECT_TRUE(c->job.plannedActions.isEmpty());
  EXPECT_EQ(c->job.phase, JobPhase::setup);
  EXPECT_FALSE(c->job.verificationPassed);
  ASSERT_FALSE(c->job.logLines.isEmpty());
  EXPECT_TRUE(c->job.logLines.last().endsWith(QStringLiteral("Discarded preview-mode progress")))
      << c->job.logLines.last().toStdString();

  const std::optional<ProvisionJob> stored = run(JobRegistry::loadJob());
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->registry.isEmpty());
  EXPECT_TRUE(stored->portLedger.isEmpty());
  EXPECT_EQ(stored->phase, JobPhase::setup);
  EXPECT_EQ(stored->logLines, c->job.logLines);
}

TEST_F(WizardRunStored, AbortAndWaitReturnsAtOnceWithoutARunAndSavesOnlyWhatMatters) {
  struct Case {
    const char* name;
    bool dryRun;
    std::optional<ProvisioningStatus> row;
    bool saved;
  };
  const Case cases[] = {
      {"preview without progress", true, std::nullopt, false},
      {"live run with a failed row", false, ProvisioningStatus::failed, true},
      {"live run with only finished rows", false, ProvisioningStatus::provisioned, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AppData::removeNow(key());
    m_clock.waits.clear();
    auto c = storingController(previewJob(2));
    c->job.dryRun = k.dryRun;
    if (k.row) c->job.registry = {test::registryRow("1_encoder", DeviceRole::encoder, encoderAddress(), std::nullopt, *k.row)};
    const QStringList logBefore = c->job.logLines;
    run(c->abortProvisioningAndWait());
    EXPECT_TRUE(m_clock.waits.empty());
    EXPECT_FALSE(c->abortRequested);  // there was no run to abort
    EXPECT_EQ(c->job.logLines, logBefore);
    EXPECT_EQ(run(JobRegistry::loadJob()).has_value(), k.saved);
  }
}

class WizardEvents : public test::WizardRunBench {};

TEST_F(WizardEvents, EachEventChangesOnlyItsOwnState) {
  auto c = controller(liveJob());
  QSignalSpy spy(c.get(), &Controller::changed);

  c->_onOrchestratorEvent(OrchestratorLogEvent{QStringLiteral("a line")});
  EXPECT_EQ(spy.count(), 0);  // the line is in the job log already

  c->_onOrchestratorEvent(OrchestratorSwitchLost{QStringLiteral("Switch gone")});
  EXPECT_EQ(c->switchLostMessage, QStringLiteral("Switch gone"));
  EXPECT_EQ(spy.count(), 1);

  c->_onOrchestratorEvent(OrchestratorAwaitingFactoryDetect{2, DeviceRole::encoder, 2, 5, QString(), encoderFactory(),
                                                            decoderFactory()});
  EXPECT_EQ(c->gatePort, 2);
  EXPECT_EQ(c->gateIndex, 2);
  EXPECT_EQ(c->gateTotal, 5);
  EXPECT_FALSE(c->gateExpectedFactoryIp);  // the role is to be inferred
  EXPECT_EQ(c->_gateEncoderFactoryIp, encoderFactory());
  EXPECT_EQ(c->_gateDecoderFactoryIp, decoderFactory());

  c->_onOrchestratorEvent(OrchestratorAwaitingPortContinue{1, DeviceRole::decoder, 1, 5, true, decoderAddress()});
  EXPECT_EQ(c->gatePort, 1);
  EXPECT_EQ(c->gateRole, DeviceRole::decoder);
  EXPECT_EQ(c->_portContinueAssignedIp, decoderAddress());

  // A port without a role yet takes the plan's; a role-open port has none.
  struct PortCase {
    int port;
    std::optional<DeviceRole> eventRole;
    std::optional<DeviceRole> shown;
  };
  c->job.portPlan[2].role = PortPlanRole::skip;
  for (const PortCase& k : {PortCase{1, std::nullopt, DeviceRole::encoder}, PortCase{2, std::nullopt, DeviceRole::decoder},
                            PortCase{3, std::nullopt, std::nullopt}, PortCase{2, DeviceRole::encoder, DeviceRole::encoder}}) {
    c->_onOrchestratorEvent(OrchestratorPortChanged{k.port, k.eventRole});
    EXPECT_EQ(c->currentPort, k.port);
    EXPECT_EQ(c->currentRole, k.shown) << k.port;
    EXPECT_EQ(c->portIsolationStatus[k.port], PortIsolationUiStatus::open) << k.port;  // a live switch run opens it
  }
  c->portIsolationStatus.clear();
  c->job.dryRun = true;
  c->_onOrchestratorEvent(OrchestratorPortChanged{1, DeviceRole::encoder});
  EXPECT_TRUE(c->portIsolationStatus.empty());  // a preview touches no port

  // Done rows count skipped ones too; a row without an address leaves the sweep alone.
  IpPoolSweepResult sweep;
  sweep.entries = {sweepEntry(encoderAddress(), IpPoolSweepZone::encoderPool)};
  c->poolSweepResult = sweep;
  c->job.registry = {test::registryRow("a", DeviceRole::encoder, QString(), std::nullopt, ProvisioningStatus::skipped),
                     test::registryRow("b", DeviceRole::encoder, QString(), std::nullopt, ProvisioningStatus::failed),
                     test::registryRow("c", DeviceRole::decoder, QString(), std::nullopt, ProvisioningStatus::provisioning)};
  c->_onOrchestratorEvent(OrchestratorRegistryUpdated{c->job.registry[0]});
  EXPECT_EQ(c->runDoneCount, 2);
  EXPECT_EQ(c->poolSweepRevision, 0);
  EXPECT_EQ(c->poolSweepResult->entries, sweep.entries);

  c->job.registry.append(
      test::registryRow("d", DeviceRole::encoder, encoderAddress(), std::nullopt, ProvisioningStatus::provisioned));
  c->_onOrchestratorEvent(OrchestratorRegistryUpdated{c->job.registry.last()});
  EXPECT_EQ(c->runDoneCount, 3);
  EXPECT_EQ(c->poolSweepRevision, 1);
  EXPECT_TRUE(c->poolSweepResult->entries[0].alive);
}

TEST_F(WizardEvents, ARegistrySyncKeepsTheSweepsUnitsAndMarksOnlyLiveRows) {
  auto c = controller(liveJob());
  c->_syncRegistryIntoSweepResult();
  EXPECT_FALSE(c->poolSweepResult);  // no sweep, nothing to keep in line
  EXPECT_EQ(c->poolSweepRevision, 0);

  IpPoolSweepResult sweep;
  sweep.sweptAt = QDateTime(QDate(2026, 3, 14), QTime(9, 0));
  sweep.probeCount = 18;
  sweep.identified = true;
  sweep.entries = {sweepEntry(encoderAddress(), IpPoolSweepZone::encoderPool),
                   sweepEntry(decoderAddress(), IpPoolSweepZone::decoderPool),
                   sweepEntry(runIp(22), IpPoolSweepZone::encoderPool)};
  Vi794ScanCandidate unit;
  unit.channelId = QStringLiteral("001");
  sweep.vi794Units = {unit};
  sweep.channelFirst = true;
  c->poolSweepResult = sweep;
  c->job.registry = {
      test::registryRow("e", DeviceRole::encoder, encoderAddress(), std::nullopt, ProvisioningStatus::provisioned),
      test::registryRow("d", DeviceRole::decoder, decoderAddress(), std::nullopt, ProvisioningStatus::failed)};

  c->_syncRegistryIntoSweepResult();
  ASSERT_TRUE(c->poolSweepResult);
  const IpPoolSweepResult& after = *c->poolSweepResult;
  EXPECT_EQ(c->poolSweepRevision, 1);
  EXPECT_EQ(after.vi794Units, sweep.vi794Units);
  EXPECT_TRUE(after.channelFirst);
  EXPECT_EQ(after.sweptAt, sweep.sweptAt);
  EXPECT_EQ(after.probeCount, 18);
  EXPECT_TRUE(after.identified);
  ASSERT_EQ(after.entries.size(), 3);
  EXPECT_TRUE(after.entries[0].alive);
  EXPECT_EQ(after.entries[0].registryStatus, ProvisioningStatus::provisioned);
  EXPECT_EQ(after.entries[0].registryRole, DeviceRole::encoder);
  EXPECT_FALSE(after.entries[1].alive);  // a failed unit is not known to answer
  EXPECT_EQ(after.entries[1].registryStatus, ProvisioningStatus::failed);
  EXPECT_FALSE(after.entries[2].alive);  // no row has that address
  EXPECT_FALSE(after.entries[2].registryStatus);

  // Only the addresses asked for are marked live.
  c->job.registry.append(
      test::registryRow("f", DeviceRole::encoder, runIp(22), std::nullopt, ProvisioningStatus::provisioned));
  c->_syncRegistryIntoSweepResult(QStringList{encoderAddress()});
  EXPECT_FALSE(c->poolSweepResult->entries[2].alive);
  c->_syncRegistryIntoSweepResult(QStringList{runIp(22)});
  EXPECT_TRUE(c->poolSweepResult->entries[2].alive);
  EXPECT_EQ(c->poolSweepResult->entries[2].registryStatus, ProvisioningStatus::provisioned);
  EXPECT_EQ(c->poolSweepRevision, 3);
}

TEST_F(WizardEvents, StoppingBenchAutomationEndsItsLoopsAndClearsItsOverlay) {
  auto c = controller(liveJob());
  c->benchAutoRunning = true;
  c->benchAutoPhase = BenchAutoPhase::provisioning;
  c->benchAutoStatusLine = QStringLiteral("Watching");
  c->benchAutoError = QStringLiteral("kept");
  c->_vi794QueueMessage = QStringLiteral("queued");
  c->vi794ScanCandidates = {Vi794ScanCandidate{}};
  c->_benchLanesInFlight = {DeviceRole::encoder};
  c->_benchEncoderConfirmIp = encoderAddress();
  c->_benchDecoderCooling = true;
  c->_benchPollBackoffStep = 3;
  c->_benchStallSince = m_clock.wall;
  c->_orchestrator = std::make_shared<ProvisioningOrchestrator>(c->job);
  c->_benchEncoderOrchestrator = std::make_shared<ProvisioningOrchestrator>(c->job);
  c->_benchDecoderOrchestrator = std::make_shared<ProvisioningOrchestrator>(c->job);
  c->awaitingManualConnect = true;
  c->_manualConnectCompleter.emplace();
  const PendingAnswer<> cable = *c->_manualConnectCompleter;
  const qint64 generation = c->_benchGeneration;
  QSignalSpy spy(c.get(), &Controller::changed);

  c->stopBenchAuto();
  EXPECT_EQ(c->_benchGeneration, generation + 1);
  EXPECT_TRUE(c->abortRequested);
  EXPECT_TRUE(c->_orchestrator->abortRequested());
  EXPECT_TRUE(c->_benchEncoderOrchestrator->abortRequested());
  EXPECT_TRUE(c->_benchDecoderOrchestrator->abortRequested());
  EXPECT_FALSE(cable.isPending());
  EXPECT_FALSE(c->benchAutoRunning);
  EXPECT_EQ(c->benchAutoPhase, BenchAutoPhase::idle);
  EXPECT_FALSE(c->benchAutoStatusLine);
  EXPECT_FALSE(c->_vi794QueueMessage);
  EXPECT_TRUE(c->vi794ScanCandidates.isEmpty());
  EXPECT_TRUE(c->_benchLanesInFlight.empty());
  EXPECT_FALSE(c->_benchEncoderConfirmIp);
  EXPECT_FALSE(c->_benchDecoderCooling);
  EXPECT_EQ(c->_benchPollBackoffStep, 0);
  EXPECT_FALSE(c->_benchStallSince);
  EXPECT_EQ(c->benchAutoError, QStringLiteral("kept"));  // the error waits for its own dismissal
  EXPECT_EQ(spy.count(), 1);

  // An idle bench keeps its status line; only the loops are told to end.
  c->benchAutoStatusLine = QStringLiteral("Stopped earlier");
  c->stopBenchAuto();
  EXPECT_EQ(c->benchAutoStatusLine, QStringLiteral("Stopped earlier"));
  EXPECT_EQ(c->_benchGeneration, generation + 2);
}

TEST_F(WizardEvents, DismissingABenchErrorLeavesOtherPhasesAsTheyAre) {
  struct Case {
    BenchAutoPhase before;
    BenchAutoPhase after;
  };
  for (const Case& k : {Case{BenchAutoPhase::error, BenchAutoPhase::idle}, Case{BenchAutoPhase::polling, BenchAutoPhase::polling}}) {
    auto c = controller(liveJob());
    c->benchAutoPhase = k.before;
    c->benchAutoError = QStringLiteral("Device not detected");
    c->_benchDecoderLaneFactoryIp = decoderFactory();
    c->_benchEncoderSettleUntil = m_clock.wall;
    QSignalSpy spy(c.get(), &Controller::changed);
    c->clearBenchAutoError();
    EXPECT_EQ(c->benchAutoPhase, k.after);
    EXPECT_FALSE(c->benchAutoError);
    EXPECT_FALSE(c->_benchDecoderLaneFactoryIp);
    EXPECT_FALSE(c->_benchEncoderSettleUntil);
    EXPECT_EQ(spy.count(), 1);
  }
}

TEST_F(WizardEvents, APreviewWithoutProgressIsNotDiscardedAgain) {
  auto c = controller(previewJob(2));
  c->_discardDryRunProgress();
  EXPECT_TRUE(c->job.logLines.isEmpty());
  // A ledger alone is progress to discard.
  c->job.recordPortLedgerOutcome(ledgerOutcome(1, PortLedgerStatus::skipped));
  c->_discardDryRunProgress();
  EXPECT_TRUE(c->job.portLedger.isEmpty());
  EXPECT_EQ(c->job.logLines.size(), 1);
}

}  // namespace
}  // namespace run_test
}  // namespace brelo::avbp
