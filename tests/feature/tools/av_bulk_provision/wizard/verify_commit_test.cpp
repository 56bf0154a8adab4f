// Verification of the provisioned units, the save to boot, the results
// confirmation, retry and removal of registry rows and the device-list
// export, against a fabric switch and KX-709/834 units on loopback.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "data/device_data.h"
#include "fakes/fabric_switch_fake.h"
#include "fakes/iptv_unit_fake.h"
#include "feature/tools/av_bulk_provision/orchestrator/provisioning_orchestrator.h"
#include "feature/tools/av_bulk_provision/wizard/verification_guide.h"
#include "verify_commit_fixture.h"
#include "wizard_clock.h"

namespace brelo::avbp {
namespace verify_commit_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::FabricSwitchFake;
using brelo::test::IptvUnitFake;
using brelo::test::run;
using test::errorOf;
using test::ledgerEntry;
using test::registryEntry;

const QString kSwitch = QStringLiteral("127.0.227.1");
const QString kEncoder = QStringLiteral("127.0.227.11");
const QString kDecoder = QStringLiteral("127.0.227.12");

class VerifyCommitTest : public test::WizardStoreTest {
 protected:
  void SetUp() override {
    WizardStoreTest::SetUp();
    ASSERT_TRUE(m_switch.listen());
    ASSERT_TRUE(m_units.listen());
    m_units.unit(0).groupId = 1;
    m_options = m_clock.apply();
    m_options.orchestrator = test::loopbackOrchestrator(m_waits);
    m_options.exportOptions.delay = m_waits.delay();
    m_c = std::make_unique<AvBulkProvisionController>(m_options);
    m_c->job = test::liveSwitchJob(kSwitch);
    m_c->job.registry = {registryEntry(QStringLiteral("e1"), DeviceRole::encoder, 1, kEncoder, ProvisioningStatus::provisioned),
                         registryEntry(QStringLiteral("d2"), DeviceRole::decoder, 2, kDecoder, ProvisioningStatus::provisioned)};
    m_c->initialized = true;
  }

  AvBulkProvisionController& c() { return *m_c; }

  FabricSwitchFake m_switch{kSwitch, 1};
  IptvUnitFake m_units{{kEncoder, kDecoder}};
  test::RecordedWaits m_waits;
  test::WizardClock m_clock;
  AvBulkProvisionControllerOptions m_options;
  std::unique_ptr<AvBulkProvisionController> m_c;
};

TEST_F(VerifyCommitTest, VerificationMarksTheUnitsRunsVisiblyAndStoresTheJob) {
  c().job.resultsAcknowledged = true;
  QList<bool> runningAtNotify;
  QObject::connect(m_c.get(), &AvBulkProvisionController::changed, [&] { runningAtNotify << c().running; });

  run(c().runVerification());

  EXPECT_EQ(c().job.registry[0].status, ProvisioningStatus::verified);
  EXPECT_EQ(c().job.registry[1].status, ProvisioningStatus::verified);
  EXPECT_TRUE(c().job.verificationPassed);
  EXPECT_FALSE(c().job.resultsAcknowledged);  // a new pass asks for a new confirmation
  EXPECT_EQ(c().job.phase, JobPhase::ready);
  EXPECT_FALSE(c().running);
  ASSERT_GE(runningAtNotify.size(), 2);
  EXPECT_TRUE(runningAtNotify.first());
  EXPECT_FALSE(runningAtNotify.last());
  const std::optional<ProvisionJob> stored = storedJob();
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->verificationPassed);
  EXPECT_EQ(stored->registry[1].status, ProvisioningStatus::verified);
  EXPECT_TRUE(c().shouldConfirmProvisionResults());
}

