// The wizard's concerns together, against the loopback bench of the run
// tests: step changes during a run, the review watch and the preview's
// progress on the way out of a step, the saves of factory sightings, start-up
// and resume of a stored job, and whole jobs walked from their setup to their
// commit, with the switch's ports checked at the end.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include "data/device_data.h"
#include "feature/tools/network_scanner/scanner/host_probe.h"
#include "run_fixture.h"

namespace brelo::avbp {
namespace integration_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::run;
using brelo::test::waitUntil;
using test::runIp;
using Controller = AvBulkProvisionController;

// Pool sweep probes that stay open until the test lets them go.
struct HeldProbes {
  bool open = false;
  int started = 0;
  int finished = 0;

  network_scanner::HostProbeFunction fn() {
    return [this](QString) -> QCoro::Task<network_scanner::HostProbeResult> {
      ++started;
      while (!open) {
        QTimer turn;
        turn.setSingleShot(true);
        turn.start(0);
        co_await turn;
      }
      ++finished;
      co_return network_scanner::HostProbeResult::notReachable();
    };
  }
};

class WizardIntegration : public test::WizardRunBench {
 protected:
  void TearDown() override {
    JobRegistry::setAfterWriteHookForTests({});
    m_probes.open = true;
    EXPECT_TRUE(waitUntil([this] { return m_probes.finished == m_probes.started; }));
    WizardRunBench::TearDown();
  }

  // The run bench's seams, with saves going to the job registry and sweeps
  // probing through the held probes.
  AvBulkProvisionControllerOptions storingOptions() {
    AvBulkProvisionControllerOptions o = options();
    o.orchestrator.persist = {};
    o.sweep.probe = m_probes.fn();
    o.exportOptions.delay = m_engineWaits.delay();
    return o;
  }
  std::unique_ptr<Controller> storingController(ProvisionJob job) {
    auto c = std::make_unique<Controller>(storingOptions());
    c->job = std::move(job);
    c->initialized = true;
    return c;
  }
  // A controller that `dispose` deletes; the pointer empties when it is gone.
  QPointer<Controller> heapController(ProvisionJob job) {
    QPointer<Controller> c(new Controller(storingOptions()));
    c->job = std::move(job);
    c->initialized = true;
    return c;
  }
  static bool waitDeleted(const QPointer<Controller>& c) {
    return waitUntil([&c] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return c.isNull();
    });
  }
  static std::optional<ProvisionJob> storedJob() {
    const std::optional<QString> text = AppData::getNow(jobKey());
    return text ? JobRegistry::decodeStored(*text) : std::nullopt;
  }
  // The VLANs ports 1 and 2 have before any run isolates them.
  bool workingPortsOpen() { return m_switch.port(0, 1).pvid == 2 && m_switch.port(0, 2).pvid == 3; }
  bool workingPortsIsolated() { return m_switch.port(0, 1).pvid == 3801 && m_switch.port(0, 2).pvid == 3802; }

  HeldProbes m_probes;
};

// ---- step changes against the other concerns ----

TEST_F(WizardIntegration, AStepChangeDuringARunStopsBenchAutoAndTheSweepButKeepsTheStep) {
  m_units.placeUnit(0, parking());  // the run waits at its first detect gate
  auto c = storingController(liveJob());
  c->currentStep = 3;
  auto task = c->startProvisioning();
  ASSERT_TRUE(waitUntil([&] { return c->awaitingFactoryDetect && c->gatePort == 1; }));
  QCoro::Task<void> sweep = c->startPoolSubnetSweep();
  ASSERT_TRUE(c->poolSweepRunning);
  ASSERT_TRUE(waitUntil([&] { return m_probes.started > 0; }));
  const qint64 sweepGeneration = c->_poolSweepGeneration;
  c->benchAutoRunning = true;
  c->benchAutoPhase = BenchAutoPhase::polling;
  c->benchAutoStatusLine = QStringLiteral("Polling the bench");

  c->goToStep(4);

  EXPECT_FALSE(c->benchAutoRunning);
  EXPECT_EQ(c->benchAutoPhase, BenchAutoPhase::idle);
  EXPECT_FALSE(c->benchAutoStatusLine);
  EXPECT_FALSE(c->poolSweepRunning);
  EXPECT_EQ(c->_poolSweepGeneration, sweepGeneration + 1);  // its result is discarded
  EXPECT_EQ(c->currentStep, 3);  // the installer asked for no abort
  m_probes.open = true;
  run(std::move(sweep));
  EXPECT_FALSE(c->poolSweepResult);

  // The bench stop aborted the run as well and let it past its gate; it
  // winds down with its ports.
  ASSERT_TRUE(waitUntil([&] { return !c->running; }));
  run(std::move(task));
  EXPECT_FALSE(c->running);
  EXPECT_EQ(c->job.phase, JobPhase::aborted);
  EXPECT_TRUE(workingPortsOpen());
  EXPECT_FALSE(ProvisionRunLock::holder());
}

