// Start-up from the saved job, the resume decision and its helpers, starting
// a new job, and the shutdown that gives the switch its working ports back,
// against a fabric switch on loopback.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>

#include "fakes/fabric_switch_fake.h"
#include "feature/tools/av_bulk_provision/orchestrator/provisioning_orchestrator.h"
#include "verify_commit_fixture.h"
#include "wizard_clock.h"

namespace brelo::avbp {
namespace lifecycle_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::FabricSwitchFake;
using brelo::test::run;
using test::ledgerEntry;
using test::registryEntry;
using C = AvBulkProvisionController;
using S = ProvisioningStatus;

const QString kSwitch = QStringLiteral("127.0.228.1");

DeviceRegistryEntry row(int port, ProvisioningStatus status) {
  return registryEntry(QStringLiteral("r%1").arg(port), DeviceRole::encoder, port,
                       QStringLiteral("127.0.228.%1").arg(20 + port), status);
}

// A live manual-cabling job with nothing planned and no switch address.
ProvisionJob manualJob() {
  ProvisionJob::Init init;
  init.id = QStringLiteral("1700000000228");
  init.ipPools = test::loopbackPools();
  init.endpointProductLine = EndpointProductLine::kx755;
  init.portCount = 6;
  init.portIsolationMode = PortIsolationMode::manualPhysical;
  init.portPlan = port_plan::defaultPortPlan(6);
  ProvisionJob job(init);
  job.dryRun = false;
  return job;
}

// The switch-automated job with every port but the critical ones cleared of
// roles, so only the working ports make it a run.
ProvisionJob automatedJob() {
  ProvisionJob job = test::liveSwitchJob(kSwitch);
  for (PortPlanEntry& e : job.portPlan) e.role = PortPlanRole::skip;
  return job;
}

TEST(WizardResume, OnlyALiveJobWithSomethingDoneOrPlannedIsOffered) {
  struct Case {
    const char* name;
    std::function<void(ProvisionJob&)> edit;
    bool resumable;
  };
  const Case cases[] = {
      {"nothing planned, no switch", [](ProvisionJob&) {}, false},
      {"a preview, even with rows", [](ProvisionJob& j) { j.dryRun = true; j.registry << row(1, S::verified); }, false},
      {"saved to boot", [](ProvisionJob& j) { j.savedToBoot = true; }, true},
      {"a registry row without a switch", [](ProvisionJob& j) { j.registry << row(1, S::skipped); }, true},
      {"a plan but a blank switch address",
       [](ProvisionJob& j) {
         j.switchIp = QStringLiteral("  ");
         j.portPlan[0].role = PortPlanRole::encoder;
       },
       false},
      {"a switch and a planned port",
       [](ProvisionJob& j) {
         j.switchIp = kSwitch;
         j.portPlan[2].role = PortPlanRole::decoder;
       },
       true},
      {"a switch but only skipped ports", [](ProvisionJob& j) { j.switchIp = kSwitch; }, false},
      {"switch-automated working ports",
       [](ProvisionJob& j) {
         j = automatedJob();
       },
       true},
      {"switch-automated, every port critical",
       [](ProvisionJob& j) {
         j = automatedJob();
         j.criticalPorts = {1, 2, 3, 4, 5, 6};
       },
       false},
  };
  for (const Case& k : cases) {
    ProvisionJob job = manualJob();
    k.edit(job);
    EXPECT_EQ(C::isResumableJob(job), k.resumable) << k.name;
  }
}

TEST(WizardResume, TheSuggestedStepFollowsHowFarTheJobGot) {
  const auto ledgerDone = [](ProvisionJob& j, QList<int> ports) {
    for (int p : ports) j.portLedger.put(ledgerEntry(p, PortLedgerStatus::provisioned));
  };
  struct Case {
    const char* name;
    bool automated;
    std::function<void(ProvisionJob&)> edit;
    int step;
  };
  const Case cases[] = {
      {"saved to boot, switch", true, [](ProvisionJob& j) { j.savedToBoot = true; }, 5},
      {"saved to boot, manual", false, [](ProvisionJob& j) { j.savedToBoot = true; }, 4},
      {"passed, nothing failed", true, [](ProvisionJob& j) {
         j.verificationPassed = true;
         j.registry << row(1, S::provisioned);
       }, 5},
      {"passed but a row failed since", true, [](ProvisionJob& j) {
         j.verificationPassed = true;
         j.registry << row(1, S::verified) << row(2, S::failed);
       }, 4},
      {"every active row verified", false, [](ProvisionJob& j) { j.registry << row(1, S::verified) << row(2, S::skipped); }, 4},
      {"a row still pending", true, [](ProvisionJob& j) { j.registry << row(1, S::verified) << row(2, S::pending); }, 3},
      {"a row left provisioning", true, [](ProvisionJob& j) { j.registry << row(1, S::failed) << row(2, S::provisioning); }, 3},
      {"a failed row", true, [](ProvisionJob& j) { j.registry << row(1, S::provisioned) << row(2, S::failed); }, 4},
      {"manual, provisioned", false, [](ProvisionJob& j) { j.registry << row(1, S::provisioned); }, 4},
      {"switch, a working port not done", true, [&](ProvisionJob& j) {
         j.registry << row(1, S::provisioned);
         ledgerDone(j, {1, 2, 3});
       }, 3},
      {"switch, every working port done", true, [&](ProvisionJob& j) {
         j.registry << row(1, S::provisioned);
         ledgerDone(j, {1, 2, 3, 4});
       }, 4},
      {"only skipped rows, working ports left", true, [](ProvisionJob& j) { j.registry << row(1, S::skipped); }, 3},
      {"only skipped rows, no working port", true, [](ProvisionJob& j) {
         j.registry << row(1, S::skipped);
         j.criticalPorts = {1, 2, 3, 4, 5, 6};
       }, 2},
      {"only skipped rows, manual without template", false, [](ProvisionJob& j) { j.registry << row(1, S::skipped); }, 3},
      {"only skipped rows, manual with template", false, [](ProvisionJob& j) {
         j.registry << row(1, S::skipped);
         j.usePortPlanTemplate = true;
       }, 2},
      {"nothing yet, working ports", true, [](ProvisionJob&) {}, 3},
      {"nothing yet, manual, nothing planned", false, [](ProvisionJob&) {}, 0},
      {"nothing yet, every port critical", true, [](ProvisionJob& j) { j.criticalPorts = {1, 2, 3, 4, 5, 6}; }, 1},
      {"nothing yet, manual plan with template", false, [](ProvisionJob& j) {
         j.portPlan[0].role = PortPlanRole::encoder;
         j.usePortPlanTemplate = true;
       }, 2},
      {"nothing yet, manual plan without template", false, [](ProvisionJob& j) { j.portPlan[0].role = PortPlanRole::encoder; }, 3},
  };
  for (const Case& k : cases) {
    ProvisionJob job = k.automated ? automatedJob() : manualJob();
    k.edit(job);
    EXPECT_EQ(C::suggestedStepForJob(job), k.step) << k.name;
  }
}

TEST(WizardResume, TheSummaryNamesWhatTheSavedJobHolds) {
  ProvisionJob progressed = automatedJob();
  progressed.portCount = 10;
  progressed.criticalPorts = {9, 10};
  progressed.portPlan = port_plan::defaultPortPlan(10);
  for (int p : {1, 2, 3}) progressed.portLedger.put(ledgerEntry(p, PortLedgerStatus::provisioned));
  progressed.portLedger.put(ledgerEntry(9, PortLedgerStatus::provisioned));  // critical: not a run port
  for (int p = 1; p <= 5; ++p) progressed.registry << row(p, S::provisioned);
  progressed.fastMode = false;

  ProvisionJob planned = automatedJob();
  ProvisionJob preview = manualJob();
  preview.dryRun = true;
  const ProvisionJob bare = manualJob();

  EXPECT_EQ(C::resumeSummary(progressed), QString::fromUtf8("Switch 127.0.228.1 · 3/8 ports done · 5 devices · Strict mode"));
  EXPECT_EQ(C::resumeSummary(planned), QString::fromUtf8("Switch 127.0.228.1 · 4 ports planned"));
  EXPECT_EQ(C::resumeSummary(preview), QStringLiteral("Preview mode"));
  EXPECT_EQ(C::resumeSummary(bare), QStringLiteral("Saved configuration"));
}

class LifecycleTest : public test::WizardStoreTest {
 protected:
  void SetUp() override {
    WizardStoreTest::SetUp();
    ASSERT_TRUE(m_switch.listen());
    m_options.orchestrator = test::loopbackOrchestrator(m_waits);
  }