TEST_F(VerifyCommitTest, AUnitThatFailsItsCheckFailsThePassAndBlocksTheSave) {
  c().job.registry[1].assignedMac = QStringLiteral("aa:bb:cc:00:11:99");
  run(c().runVerification());
  EXPECT_EQ(c().job.registry[0].status, ProvisioningStatus::verified);
  EXPECT_EQ(c().job.registry[1].status, ProvisioningStatus::failed);
  EXPECT_EQ(c().job.registry[1].lastError, QStringLiteral("Verification failed"));
  EXPECT_FALSE(c().job.verificationPassed);
  EXPECT_FALSE(c().shouldConfirmProvisionResults());

  EXPECT_FALSE(run(c().saveToBoot()));
  EXPECT_EQ(m_switch.unit(0).saves, 0);
  EXPECT_TRUE(c().job.logLines.last().endsWith(ProvisioningOrchestrator::kSaveBlocked));
  EXPECT_FALSE(c().saveToBootError);  // a refusal is no failure
}

TEST_F(VerifyCommitTest, AnErrorDuringVerificationEndsTheRunStateAndIsPassedOn) {
  struct Throwing : AvEndpointProvisionerComingSoon {
    Throwing() : AvEndpointProvisionerComingSoon(QStringLiteral("x")) {}
    void adoptDetected(const EndpointDetection&) override {}
    QCoro::Task<EndpointVerification> verify(EndpointExpectation) override {
      throw ProvisionStateError(QStringLiteral("telnet gone"));
      co_return EndpointVerification::passed();
    }
  };
  m_options.orchestrator.endpointProvisionerFactory = {
      [](EndpointModel, DeviceRole) -> std::unique_ptr<AvEndpointProvisioner> { return std::make_unique<Throwing>(); }};
  AvBulkProvisionController throwing(m_options);
  throwing.job = c().job;
  throwing.initialized = true;
  QSignalSpy spy(&throwing, &AvBulkProvisionController::changed);
  EXPECT_EQ(run(errorOf(throwing.runVerification())), QStringLiteral("telnet gone"));
  EXPECT_FALSE(throwing.running);
  EXPECT_EQ(spy.count(), 2);  // started, and ended
}