TEST_F(WizardIntegration, AnAbortWhileBenchAutoRunsStillLetsTheRunPastItsGate) {
  m_units.placeUnit(0, parking());
  auto c = storingController(liveJob());
  auto task = c->startProvisioning();
  ASSERT_TRUE(waitUntil([&] { return c->awaitingFactoryDetect && c->gatePort == 1; }));
  c->benchAutoRunning = true;
  c->benchAutoPhase = BenchAutoPhase::polling;

  run(c->abortProvisioning());
  EXPECT_TRUE(c->abortRequested);
  EXPECT_FALSE(c->benchAutoRunning);
  ASSERT_TRUE(waitUntil([&] { return !c->running; }));
  run(std::move(task));
  EXPECT_EQ(c->job.phase, JobPhase::aborted);
  EXPECT_TRUE(c->job.registry.isEmpty());  // the abort's answer is no result
  EXPECT_FALSE(c->awaitingFactoryDetect);
  EXPECT_TRUE(workingPortsOpen());
  EXPECT_FALSE(ProvisionRunLock::holder());
}

TEST_F(WizardIntegration, LeavingTheRunStepClosesTheReviewWatchAndReopensTheWorkingPorts) {
  auto c = storingController(liveJob());
  c->currentStep = 3;
  run(c->_ensureIsolationSession());
  run(run(c->_requireIsolationApi())->disablePorts({1, 2}));
  ASSERT_TRUE(workingPortsIsolated());
  // As the review watch leaves it: one port watched, the others parked.
  c->reviewWatchPort = 1;
  c->_workingPortsIsolated = true;

  c->goToStep(4);
  EXPECT_EQ(c->currentStep, 4);
  ASSERT_TRUE(waitUntil([&] { return !c->_isolationSession; }));
  EXPECT_TRUE(workingPortsOpen());
  EXPECT_FALSE(c->reviewWatchPort);
  EXPECT_FALSE(c->_workingPortsIsolated);
  EXPECT_EQ(c->portIsolationStatus[1], PortIsolationUiStatus::open);
  EXPECT_EQ(c->portIsolationStatus[2], PortIsolationUiStatus::open);

  // Between other steps the watch is not touched.
  run(c->_ensureIsolationSession());
  c->reviewWatchPort = 2;
  const qsizetype sets = m_switch.unit(0).sets.size();
  c->goToStep(5);
  EXPECT_EQ(c->reviewWatchPort, 2);
  EXPECT_TRUE(c->_isolationSession);
  EXPECT_EQ(m_switch.unit(0).sets.size(), sets);
  run(c->closeReviewPortWatch());
}

TEST_F(WizardIntegration, LeavingPreviewDiscardsWhatThePreviewRunDidAndStoresTheLiveSetup) {
  auto c = storingController(previewJob(2));
  run(c->startProvisioning());
  ASSERT_EQ(c->job.registry.size(), 2);
  ASSERT_EQ(c->job.phase, JobPhase::ready);
  ASSERT_EQ(c->runDoneCount, 2);

  c->setDryRun(false);
  EXPECT_FALSE(c->job.dryRun);
  EXPECT_TRUE(c->job.registry.isEmpty());
  EXPECT_TRUE(c->job.portLedger.isEmpty());
  EXPECT_EQ(c->job.phase, JobPhase::setup);
  EXPECT_EQ(c->runDoneCount, 0);
  EXPECT_EQ(c->job.logLines.filter(QStringLiteral("Discarded preview-mode progress")).size(), 1);
  ASSERT_TRUE(waitUntil([] {
    const std::optional<ProvisionJob> stored = storedJob();
    return stored && !stored->dryRun;
  }));
  EXPECT_TRUE(storedJob()->registry.isEmpty());
  EXPECT_EQ(storedJob()->phase, JobPhase::setup);
  // The plan itself stays.
  EXPECT_EQ(storedJob()->portPlan.size(), c->job.portPlan.size());
}