  FabricSwitchFake m_switch{kSwitch, 1};
  test::RecordedWaits m_waits;
  AvBulkProvisionControllerOptions m_options;
};

TEST_F(LifecycleTest, StartUpWithoutAReadableJobKeepsTheFreshOne) {
  const char* const stored[] = {nullptr, "", "{not json", "[1,2]", R"({"endpointProductLine":"kx755"})",
                                R"({"id":"1","portCount":"24"})"};
  for (const char* text : stored) {
    if (text) AppData::setNow(key(), QString::fromLatin1(text));
    else AppData::removeNow(key());
    C c(m_options);
    const QString freshId = c.job.id;
    bool shownInitialized = false;  // as the page last saw it
    QObject::connect(&c, &C::changed, [&] { shownInitialized = c.initialized; });
    run(c.initialize());
    EXPECT_TRUE(c.initialized) << (text ? text : "none");
    EXPECT_TRUE(shownInitialized);
    EXPECT_FALSE(c.resumePending);
    EXPECT_EQ(c.currentStep, 0);
    EXPECT_EQ(c.job.id, freshId);
  }
}

TEST_F(LifecycleTest, StartUpOffersOnlyALiveJobWorthResuming) {
  ProvisionJob idle = manualJob();  // nothing planned, no switch address
  ProvisionJob preview = automatedJob();
  preview.dryRun = true;
  preview.registry << row(1, S::provisioned);
  ProvisionJob live = automatedJob();
  live.registry << row(1, S::verified) << row(2, S::provisioning);
  live.portLedger.put(ledgerEntry(1, PortLedgerStatus::verified));
  struct Case {
    const char* name;
    const ProvisionJob* job;
    bool offered;
  } const cases[] = {{"nothing to resume", &idle, false}, {"a preview", &preview, false}, {"a live run", &live, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Stored with a leading blank, which a save writes without.
    AppData::setNow(key(), QStringLiteral(" ") + JobRegistry::encodeForStorage(*k.job));
    C c(m_options);
    run(c.initialize());
    EXPECT_TRUE(c.initialized);
    EXPECT_EQ(c.job.id, k.job->id);
    EXPECT_EQ(c.resumePending, k.offered);
    EXPECT_EQ(c.currentStep, 0);
    // A preview is stored again at once, reduced to its setup; the others
    // are left as they were.
    EXPECT_EQ(storedText()->startsWith(QLatin1Char(' ')), !k.job->dryRun);
    EXPECT_EQ(storedJob()->dryRun, k.job->dryRun);
  }
}

TEST_F(LifecycleTest, AResumedJobComesBackAtItsSuggestedStep) {
  ProvisionJob live = automatedJob();
  live.registry << row(1, S::verified) << row(2, S::provisioning);  // a run died on port 2
  live.portLedger.put(ledgerEntry(1, PortLedgerStatus::verified));
  store(live);
  C c(m_options);
  run(c.initialize());
  ASSERT_TRUE(c.resumePending);
  QSignalSpy spy(&c, &C::changed);
  c.confirmResume();
  EXPECT_FALSE(c.resumePending);
  // Whatever start-up made of the interrupted row decides the step.
  EXPECT_EQ(c.currentStep, C::suggestedStepForJob(c.job));
  EXPECT_GE(c.currentStep, 3);
  EXPECT_EQ(c.job.registry.size(), 2);
  EXPECT_GE(spy.count(), 1);

  // Declining instead starts afresh.
  C declined(m_options);
  store(live);
  run(declined.initialize());
  ASSERT_TRUE(declined.resumePending);
  run(declined.declineResumeAndStartNew());
  EXPECT_FALSE(declined.resumePending);
  EXPECT_TRUE(declined.job.registry.isEmpty());
  EXPECT_FALSE(storedText());
}

TEST_F(LifecycleTest, ANewJobForgetsTheOldOneAndASaveStillQueuedDoesNotBringItBack) {
  C c(m_options);
  c.initialized = true;
  c.job = automatedJob();
  c.job.registry << row(1, S::failed);
  c.currentStep = 4;
  c.switchLostMessage = QStringLiteral("Switch lost");
  c.saveToBootError = QStringLiteral("Save to boot failed: x");
  c.runDoneCount = 1;
  c.poolSweepResult = IpPoolSweepResult{};
  c.poolSweepError = QStringLiteral("x");
  c.benchAutoPhase = BenchAutoPhase::error;
  c.benchAutoError = QStringLiteral("x");
  c._benchDeviceIndexSeq = 7;
  store(c.job);
  const qint64 generation = c._jobGeneration;

  // Refused while a run is in progress.
  c.running = true;
  run(c.startNewJob());
  EXPECT_EQ(c.job.registry.size(), 1);
  EXPECT_TRUE(storedText());
  c.running = false;

  QCoro::Task<void> stale = JobRegistry::saveJob(c.job);
  bool shownFresh = false;  // as the page last saw it
  QObject::connect(&c, &C::changed, [&] { shownFresh = c.job.registry.isEmpty() && c.currentStep == 0; });
  run(c.startNewJob());
  run(std::move(stale));
  EXPECT_FALSE(storedText());
  EXPECT_TRUE(c.job.registry.isEmpty());
  EXPECT_TRUE(c.job.switchIp.isEmpty());
  EXPECT_EQ(c.currentStep, 0);
  EXPECT_EQ(c._jobGeneration, generation + 1);
  EXPECT_FALSE(c.switchLostMessage || c.saveToBootError || c.poolSweepResult || c.poolSweepError || c.benchAutoError);
  EXPECT_EQ(c.runDoneCount, 0);
  EXPECT_EQ(c.benchAutoPhase, BenchAutoPhase::idle);
  EXPECT_EQ(c._benchDeviceIndexSeq, 0);
  EXPECT_TRUE(shownFresh);
}

// The isolation controls hold a session and ports 1-4 are isolated on the
// switch when the page closes.
TEST_F(LifecycleTest, ClosingRestoresTheWorkingPortsThroughTheIsolationSessionThenDeletesTheController) {
  for (const bool preview : {false, true}) {
    SCOPED_TRACE(preview ? "preview" : "live");
    const QPointer<C> c = heapController(m_options);
    c->job = automatedJob();
    c->job.dryRun = preview;
    auto session = std::make_shared<SwitchSession>(c->job, m_options.orchestrator.switchApiFactory);
    run(session->connect());
    run(session->requireConnected().disablePorts({1, 2, 3, 4}));
    for (int p = 1; p <= 4; ++p) {
      ASSERT_EQ(m_switch.port(0, p).pvid, 3800 + p);
      c->portIsolationStatus[p] = PortIsolationUiStatus::isolated;
    }
    c->_isolationSession = session;
    const qsizetype setsBefore = m_switch.unit(0).sets.size();
    QSignalSpy spy(c.data(), &C::changed);

    c->dispose();
    EXPECT_TRUE(c->_disposed);
    EXPECT_FALSE(c->_isolationSession);
    EXPECT_TRUE(c->portIsolationStatus.empty());
    run(c->waitForShutdownRestore());

    EXPECT_FALSE(session->isConnected());
    if (preview) {
      EXPECT_EQ(m_switch.unit(0).sets.size(), setsBefore);  // only disconnected
    } else {
      for (int p = 1; p <= 4; ++p) EXPECT_EQ(m_switch.port(0, p).pvid, 1 + p) << p;  // the VLANs they had
      for (const QString& set : m_switch.unit(0).sets.mid(setsBefore))
        EXPECT_FALSE(set.contains(QStringLiteral("select=5&")) || set.contains(QStringLiteral("select=6&")))
            << set.toStdString();
    }
    EXPECT_TRUE(waitDeleted(c));
    EXPECT_EQ(spy.count(), 0);
    m_switch.unit(0).sets.clear();
    for (int p = 1; p <= 4; ++p) m_switch.port(0, p).pvid = 1 + p;
  }
}

// A run holds the working ports isolated and waits at its detect gate when
// the page closes: the run winds down, re-enabling the ports, and the close
// waits for it before the controller goes.
TEST_F(LifecycleTest, ClosingMidRunWaitsForTheRunToGiveItsPortsBack) {
  const QPointer<C> c = heapController(m_options);
  c->job = automatedJob();
  c->job.portPlan[0].role = PortPlanRole::encoder;
  PendingAnswer<FactoryDetectGateResult> gate;
  bool atGate = false;
  OrchestratorCallbacks callbacks;
  callbacks.waitForFactoryDetect = [&](PortProvisionStep, int, int) -> QCoro::Task<FactoryDetectGateResult> {
    atGate = true;
    co_return co_await gate.wait();
  };
  auto orchestrator = std::make_shared<ProvisioningOrchestrator>(c->job, m_options.orchestrator);
  c->_orchestrator = orchestrator;
  // As a run does, it holds the orchestrator in its body, so the reference
  // goes when the run ends rather than with the task object.
  QCoro::Task<void> runTask = [](std::shared_ptr<ProvisioningOrchestrator> given, OrchestratorCallbacks cb) -> QCoro::Task<void> {
    const std::shared_ptr<ProvisioningOrchestrator> o = std::move(given);
    const OrchestratorEventSink sink = [](const OrchestratorEvent&) {};
    co_await o->runProvisioning(sink, std::move(cb));
  }(orchestrator, callbacks);
  orchestrator.reset();
  ASSERT_TRUE(brelo::test::waitUntil([&] { return atGate; }));
  for (int p = 2; p <= 4; ++p) ASSERT_EQ(m_switch.port(0, p).pvid, 3800 + p);
  c->running = true;
  c->_workingPortsIsolated = true;
  QSignalSpy spy(c.data(), &C::changed);

  c->dispose();
  EXPECT_TRUE(c->_orchestrator->abortRequested());
  // The gate concern answers open gates on dispose; this run's gate is the
  // test's own.
  gate.answer(FactoryDetectSkipped{});
  QElapsedTimer waited;
  waited.start();
  run(c->waitForShutdownRestore());
  EXPECT_LT(waited.elapsed(), 5000);  // ended with the run, not at the limit
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(m_switch.port(0, p).pvid, 1 + p) << p;
  EXPECT_EQ(storedJob()->phase, JobPhase::aborted);
  EXPECT_TRUE(waitDeleted(c));
  EXPECT_EQ(spy.count(), 0);
  run(std::move(runTask));
}

TEST_F(LifecycleTest, TheApplicationWaitsForTheCloseNoLongerThanTheLimit) {
  test::WizardClock clock;
  // Created with a parent against the rule: closing still keeps it alive.
  auto* page = new QObject;
  const QPointer<C> c(new C(clock.apply(m_options), page));
  // A run still busy with the job: the controller may not go.
  auto busy = std::make_shared<ProvisioningOrchestrator>(c->job, m_options.orchestrator);
  c->_orchestrator = busy;
  c->dispose();
  c->dispose();  // a second close does nothing more
  delete page;
  ASSERT_TRUE(c);
  run(c->waitForShutdownRestore());
  EXPECT_NE(std::find(clock.waits.begin(), clock.waits.end(), 10000ms), clock.waits.end());
  // Turns of the event loop in which a close that did not wait would have
  // deleted it.
  for (int turn = 0; turn < 20; ++turn) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ASSERT_TRUE(c);
  EXPECT_TRUE(busy->abortRequested());

  busy.reset();
  EXPECT_TRUE(waitDeleted(c));
}

TEST_F(LifecycleTest, AfterTheCloseNoGateIsShownNothingIsNotifiedAndWaitingReturnsAtOnce) {
  test::WizardClock clock;
  const QPointer<C> c = heapController(clock.apply(m_options));
  c->awaitingFactoryDetect = true;
  c->awaitingPortContinue = true;
  c->awaitingManualConnect = true;
  QSignalSpy spy(c.data(), &C::changed);
  c->_notifyNow();
  c->_notifyThrottled();  // inside the window: a delivery is pending
  ASSERT_EQ(spy.count(), 1);
  c->dispose();
  EXPECT_FALSE(c->awaitingFactoryDetect || c->awaitingPortContinue || c->awaitingManualConnect);
  c->_notifyNow();
  // Nothing to restore and no run: the close has ended already.
  run(c->waitForShutdownRestore());
  EXPECT_TRUE(clock.waits.empty());
  EXPECT_TRUE(waitDeleted(c));
  EXPECT_EQ(spy.count(), 1);
}

}  // namespace
}  // namespace lifecycle_test
}  // namespace brelo::avbp