TEST_F(VerifyCommitTest, VerificationWaitsForStartUpAndTheResumeDecisionAndRunsOnceAtATime) {
  struct Case {
    const char* name;
    bool initialized;
    bool resumePending;
    bool running;
  } const cases[] = {
      {"before start-up", false, false, false},
      {"resume decision open", true, true, false},
      {"already running", true, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AvBulkProvisionController ctl(m_options);
    ctl.job = c().job;
    ctl.initialized = k.initialized;
    ctl.resumePending = k.resumePending;
    ctl.running = k.running;
    QSignalSpy spy(&ctl, &AvBulkProvisionController::changed);
    run(ctl.runVerification());
    EXPECT_FALSE(ctl._orchestrator);
    EXPECT_EQ(ctl.job.registry, c().job.registry);
    EXPECT_EQ(ctl.running, k.running);
    EXPECT_EQ(spy.count(), 0);
  }
  EXPECT_TRUE(m_units.unit(0).telnetLines.isEmpty());
}

TEST_F(VerifyCommitTest, ALiveSaveToBootSavesTheSwitchAndAFailedOneIsReportedNotRaised) {
  c().job.verificationPassed = true;
  c().job.phase = JobPhase::ready;

  // The switch refuses every request of this login: the save fails.
  m_switch.unit(0).basicAuth = std::pair(QStringLiteral("admin"), QStringLiteral("other"));
  QSignalSpy spy(m_c.get(), &AvBulkProvisionController::changed);
  EXPECT_FALSE(run(c().saveToBoot()));
  EXPECT_EQ(m_switch.unit(0).saves, 0);
  EXPECT_FALSE(c().job.savedToBoot);
  EXPECT_EQ(c().job.phase, JobPhase::ready);
  ASSERT_TRUE(c().saveToBootError);
  EXPECT_TRUE(c().saveToBootError->startsWith(QStringLiteral("Save to boot failed: ")));
  EXPECT_TRUE(c().saveToBootError->contains(kSwitch)) << c().saveToBootError->toStdString();
  EXPECT_TRUE(c().job.logLines.last().endsWith(*c().saveToBootError));
  EXPECT_EQ(spy.count(), 1);
  // The job is stored with the reason.
  ASSERT_TRUE(storedJob());
  EXPECT_TRUE(storedJob()->logLines.last().endsWith(*c().saveToBootError));

  // The installer fixes the switch and saves again.
  m_switch.unit(0).basicAuth.reset();
  EXPECT_TRUE(run(c().saveToBoot()));
  EXPECT_EQ(m_switch.unit(0).saves, 1);
  EXPECT_FALSE(c().saveToBootError);
  EXPECT_TRUE(c().job.savedToBoot);
  EXPECT_EQ(c().job.phase, JobPhase::complete);
  EXPECT_TRUE(storedJob()->savedToBoot);
  EXPECT_FALSE(c().shouldConfirmProvisionResults());
}

TEST_F(VerifyCommitTest, ADeferredSaveLeavesTheSwitchAloneAndIsStored) {
  c().job.verificationPassed = true;
  QSignalSpy spy(m_c.get(), &AvBulkProvisionController::changed);
  EXPECT_TRUE(run(c().saveToBoot(true)));
  EXPECT_EQ(m_switch.server(0).requestCount(), 0);
  EXPECT_FALSE(c().job.savedToBoot);
  EXPECT_FALSE(c()._orchestrator);
  EXPECT_TRUE(c().job.logLines.last().endsWith(QStringLiteral("Operator deferred save-to-boot.")));
  EXPECT_EQ(storedJob()->logLines, c().job.logLines);
  EXPECT_EQ(spy.count(), 1);
}

// A preview walks verify and commit on simulated units and switch; a manual
// preview has no commit step and ends by forgetting the job.
TEST_F(VerifyCommitTest, APreviewIsVerifiedAndFinishedWithoutTouchingTheNetwork) {
  for (const PortIsolationMode mode : {PortIsolationMode::switchAutomated, PortIsolationMode::manualPhysical}) {
    const bool automated = mode == PortIsolationMode::switchAutomated;
    SCOPED_TRACE(automated ? "switch-automated" : "manual cabling");
    AvBulkProvisionController ctl(m_options);
    ctl.initialized = true;
    ctl.job = c().job;
    ctl.job.dryRun = true;
    ctl.job.portIsolationMode = mode;
    run(ctl.runVerification());
    EXPECT_TRUE(ctl.job.verificationPassed);
    EXPECT_EQ(ctl.job.phase, automated ? JobPhase::ready : JobPhase::complete);
    EXPECT_TRUE(ctl.shouldConfirmProvisionResults());
    if (automated) {
      EXPECT_TRUE(run(ctl.saveToBoot()));
      EXPECT_TRUE(ctl.job.savedToBoot);
      EXPECT_EQ(ctl.job.phase, JobPhase::complete);
      EXPECT_TRUE(storedJob()->savedToBoot);
    } else {
      run(ctl.finishVerifiedJobWithoutCommit());
      EXPECT_TRUE(ctl.job.registry.isEmpty());
      EXPECT_FALSE(storedText());
    }
  }
  EXPECT_EQ(m_switch.server(0).requestCount(), 0);
  EXPECT_TRUE(m_units.unit(0).telnetLines.isEmpty());
  EXPECT_TRUE(m_units.unit(1).telnetLines.isEmpty());
}

TEST_F(VerifyCommitTest, ResultsSummaryCountsEachRoleAndFailuresOnlyWhenThereAreAny) {
  using S = ProvisioningStatus;
  using R = DeviceRole;
  struct Case {
    QList<std::pair<R, S>> rows;
    QString summary;
  } const cases[] = {
      {{}, QString::fromUtf8("0 encoders · 0 decoders · 0 verified")},
      {{{R::encoder, S::provisioned}, {R::decoder, S::verified}, {R::decoder, S::verified}},
       QString::fromUtf8("1 encoder · 2 decoders · 2 verified")},
      {{{R::encoder, S::provisioned}, {R::decoder, S::verified}, {R::decoder, S::verified}, {R::encoder, S::failed}},
       QString::fromUtf8("1 encoder · 2 decoders · 2 verified · 1 failed")},
      // Rows that never got an address count nowhere.
      {{{R::decoder, S::verified}, {R::encoder, S::skipped}, {R::encoder, S::pending}, {R::encoder, S::provisioning}},
       QString::fromUtf8("0 encoders · 1 decoder · 1 verified")},
  };
  for (const Case& k : cases) {
    c().job.registry.clear();
    for (const auto& [role, status] : k.rows)
      c().job.registry << registryEntry(QStringLiteral("r%1").arg(c().job.registry.size()), role, 1, kEncoder, status);
    EXPECT_EQ(c().provisionResultsSummary(), k.summary);
  }
}

TEST_F(VerifyCommitTest, ResultsAreConfirmedOnlyForAPassNotYetAcknowledgedOrSaved) {
  struct Case {
    bool rows, passed, saved, acknowledged, confirm;
  } const cases[] = {
      {true, true, false, false, true},  {false, true, false, false, false}, {true, false, false, false, false},
      {true, true, true, false, false},  {true, true, false, true, false},
  };
  const QList<DeviceRegistryEntry> rows = c().job.registry;
  for (const Case& k : cases) {
    c().job.registry = k.rows ? rows : QList<DeviceRegistryEntry>{};
    c().job.verificationPassed = k.passed;
    c().job.savedToBoot = k.saved;
    c().job.resultsAcknowledged = k.acknowledged;
    EXPECT_EQ(c().shouldConfirmProvisionResults(), k.confirm)
        << k.rows << k.passed << k.saved << k.acknowledged;
  }

  c().job.registry = {registryEntry(QStringLiteral("e1"), DeviceRole::encoder, 1, kEncoder, ProvisioningStatus::verified)};
  c().job.verificationPassed = true;
  c().job.resultsAcknowledged = false;
  c().job.savedToBoot = false;
  QSignalSpy spy(m_c.get(), &AvBulkProvisionController::changed);
  run(c().acknowledgeProvisionResults());
  EXPECT_FALSE(c().shouldConfirmProvisionResults());
  EXPECT_TRUE(storedJob()->resultsAcknowledged);
  EXPECT_EQ(spy.count(), 1);
}

TEST_F(VerifyCommitTest, RegistryEditsAreBlockedOnlyWhileTheRunOrABenchLaneWrites) {
  struct Case {
    const char* name;
    bool running = false;
    bool detectGate = false;
    bool continueGate = false;
    bool manualGate = false;
    bool benchAuto = false;
    BenchAutoPhase phase = BenchAutoPhase::idle;
    bool blocked = false;
  } const cases[] = {
      {"idle", false, false, false, false, false, BenchAutoPhase::idle, false},
      {"run between gates", true, false, false, false, false, BenchAutoPhase::idle, true},
      {"run at the detect gate", true, true, false, false, false, BenchAutoPhase::idle, false},
      {"run at the continue gate", true, false, true, false, false, BenchAutoPhase::idle, false},
      {"run at the manual gate", true, false, false, true, false, BenchAutoPhase::idle, false},
      {"auto bench polling", false, false, false, false, true, BenchAutoPhase::polling, true},
      {"auto bench paused in error", false, false, false, false, true, BenchAutoPhase::error, false},
      {"auto bench in error, run between gates", true, false, false, false, true, BenchAutoPhase::error, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AvBulkProvisionController ctl(m_options);
    ctl.job = c().job;
    ctl.job.registry[1].status = ProvisioningStatus::failed;
    ctl.running = k.running;
    ctl.awaitingFactoryDetect = k.detectGate;
    ctl.awaitingPortContinue = k.continueGate;
    ctl.awaitingManualConnect = k.manualGate;
    ctl.benchAutoRunning = k.benchAuto;
    ctl.benchAutoPhase = k.phase;
    EXPECT_EQ(ctl.isRegistryMutationBlocked(), k.blocked);

    // A blocked edit changes nothing and tells nobody.
    QSignalSpy spy(&ctl, &AvBulkProvisionController::changed);
    run(ctl.removeRegistryEntry(QStringLiteral("e1")));
    run(ctl.removeAllFailedRegistryEntries());
    EXPECT_EQ(ctl.job.registry.size(), k.blocked ? 2 : 0);
    EXPECT_EQ(spy.count(), k.blocked ? 0 : 2);
  }
}

TEST_F(VerifyCommitTest, RemovingARowReclaimsItsAddressOnceAndDropsItsPortsLedgerEntry) {
  ProvisionJob& job = c().job;
  job.registry << registryEntry(QStringLiteral("e1"), DeviceRole::encoder, 3, QStringLiteral("127.0.227.13"),
                                ProvisioningStatus::failed);  // the same id twice
  job.registry << registryEntry(QStringLiteral("x4"), DeviceRole::encoder, 4, QString(), ProvisioningStatus::failed);
  for (int port : {1, 2, 3, 4}) job.portLedger.put(ledgerEntry(port, PortLedgerStatus::provisioned));
  job.reclaimablePoolIps = {kEncoder};
  job.updatedAt = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
  QSignalSpy spy(m_c.get(), &AvBulkProvisionController::changed);

  run(c().removeRegistryEntry(QStringLiteral("e1")));
  QStringList ids;
  for (const auto& row : job.registry) ids << row.id;
  EXPECT_EQ(ids, (QStringList{"d2", "x4"}));
  EXPECT_EQ(job.reclaimablePoolIps, (QStringList{kEncoder, QStringLiteral("127.0.227.13")}));
  EXPECT_FALSE(job.portLedger.find(1));
  EXPECT_FALSE(job.portLedger.find(3));
  EXPECT_TRUE(job.portLedger.find(2));
  EXPECT_GT(job.updatedAt, QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
  EXPECT_EQ(spy.count(), 1);

  // A row without an address gives nothing back to the pool.
  run(c().removeRegistryEntry(QStringLiteral("x4")));
  EXPECT_EQ(job.reclaimablePoolIps.size(), 2);
  EXPECT_FALSE(job.portLedger.find(4));
  EXPECT_EQ(job.registry.size(), 1);
}

TEST_F(VerifyCommitTest, ClearingFailedRowsLogsHowManyAndDoesNothingWithoutAny) {
  ProvisionJob& job = c().job;
  const QDateTime old(QDate(2020, 1, 1), QTime(0, 0));
  job.updatedAt = old;
  job.portLedger.put(ledgerEntry(1, PortLedgerStatus::provisioned));
  job.portLedger.put(ledgerEntry(2, PortLedgerStatus::provisioned));
  QSignalSpy spy(m_c.get(), &AvBulkProvisionController::changed);

  run(c().removeAllFailedRegistryEntries());
  EXPECT_EQ(job.registry.size(), 2);
  EXPECT_TRUE(job.logLines.isEmpty());
  EXPECT_EQ(job.updatedAt, old);
  EXPECT_EQ(spy.count(), 0);

  job.registry[0].status = ProvisioningStatus::failed;
  job.registry[1].status = ProvisioningStatus::failed;
  job.registry << registryEntry(QStringLiteral("v3"), DeviceRole::encoder, 3, QStringLiteral("127.0.227.13"),
                                ProvisioningStatus::verified);
  run(c().removeAllFailedRegistryEntries());
  ASSERT_EQ(job.registry.size(), 1);
  EXPECT_EQ(job.registry[0].id, QStringLiteral("v3"));
  EXPECT_EQ(job.reclaimablePoolIps, (QStringList{kEncoder, kDecoder}));
  EXPECT_TRUE(job.portLedger.isEmpty());
  ASSERT_EQ(job.logLines.size(), 1);
  EXPECT_TRUE(job.logLines[0].endsWith(QStringLiteral("Cleared 2 failed registry entries")));
  EXPECT_EQ(spy.count(), 1);
}

TEST_F(VerifyCommitTest, RetryActsOnlyOnAFailedRow) {
  c().job.registry[1].status = ProvisioningStatus::failed;
  for (const char* id : {"e1", "nope"}) {
    run(c().retryFailedEntry(QString::fromLatin1(id)));
    EXPECT_EQ(c().job.registry.size(), 2) << id;
  }
  // The failed row makes room for the unit provisioned again.
  run(c().retryFailedEntry(QStringLiteral("d2")));
  ASSERT_EQ(c().job.registry.size(), 1);
  EXPECT_EQ(c().job.registry[0].id, QStringLiteral("e1"));
  EXPECT_TRUE(c().job.reclaimablePoolIps.contains(kDecoder));
}

TEST_F(VerifyCommitTest, TheExportNeedsSwitchAutomationAndAVerifiedRowAndAddsTheSwitch) {
  EXPECT_FALSE(c().canExportToDeviceList());  // provisioned, not verified
  c().job.registry[0].status = ProvisioningStatus::verified;
  EXPECT_TRUE(c().canExportToDeviceList());
  c().job.portIsolationMode = PortIsolationMode::manualPhysical;
  EXPECT_FALSE(c().canExportToDeviceList());
  c().job.portIsolationMode = PortIsolationMode::switchAutomated;

  EXPECT_EQ(c().suggestedDeviceListTag(), QStringLiteral("IP755 ") + kSwitch);
  ProvisionDeviceListImportResult added = run(c().addToDeviceList(QStringLiteral("Bench rack")));
  EXPECT_EQ(added.addedCount, 1);
  EXPECT_EQ(added.addedTags, QStringList{"Bench rack"});
  ASSERT_EQ(DeviceData::allDevices().size(), 1);
  EXPECT_EQ(DeviceData::allDevices()[0].tag, QStringLiteral("Bench rack"));

  // The same tag again is refused and stores nothing.
  ProvisionDeviceListImportResult again = run(c().addToDeviceList(QStringLiteral("Bench rack")));
  EXPECT_EQ(again.addedCount, 0);
  EXPECT_EQ(again.failedCount, 1);
  EXPECT_EQ(DeviceData::allDevices().size(), 1);

  // A switch-routed system adds the switch itself, read live.
  c().job.endpointProductLine = EndpointProductLine::kx861;
  ASSERT_FALSE(c().exportsIp755MatrixToDeviceList());
  ProvisionDeviceListImportResult sw = run(c().addToDeviceList(c().suggestedDeviceListTag()));
  EXPECT_EQ(sw.addedTags, QStringList{QStringLiteral("Switch ") + kSwitch});
  EXPECT_EQ(sw.messages, QStringList{QStringLiteral("Switch added with live port/VLAN snapshot from hardware.")});
  EXPECT_EQ(DeviceData::allDevices().size(), 2);
}

TEST_F(VerifyCommitTest, FinishingWithoutACommitForgetsTheProgressAndTheSavedJob) {
  store(c().job);
  c().job.registry[0].status = ProvisioningStatus::verified;
  c().job.portLedger.put(ledgerEntry(1, PortLedgerStatus::verified));
  const qint64 generation = c()._jobGeneration;
  bool shownEmpty = false;  // as the page last saw it
  QObject::connect(m_c.get(), &AvBulkProvisionController::changed, [&] { shownEmpty = c().job.registry.isEmpty(); });
  run(c().finishVerifiedJobWithoutCommit());
  EXPECT_TRUE(c().job.registry.isEmpty());
  EXPECT_TRUE(c().job.portLedger.isEmpty());
  EXPECT_EQ(c().job.reclaimablePoolIps, (QStringList{kEncoder, kDecoder}));
  EXPECT_EQ(c().job.phase, JobPhase::complete);
  EXPECT_TRUE(c().job.resultsAcknowledged);
  EXPECT_EQ(c()._jobGeneration, generation + 1);
  EXPECT_FALSE(storedText());
  EXPECT_TRUE(shownEmpty);
}

TEST_F(VerifyCommitTest, RunTotalCountsRegistryRowsForAdHocBenchWorkElseRunPorts) {
  EXPECT_EQ(c().runTotalCount(), 4);  // ports 1-4; 5 and 6 are critical
  c().job.portIsolationMode = PortIsolationMode::manualPhysical;
  c().job.usePortPlanTemplate = true;
  EXPECT_EQ(c().runTotalCount(), 2);  // the two planned ports
  c().job.usePortPlanTemplate = false;
  c().job.registry << registryEntry(QStringLiteral("b3"), DeviceRole::encoder, 3, kEncoder, ProvisioningStatus::failed);
  EXPECT_EQ(c().runTotalCount(), 3);
}

TEST(VerificationGuide, IntroAndSuccessFollowTheCablingAndTheBenchSubnet) {
  struct Case {
    const char* name;
    EndpointProductLine line;
    PortIsolationMode mode;
    QString encoderStart;
    QString decoderStart;
    QString intro;
  };
  const QString benchKx861 = QStringLiteral("192.168.168.");
  const Case cases[] = {
      {"manual kx861 on the bench subnet", EndpointProductLine::kx861, PortIsolationMode::manualPhysical,
       benchKx861 + "20", benchKx861 + "120", QString::fromUtf8("PC on 192.168.168.0/24 — check each unit at its new IP.")},
      {"manual kx861, decoder pool elsewhere", EndpointProductLine::kx861, PortIsolationMode::manualPhysical,
       benchKx861 + "20", QStringLiteral("192.168.81.10"), QStringLiteral("Pool IPs may be unreachable from this PC.")},
      {"manual kx755 elsewhere", EndpointProductLine::kx755, PortIsolationMode::manualPhysical,
       QStringLiteral("10.0.0.10"), QStringLiteral("10.0.1.10"), QStringLiteral("Pool IPs may be unreachable from this PC.")},
      {"manual kx552tr elsewhere", EndpointProductLine::kx552tr, PortIsolationMode::manualPhysical,
       QStringLiteral("169.254.1.10"), QStringLiteral("169.254.2.10"),
       QString::fromUtf8("Assigned pool IPs may be on another subnet (e.g. 169.254.x) — confirm reachability from this PC.")},
      {"manual kx552tr on its bench subnet", EndpointProductLine::kx552tr, PortIsolationMode::manualPhysical,
       QStringLiteral("192.168.0.10"), QStringLiteral("192.168.0.110"), QStringLiteral("Check each unit at its new IP.")},
      {"switch-automated kx861 elsewhere", EndpointProductLine::kx861, PortIsolationMode::switchAutomated,
       QStringLiteral("10.0.0.10"), QStringLiteral("10.0.1.10"), QStringLiteral("Check each unit at its new IP.")},
      {"manual line without a bench", EndpointProductLine::kx344, PortIsolationMode::manualPhysical,
       QStringLiteral("10.0.0.10"), QStringLiteral("10.0.1.10"), QStringLiteral("Check each unit at its new IP.")},
  };
  for (const Case& k : cases) {
    ProvisionJob::Init init;
    init.id = QStringLiteral("1");
    init.endpointProductLine = k.line;
    init.portIsolationMode = k.mode;
    ProvisionJob job(init);
    job.portIsolationMode = k.mode;
    job.ipPools = job.ipPools.copyWith(k.encoderStart, std::nullopt, k.decoderStart, std::nullopt);
    EXPECT_EQ(VerificationGuide::intro(job), k.intro) << k.name;
    EXPECT_EQ(VerificationGuide::successMessage(job),
              k.mode == PortIsolationMode::switchAutomated ? QString::fromUtf8("All verified — save on the next step.")
                                                           : QStringLiteral("All verified."))
        << k.name;
  }
}

}  // namespace
}  // namespace verify_commit_test
}  // namespace brelo::avbp