// ---- saves of what the bench shows ----

TEST_F(WizardIntegration, AFactorySightingSeenAgainIsNotSavedAgainButANewUnitIs) {
  int saves = 0;
  JobRegistry::setAfterWriteHookForTests([&saves] { ++saves; });
  auto c = storingController(liveJob());
  BenchFactoryProbe probe;
  probe.encoderIp = encoderFactory();
  probe.decoderIp = decoderFactory();
  probe.encoderPresent = true;
  probe.encoderSettings = BenchFactorySettings{encoderFactory(), QStringLiteral("00:0b:78:00:60:01")};

  c->_recordFactorySightingsFromProbe(1, probe, false, DeviceRole::encoder);
  ASSERT_TRUE(waitUntil([&] { return saves == 1; }));
  c->_recordFactorySightingsFromProbe(1, probe, false, DeviceRole::encoder);
  // Another unit on the same port.
  probe.encoderSettings->mac = QStringLiteral("00:0b:78:00:60:03");
  c->_recordFactorySightingsFromProbe(1, probe, false, DeviceRole::encoder);
  // Saves go in the order they were asked for, so once this one has been
  // written every earlier one has.
  run(c->_persistJob());
  EXPECT_EQ(saves, 3);  // the first sighting, the new unit, and the test's own
  EXPECT_EQ(storedJob()->portLedger.find(1)->factoryMac, QStringLiteral("00:0b:78:00:60:03"));
}

// ---- start-up, resume and closing ----

TEST_F(WizardIntegration, StartUpFailsRowsLeftProvisioningAndAResumeLandsOnItsStepInReviewMode) {
  ProvisionJob live = liveJob();
  DeviceRegistryEntry done;
  done.id = QStringLiteral("e1");
  done.port = 1;
  done.role = DeviceRole::encoder;
  done.status = ProvisioningStatus::provisioned;
  done.assignedIp = encoderAddress();
  DeviceRegistryEntry cut = done;
  cut.id = QStringLiteral("d2");
  cut.port = 2;
  cut.role = DeviceRole::decoder;
  cut.status = ProvisioningStatus::provisioning;  // the application went mid-write
  cut.assignedIp = decoderAddress();
  live.registry << done << cut;
  PortLedgerEntry ledger;
  ledger.port = 1;
  ledger.status = PortLedgerStatus::provisioned;
  ledger.assignedIp = encoderAddress();
  live.portLedger.put(ledger);
  live.phase = JobPhase::running;
  run(JobRegistry::saveJob(live));

  Controller c(storingOptions());
  run(c.initialize());
  ASSERT_TRUE(c.initialized);
  ASSERT_TRUE(c.resumePending);
  ASSERT_EQ(c.job.registry.size(), 2);
  EXPECT_EQ(c.job.registry[1].status, ProvisioningStatus::failed);
  EXPECT_EQ(c.job.registry[1].lastError, QStringLiteral("Interrupted before provision finished"));
  ASSERT_TRUE(c.job.portLedger.find(2));
  EXPECT_EQ(c.job.portLedger.find(2)->status, PortLedgerStatus::failed);
  EXPECT_FALSE(c.canContinueFromCurrentStep());  // until the installer decides

  c.confirmResume();
  EXPECT_FALSE(c.resumePending);
  EXPECT_EQ(c.currentStep, 4);  // a failed row: to verification
  EXPECT_EQ(c.currentStep, Controller::suggestedStepForJob(c.job));
  EXPECT_TRUE(c._portReviewMode);
  ASSERT_TRUE(c.portReviewEntry());
  EXPECT_EQ(c.portReviewEntry()->port, 2);  // the first port not done
  EXPECT_EQ(c.runDoneCount, 2);
  EXPECT_TRUE(c.canContinueFromCurrentStep());
  // Leaving review mode lets its probe go; it asked the loopback unit only.
  c.exitPortReviewMode();
}

TEST_F(WizardIntegration, StartUpReducesAStoredPreviewToItsSetup) {
  auto first = storingController(previewJob(2));
  run(first->startProvisioning());
  run(first->_persistJob());
  ASSERT_EQ(storedJob()->registry.size(), 2);

  Controller c(storingOptions());
  run(c.initialize());
  EXPECT_FALSE(c.resumePending);
  EXPECT_TRUE(c.job.dryRun);
  EXPECT_TRUE(c.job.registry.isEmpty());
  EXPECT_EQ(c.job.phase, JobPhase::setup);
  EXPECT_EQ(c.currentStep, 0);
  EXPECT_TRUE(storedJob()->registry.isEmpty());
  EXPECT_EQ(storedJob()->portPlan.size(), first->job.portPlan.size());
}

TEST_F(WizardIntegration, ClosingMidRunAnswersTheOpenGateAndReopensTheWorkingPorts) {
  m_units.placeUnit(0, parking());
  const QPointer<Controller> c = heapController(liveJob());
  auto task = c->startProvisioning();
  ASSERT_TRUE(waitUntil([&] { return c->awaitingFactoryDetect && c->gatePort == 1; }));
  ASSERT_EQ(m_switch.port(0, 2).pvid, 3802);  // the port not under test is parked
  ASSERT_TRUE(c->_factoryDetectCompleter && c->_factoryDetectCompleter->isPending());
  const auto gate = *c->_factoryDetectCompleter;

  c->dispose();
  EXPECT_FALSE(gate.isPending());
  EXPECT_FALSE(c->awaitingFactoryDetect);
  // The controller goes once the run has wound down, ports and all. (Its
  // own limit would pass at once on the test's clock.)
  ASSERT_TRUE(waitDeleted(c));
  EXPECT_TRUE(workingPortsOpen());
  run(std::move(task));
  EXPECT_FALSE(ProvisionRunLock::holder());
  EXPECT_EQ(storedJob()->phase, JobPhase::aborted);
  EXPECT_TRUE(storedJob()->registry.isEmpty());  // the skipped answer is not a result
}

TEST_F(WizardIntegration, RegistryEditsAreRefusedWhileAnAdHocDeviceIsBeingWritten) {
  ProvisionJob job = liveJob();
  job.portIsolationMode = PortIsolationMode::manualPhysical;
  job.usePortPlanTemplate = false;
  DeviceRegistryEntry failed;
  failed.id = QStringLiteral("f9");
  failed.port = 9;
  failed.role = DeviceRole::decoder;
  failed.status = ProvisioningStatus::failed;
  job.registry << failed;
  auto c = storingController(job);
  ASSERT_TRUE(c->usesAdHocManualProvisioning());
  const auto hasF9 = [&c] {
    return std::any_of(c->job.registry.begin(), c->job.registry.end(),
                       [](const DeviceRegistryEntry& e) { return e.id == QStringLiteral("f9"); });
  };
  // Between the installer's connect and the end of the write the lane holds
  // the registry: an edit the page makes then is refused at once.
  int refused = 0;
  bool removedMidWrite = false;
  QObject::connect(c.get(), &Controller::changed, c.get(), [&] {
    if (!c->running || c->awaitingManualConnect || !c->isRegistryMutationBlocked()) return;
    QCoro::Task<void> all = c->removeAllFailedRegistryEntries();
    QCoro::Task<void> one = c->removeRegistryEntry(QStringLiteral("f9"));
    ++refused;
    removedMidWrite = removedMidWrite || !hasF9();
  });
  auto provision = c->_runAdHocDeviceProvision(true, DeviceRole::encoder);
  ASSERT_TRUE(waitUntil([&] { return c->awaitingManualConnect; }));
  EXPECT_FALSE(c->isRegistryMutationBlocked());  // the gate writes nothing
  c->confirmManualPhysicalConnect();
  run(std::move(provision));
  EXPECT_GT(refused, 0);
  EXPECT_FALSE(removedMidWrite);
  ASSERT_EQ(c->job.registry.size(), 2);
  EXPECT_FALSE(c->isRegistryMutationBlocked());
  run(c->removeRegistryEntry(QStringLiteral("f9")));
  EXPECT_FALSE(hasF9());
}

// ---- whole jobs ----

TEST_F(WizardIntegration, APreviewSwitchJobGoesFromSetupToTheDeviceList) {
  Controller c(storingOptions());
  run(c.initialize());
  ASSERT_TRUE(c.initialized);
  ASSERT_FALSE(c.resumePending);

  // Job setup, as the installer fills it in.
  c.setEndpointProductLine(EndpointProductLine::kx861);
  c.setSwitchModel(SwitchModel::kx266);
  c.setSwitchIp(switchIp());
  c.setPortIsolationMode(PortIsolationMode::switchAutomated);
  c.setIpPools(IpPoolConfig{encoderAddress(), runIp(29), decoderAddress(), runIp(39)});
  c.setDryRun(true);
  ASSERT_TRUE(c.validateStep(0));
  c.goToStep(Controller::nextWizardStep(c.job, c.currentStep));
  ASSERT_EQ(c.currentStep, 1);

  // Ports: two working ports.
  c.setProvisionPorts({1, 2});
  ASSERT_TRUE(c.validateStep(1));
  c.goToStep(Controller::nextWizardStep(c.job, c.currentStep));
  // The plan step, when this job has one.
  if (c.currentStep == 2) {
    c.setPortPlanRole(1, PortPlanRole::encoder);
    c.setPortPlanRole(2, PortPlanRole::decoder);
    ASSERT_TRUE(c.validateStep(2)) << c.poolCapacityIssues().join(QStringLiteral("; ")).toStdString();
    c.goToStep(Controller::nextWizardStep(c.job, c.currentStep));
  }
  ASSERT_EQ(c.currentStep, 3);

  // The run, carried through its gates by the preview countdown.
  EXPECT_FALSE(c.validateStep(3));
  run(c.startProvisioning());
  ASSERT_EQ(c.job.registry.size(), 2);
  for (const DeviceRegistryEntry& e : c.job.registry) EXPECT_EQ(e.status, ProvisioningStatus::provisioned);
  EXPECT_EQ(c.job.phase, JobPhase::ready);
  ASSERT_TRUE(c.canContinueFromCurrentStep());
  run(c.preparePreviewAdvanceTowardVerify());
  ASSERT_TRUE(c.validateStep(3));
  run(c.prepareLeaveRunStep());
  c.goToStep(Controller::nextWizardStep(c.job, c.currentStep));
  ASSERT_EQ(c.currentStep, 4);

  // Verification, the results confirmation and the commit.
  run(c.runVerification());
  ASSERT_TRUE(c.validateStep(4));
  ASSERT_TRUE(c.shouldConfirmProvisionResults());
  run(c.acknowledgeProvisionResults());
  EXPECT_FALSE(c.shouldConfirmProvisionResults());
  c.goToStep(Controller::nextWizardStep(c.job, c.currentStep));
  ASSERT_EQ(c.currentStep, 5);
  ASSERT_TRUE(Controller::isWizardLastStep(c.job, c.currentStep));
  EXPECT_TRUE(run(c.saveToBoot()));
  EXPECT_FALSE(c.saveToBootError);
  EXPECT_TRUE(c.job.savedToBoot);
  EXPECT_TRUE(c.validateStep(5));
  EXPECT_TRUE(storedJob()->savedToBoot);
  EXPECT_EQ(m_switch.unit(0).sets.size(), 0);  // a preview changes nothing on the switch
  EXPECT_EQ(m_switch.unit(0).saves, 0);

  ASSERT_TRUE(c.canExportToDeviceList());
  const QString tag = c.suggestedDeviceListTag();
  const ProvisionDeviceListImportResult added = run(c.addToDeviceList(tag));
  EXPECT_EQ(added.failedCount, 0) << added.messages.join(QStringLiteral("; ")).toStdString();
  EXPECT_GE(added.addedCount, 1);
  const QList<DeviceItem> devices = DeviceData::allDevices();
  ASSERT_EQ(devices.size(), added.addedCount);
  QStringList tags;
  for (const DeviceItem& d : devices) tags << d.tag;
  EXPECT_EQ(tags, added.addedTags);
  EXPECT_TRUE(tags.contains(tag));
}

TEST_F(WizardIntegration, ALiveManualCablingJobProvisionsEachUnitOnTheInstallersConnect) {
  ProvisionJob job = liveJob();
  job.portIsolationMode = PortIsolationMode::manualPhysical;
  job.usePortPlanTemplate = true;
  job.criticalPorts = QList<int>{};
  auto c = storingController(job);
  ASSERT_TRUE(c->usesManualCabling());
  auto task = c->startProvisioning();
  for (int port = 1; port <= 2; ++port) {
    SCOPED_TRACE(port);
    ASSERT_TRUE(waitUntil([&] { return (c->awaitingManualConnect && c->manualConnectPort == port) || !c->running; }));
    ASSERT_TRUE(c->awaitingManualConnect);
    EXPECT_EQ(c->manualConnectRole, port == 1 ? DeviceRole::encoder : DeviceRole::decoder);
    // Nothing is asked of the unit before the installer says it is cabled.
    EXPECT_FALSE(rowOf(*c, port) && rowOf(*c, port)->status == ProvisioningStatus::provisioned);
    c->confirmManualPhysicalConnect();
  }
  run(std::move(task));
  EXPECT_FALSE(c->running);
  ASSERT_EQ(c->job.registry.size(), 2);
  for (const DeviceRegistryEntry& e : c->job.registry)
    EXPECT_EQ(e.status, ProvisioningStatus::provisioned) << e.port << " " << e.lastError.value_or(QString()).toStdString();
  EXPECT_EQ(m_units.unitAt(encoderAddress()), 0);
  EXPECT_EQ(m_units.unitAt(decoderAddress()), 1);

  run(c->runVerification());
  EXPECT_TRUE(c->job.verificationPassed);
  EXPECT_TRUE(Controller::isWizardLastStep(c->job, 4));
  // The installer cabled by hand: the switch was never told to change a port.
  EXPECT_TRUE(m_switch.unit(0).sets.isEmpty());
  EXPECT_TRUE(workingPortsOpen());
}

TEST_F(WizardIntegration, ALiveSwitchJobFoundByPollingIsVerifiedCommittedAndLeavesItsPortsOpen) {
  m_units.placeUnit(0, parking());  // the encoder is plugged in once the run watches
  auto c = storingController(liveJob());
  c->currentStep = 3;
  auto task = c->startProvisioning();
  ASSERT_TRUE(waitUntil([&] { return c->awaitingFactoryDetect && c->gatePort == 1; }));
  EXPECT_EQ(m_switch.port(0, 2).pvid, 3802);  // the other working port is parked
  m_units.placeUnit(0, encoderFactory());
  run(std::move(task));
  ASSERT_EQ(c->job.registry.size(), 2);
  EXPECT_TRUE(workingPortsOpen());
  ASSERT_TRUE(c->validateStep(3));
  run(c->prepareLeaveRunStep());
  c->goToStep(Controller::nextWizardStep(c->job, c->currentStep));
  ASSERT_EQ(c->currentStep, 4);

  run(c->runVerification());
  ASSERT_TRUE(c->job.verificationPassed) << c->job.logLines.join(QStringLiteral("\n")).toStdString();
  run(c->acknowledgeProvisionResults());
  c->goToStep(Controller::nextWizardStep(c->job, c->currentStep));
  ASSERT_EQ(c->currentStep, 5);
  const int savesBefore = m_switch.unit(0).saves;
  EXPECT_TRUE(run(c->saveToBoot()));
  EXPECT_FALSE(c->saveToBootError);
  EXPECT_EQ(m_switch.unit(0).saves, savesBefore + 1);
  EXPECT_TRUE(storedJob()->savedToBoot);
  EXPECT_TRUE(workingPortsOpen());
  EXPECT_FALSE(c->_workingPortsIsolated);
  EXPECT_FALSE(ProvisionRunLock::holder());
}

}  // namespace
}  // namespace integration_test
}  // namespace brelo::avbp
