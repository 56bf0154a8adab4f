// Port review after a switch-automated run (which port is reviewed, the
// reachability probe and the answers that come too late), closing the review
// watch, "Restore all" against the fabric switch fake, and the per-port
// isolation status the isolation controls show.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QSignalSpy>

#include "data/device_data.h"
#include "fakes/fabric_switch_fake.h"
#include "fakes/lanset_unit_fake.h"
#include "feature/tools/av_bulk_provision/bench/bench_job_fixture.h"
#include "services/net/local_ipv4.h"
#include "support/test_support.h"
#include "wizard_clock.h"

namespace brelo::avbp {
namespace review_isolation_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::FabricSwitchFake;
using brelo::test::LansetUnitFake;
using brelo::test::run;
using brelo::test::TempAppDirs;
using brelo::test::waitUntil;
using S = PortIsolationUiStatus;

const QString kSwitch = QStringLiteral("127.0.193.1");
const QString kNoSwitch = QStringLiteral("127.0.193.2");
const QString kUnitAt = QStringLiteral("127.0.193.21");  // a provisioned unit answers here
const QString kDeadAt = QStringLiteral("127.0.193.22");  // nothing answers here

QList<int> range(int from, int to) {
  QList<int> out;
  for (int p = from; p <= to; ++p) out << p;
  return out;
}

// mvTp traffic of the KX-VI794 line stays on loopback, where nothing answers.
void keepMvTpOnLoopback(Vi794Network& n) {
  n.commandGroup = n.presenceGroup = n.factoryAddress = n.broadcastAddress = QStringLiteral("127.0.199.250");
}

PortLedgerEntry ledger(int port, PortLedgerStatus status, std::optional<QString> assignedIp = std::nullopt) {
  PortLedgerEntry e;
  e.port = port;
  e.status = status;
  e.assignedIp = std::move(assignedIp);
  return e;
}

class WizardReviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
    // Lanset reads bind to no interface of the machine.
    LocalIpv4Platform::setInterfaceQuery([](bool) { return QList<PlatformIpv4Interface>{}; });
    ASSERT_TRUE(m_switch.listen());
    // Working ports 1-22 stand isolated on the switch, as a run leaves them.
    for (int p = 1; p <= 22; ++p) m_switch.port(0, p).pvid = 3800 + p;
  }
  void TearDown() override {
    DefaultIdentities::resetForTests();
    LocalIpv4Platform::reset();
    DeviceData::resetForTests();
  }

  // A live switch-automated KX-861 job: 24 ports, 23 and 24 critical.
  std::unique_ptr<AvBulkProvisionController> controller() {
    AvBulkProvisionControllerOptions o;
    o.orchestrator.switchApiFactory = {[this](SwitchModel model, SwitchApiOptions options) {
      ++m_apisMade;
      options.delay = [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; };
      return SwitchApi::forModel(model, std::move(options));
    }};
    o.benchProbe.lansetReadTimeout = 1000ms;
    keepMvTpOnLoopback(o.benchProbe.vi794Network);
    keepMvTpOnLoopback(o.sweep.vi794Network);
    keepMvTpOnLoopback(o.orchestrator.vi794Network);
    auto c = std::make_unique<AvBulkProvisionController>(m_clock.apply(o));
    ProvisionJob::Init init;
    init.id = QStringLiteral("1700000000193");
    init.endpointProductLine = EndpointProductLine::kx861;
    init.switchModel = SwitchModel::kx266;
    init.portCount = 24;
    init.criticalPorts = QList<int>{23, 24};
    init.portIsolationMode = PortIsolationMode::switchAutomated;
    init.portPlan = port_plan::defaultPortPlan(24);
    c->job = ProvisionJob(init);
    c->job.dryRun = false;
    c->job.switchIp = kSwitch;
    c->job.switchUsername = QString();
    return c;
  }
  // Sets sent to the switch for one of these ports.
  int setsFor(const QList<int>& ports) {
    int n = 0;
    for (const QString& q : m_switch.unit(0).sets)
      for (int p : ports)
        if (q.contains(QStringLiteral("target=ports&select=%1&").arg(p))) ++n;
    return n;
  }
  bool anyIsolated(const QList<int>& ports) {
    for (int p : ports)
      if (m_switch.port(0, p).pvid > 3800 && m_switch.port(0, p).pvid <= 3852) return true;
    return false;
  }

  TempAppDirs m_dirs;
  test::WizardClock m_clock;
  FabricSwitchFake m_switch{kSwitch, 1, 28};
  int m_apisMade = 0;
};

// ---- review mode and the review probe ----

TEST_F(WizardReviewTest, ReviewStartsAtTheFirstUnfinishedRunPortAndFocusesIt) {
  auto c = controller();
  for (int p : {1, 2, 3}) c->job.portLedger.put(ledger(p, PortLedgerStatus::provisioned, kDeadAt));
  c->job.portLedger.put(ledger(4, PortLedgerStatus::seen));  // seen, no address yet
  QSignalSpy spy(c.get(), &AvBulkProvisionController::changed);
  c->enterPortReviewMode();
  EXPECT_TRUE(c->_portReviewMode);
  EXPECT_EQ(c->_reviewPortIndex, 3);
  ASSERT_TRUE(c->portReviewEntry());
  EXPECT_EQ(c->portReviewEntry()->port, 4);
  EXPECT_EQ(c->isolationFocusPort, 4);
  // No expected address: unknown, no probe, the generation moved on.
  EXPECT_FALSE(c->_reviewProbeReachable);
  EXPECT_EQ(c->_reviewProbeGeneration, 1);
  EXPECT_GE(spy.count(), 2);
  EXPECT_TRUE(c->showPortReviewCard());

  // Every run port done: the first one is reviewed.
  auto all = controller();
  for (int p = 1; p <= 22; ++p) all->job.portLedger.put(ledger(p, PortLedgerStatus::skipped));
  all->_reviewPortIndex = 9;
  all->enterPortReviewMode();
  EXPECT_EQ(all->_reviewPortIndex, 0);
  EXPECT_EQ(all->isolationFocusPort, 1);

  // No run ports at all: review mode stays off.
  auto none = controller();
  none->job.portPlan.clear();
  none->enterPortReviewMode();
  EXPECT_FALSE(none->_portReviewMode);
  EXPECT_FALSE(none->portReviewEntry());
  EXPECT_FALSE(none->isolationFocusPort);
}

TEST_F(WizardReviewTest, TheReviewedEntryIsClampedToTheRunPorts) {
  auto c = controller();
  const QList<std::pair<qint64, int>> cases = {{-3, 1}, {0, 1}, {21, 22}, {22, 22}, {400, 22}};
  for (const auto& [index, port] : cases) {
    c->_reviewPortIndex = index;
    ASSERT_TRUE(c->portReviewEntry());
    EXPECT_EQ(c->portReviewEntry()->port, port) << index;
  }
}

TEST_F(WizardReviewTest, TheReviewProbeAsksTheUnitAtItsAssignedAddressAndRecordsTheAnswer) {
  LansetUnitFake units({kUnitAt, kDeadAt}, 1);
  ASSERT_TRUE(units.listen());
  auto c = controller();
  c->job.portLedger.put(ledger(1, PortLedgerStatus::provisioned, kUnitAt));
  c->job.portLedger.put(ledger(2, PortLedgerStatus::provisioned, kDeadAt));
  for (int p = 3; p <= 22; ++p) c->job.portLedger.put(ledger(p, PortLedgerStatus::skipped));
  c->enterPortReviewMode();  // all done in the ledger: port 1
  ASSERT_TRUE(waitUntil([&] { return c->_reviewProbeReachable.has_value(); }));
  EXPECT_EQ(c->_reviewProbeReachable, true);
  EXPECT_EQ(c->job.portLedger.find(1)->lastProbeReachable, true);
  EXPECT_TRUE(c->job.portLedger.find(1)->lastProbedAt);

  c->_reviewPortIndex = 1;
  c->_reviewProbeReachable.reset();
  c->_schedulePortReviewProbe();
  ASSERT_TRUE(waitUntil([&] { return c->_reviewProbeReachable.has_value(); }));
  EXPECT_EQ(c->_reviewProbeReachable, false);  // nothing answers at port 2's address
  EXPECT_EQ(c->job.portLedger.find(2)->lastProbeReachable, false);
}

TEST_F(WizardReviewTest, AProbeAnswerThatComesTooLateIsDropped) {
  LansetUnitFake units({kUnitAt}, 1);
  ASSERT_TRUE(units.listen());
  struct Case {
    const char* name;
    std::function<void(AvBulkProvisionController&)> meanwhile;
    bool applied = false;
  };
  const std::vector<Case> cases = {
      {"nothing changed", [](AvBulkProvisionController&) {}, true},
      {"moved to another port",
       [](AvBulkProvisionController& c) {
         c._reviewPortIndex = 1;
         c._schedulePortReviewProbe();
       }},
      {"same port, a newer probe", [](AvBulkProvisionController& c) { ++c._reviewProbeGeneration; }},
      {"a review watch opened", [](AvBulkProvisionController& c) { c.reviewWatchPort = 1; }},
      {"review mode left", [](AvBulkProvisionController& c) { c._portReviewMode = false; }},
      {"disposed", [](AvBulkProvisionController& c) { c._disposed = true; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = controller();
    c->job.portLedger.put(ledger(1, PortLedgerStatus::provisioned, kUnitAt));
    c->_portReviewMode = true;
    c->_reviewPortIndex = 0;
    const qint64 generation = ++c->_reviewProbeGeneration;
    QCoro::Task<void> probe = c->_runPortReviewProbe(1, kUnitAt, generation);
    k.meanwhile(*c);
    run(std::move(probe));
    EXPECT_EQ(c->_reviewProbeReachable.has_value(), k.applied);
    EXPECT_EQ(c->job.portLedger.find(1)->lastProbedAt.has_value(), k.applied);
  }
}

TEST_F(WizardReviewTest, TheReviewCardShowsOnlyOutsideARunAndItsGates) {
  struct Case {
    const char* name;
    std::function<void(AvBulkProvisionController&)> arrange;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"review mode on", [](AvBulkProvisionController&) {}, true},
      {"review mode off", [](AvBulkProvisionController& c) { c._portReviewMode = false; }, false},
      {"a run is active", [](AvBulkProvisionController& c) { c.running = true; }, false},
      {"waiting for a factory unit", [](AvBulkProvisionController& c) { c.awaitingFactoryDetect = true; }, false},
      {"waiting to continue", [](AvBulkProvisionController& c) { c.awaitingPortContinue = true; }, false},
      {"no run ports", [](AvBulkProvisionController& c) { c.job.portPlan.clear(); }, false},
  };
  for (const Case& k : cases) {
    auto c = controller();
    c->_portReviewMode = true;
    k.arrange(*c);
    EXPECT_EQ(c->showPortReviewCard(), k.shown) << k.name;
  }
}

TEST_F(WizardReviewTest, LeavingReviewModeDropsTheProbeAndClosesTheWatch) {
  auto c = controller();
  c->_portReviewMode = true;
  c->_reviewProbeReachable = true;
  c->_reviewWatchStatus = QStringLiteral("watching");
  c->_workingPortsIsolated = true;
  const qint64 probeGeneration = c->_reviewProbeGeneration;
  const qint64 watchGeneration = c->_reviewWatchGeneration;
  QSignalSpy spy(c.get(), &AvBulkProvisionController::changed);
  c->exitPortReviewMode();
  EXPECT_FALSE(c->_portReviewMode);
  EXPECT_FALSE(c->_reviewProbeReachable);
  EXPECT_EQ(c->_reviewProbeGeneration, probeGeneration + 1);
  EXPECT_EQ(c->_reviewWatchGeneration, watchGeneration + 1);
  EXPECT_FALSE(c->_reviewWatchStatus);
  EXPECT_FALSE(c->_workingPortsIsolated);
  EXPECT_EQ(spy.count(), 1);

  // The awaited form ends after the live close of an open watch.
  run(c->_ensureIsolationSession());
  c->_portReviewMode = true;
  c->reviewWatchPort = 3;
  run(c->_awaitExitPortReviewMode());
  EXPECT_FALSE(c->_portReviewMode);
  EXPECT_FALSE(c->_isolationSession);
  EXPECT_FALSE(c->reviewWatchBusy);
  EXPECT_FALSE(anyIsolated(range(1, 22)));
}

// ---- closing the review watch ----

TEST_F(WizardReviewTest, ClosingTheWatchReopensEveryWorkingPortAndDropsTheSession) {
  auto c = controller();
  run(c->_ensureIsolationSession());
  c->reviewWatchPort = 7;
  c->_reviewWatchHint = QStringLiteral("plug in one unit");
  c->_workingPortsIsolated = true;
  c->_portReviewMode = true;
  m_clock.waits.clear();
  QList<QString> statuses;
  QObject::connect(c.get(), &AvBulkProvisionController::changed, c.get(),
                   [&] { statuses << c->_reviewWatchStatus.value_or(QString()); });
  run(c->closeReviewPortWatch());

  EXPECT_FALSE(anyIsolated(range(1, 22)));
  EXPECT_EQ(setsFor({23, 24}), 0);  // the PC's path is never touched
  EXPECT_EQ(m_clock.waits, std::vector<std::chrono::milliseconds>{500ms});
  EXPECT_TRUE(statuses.contains(QStringLiteral("Restored working ports after review watch…")));
  EXPECT_EQ(c->_reviewWatchStatus, QStringLiteral("Restored working ports after review watch…"));
  EXPECT_FALSE(c->_reviewWatchHint);
  EXPECT_FALSE(c->reviewWatchPort);
  for (int p = 1; p <= 22; ++p) EXPECT_EQ(c->portIsolationStatus[p], S::open) << p;
  EXPECT_FALSE(c->portIsolationStatus.contains(23));
  EXPECT_FALSE(c->_isolationSession);
  EXPECT_FALSE(c->_workingPortsIsolated);
  EXPECT_FALSE(c->reviewWatchBusy);
}

TEST_F(WizardReviewTest, ClosingTheWatchWithoutWorkingPortsParksTheWatchedPortAgain) {
  auto c = controller();
  c->job.portCount = 2;
  c->job.criticalPorts = {1, 2};
  m_switch.port(0, 2).pvid = 1;
  run(c->_ensureIsolationSession());
  c->reviewWatchPort = 2;
  run(c->closeReviewPortWatch());
  EXPECT_EQ(m_switch.port(0, 2).pvid, 3802);
  EXPECT_EQ(c->_reviewWatchStatus, QStringLiteral("Port 2 re-isolated…"));
  EXPECT_EQ(c->portIsolationStatus[2], S::isolated);
  EXPECT_FALSE(c->_isolationSession);
}

TEST_F(WizardReviewTest, ClosingTheWatchInAPreviewSendsNothingButStillEndsTheSession) {
  auto c = controller();
  run(c->_ensureIsolationSession());
  const int setsBefore = int(m_switch.unit(0).sets.size());
  c->job.dryRun = true;
  c->reviewWatchPort = 4;
  run(c->closeReviewPortWatch());
  EXPECT_EQ(int(m_switch.unit(0).sets.size()), setsBefore);
  EXPECT_TRUE(m_clock.waits.empty());
  EXPECT_FALSE(c->_isolationSession);
  EXPECT_FALSE(c->reviewWatchBusy);
  EXPECT_FALSE(c->reviewWatchPort);
}

TEST_F(WizardReviewTest, ClosingWithNoWatchAndNoSessionOnlyForgetsTheIsolation) {
  auto c = controller();
  c->_workingPortsIsolated = true;
  c->_portReviewMode = true;
  QSignalSpy spy(c.get(), &AvBulkProvisionController::changed);
  run(c->closeReviewPortWatch());
  EXPECT_FALSE(c->_workingPortsIsolated);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(m_apisMade, 0);
  EXPECT_TRUE(m_switch.unit(0).sets.isEmpty());
}

TEST_F(WizardReviewTest, ASwitchThatFailsWhileTheWatchClosesIsLoggedAndTheCloseEnds) {
  auto c = controller();
  run(c->_ensureIsolationSession());
  c->reviewWatchPort = 5;
  m_switch.server(0).close();  // the switch went away while the watch was open
  EXPECT_NO_THROW(run(c->closeReviewPortWatch()));
  ASSERT_FALSE(c->job.logLines.isEmpty());
  EXPECT_TRUE(c->job.logLines.last().contains(QStringLiteral("Review watch close switch ops failed: ")))
      << c->job.logLines.last().toStdString();
  EXPECT_FALSE(c->_isolationSession);
  EXPECT_FALSE(c->reviewWatchBusy);
  EXPECT_FALSE(c->_workingPortsIsolated);
}

// ---- restore all ----

TEST_F(WizardReviewTest, RestoreAllOpensTheWorkingPortsOnTheSwitch) {
  auto c = controller();
  c->_workingPortsIsolated = true;
  QList<QString> messages;
  QList<bool> busy;
  QObject::connect(c.get(), &AvBulkProvisionController::changed, c.get(), [&] {
    messages << c->isolationMessage.value_or(QString());
    busy << c->isolationBusy;
  });
  bool allBusyShown = false;
  QObject::connect(c.get(), &AvBulkProvisionController::changed, c.get(), [&] {
    if (c->isolationMessage == QStringLiteral("Restoring working ports…"))
      allBusyShown = c->portIsolationStatus.size() == 22 && c->portIsolationStatus[1] == S::busy &&
                     c->portIsolationStatus[22] == S::busy;
  });
  run(c->restoreAllPorts());

  EXPECT_FALSE(anyIsolated(range(1, 22)));
  EXPECT_EQ(setsFor({23, 24}), 0);
  EXPECT_TRUE(allBusyShown);
  const QString list = QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22");
  EXPECT_EQ(messages, (QList<QString>{"Restoring working ports…", "Restored ports " + list, "All working ports open"}));
  EXPECT_EQ(busy, (QList<bool>{true, true, false}));
  EXPECT_EQ(m_clock.waits, std::vector<std::chrono::milliseconds>{500ms});
  for (int p = 1; p <= 22; ++p) EXPECT_EQ(c->portIsolationStatus[p], S::open) << p;
  EXPECT_FALSE(c->_workingPortsIsolated);
  EXPECT_TRUE(c->job.logLines.last().endsWith("Restore all: " + list));
  // The session stays for the other isolation controls.
  ASSERT_TRUE(c->_isolationSession);
  EXPECT_TRUE(c->_isolationSession->isConnected());

  // A second restore reuses the connected session.
  run(c->restoreAllPorts());
  EXPECT_EQ(m_apisMade, 1);
}

TEST_F(WizardReviewTest, RestoreAllIsRefusedWhileARunIsActiveGateOpenOrNot) {
  struct Case {
    const char* name;
    bool factoryGate;
    bool continueGate;
  };
  for (const Case k : {Case{"between gates", false, false}, Case{"at the factory-detect gate", true, false},
                       Case{"at the continue gate", false, true}}) {
    SCOPED_TRACE(k.name);
    auto c = controller();
    c->running = true;
    c->awaitingFactoryDetect = k.factoryGate;
    c->awaitingPortContinue = k.continueGate;
    c->_workingPortsIsolated = true;
    QSignalSpy spy(c.get(), &AvBulkProvisionController::changed);
    run(c->restoreAllPorts());
    EXPECT_EQ(c->isolationMessage, QStringLiteral("Stop the run before restoring all ports."));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(c->isolationBusy);
    EXPECT_TRUE(c->portIsolationStatus.empty());
    EXPECT_TRUE(c->_workingPortsIsolated);
    EXPECT_EQ(m_apisMade, 0);
  }
  EXPECT_TRUE(m_switch.unit(0).sets.isEmpty());
  EXPECT_TRUE(anyIsolated(range(1, 22)));
}

TEST_F(WizardReviewTest, RestoreAllDoesNothingWhereItDoesNotApply) {
  struct Case {
    const char* name;
    std::function<void(AvBulkProvisionController&)> arrange;
  };
  const std::vector<Case> cases = {
      {"manual cabling", [](AvBulkProvisionController& c) { c.job.portIsolationMode = PortIsolationMode::manualPhysical; }},
      {"no switch address", [](AvBulkProvisionController& c) { c.job.switchIp = QStringLiteral("  "); }},
      {"no switch model", [](AvBulkProvisionController& c) { c.job.switchModel.reset(); }},
      {"isolation busy", [](AvBulkProvisionController& c) { c.isolationBusy = true; }},
      {"watch busy", [](AvBulkProvisionController& c) { c.reviewWatchBusy = true; }},
      {"a watch is open", [](AvBulkProvisionController& c) { c.reviewWatchPort = 4; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = controller();
    k.arrange(*c);
    c->isolationMessage = QStringLiteral("before");
    run(c->restoreAllPorts());
    EXPECT_EQ(c->isolationMessage, QStringLiteral("before"));
    EXPECT_TRUE(c->portIsolationStatus.empty());
  }
  EXPECT_EQ(m_apisMade, 0);
}

TEST_F(WizardReviewTest, RestoreAllInAPreviewOnlyMarksThePortsOpen) {
  auto c = controller();
  c->job.dryRun = true;
  run(c->restoreAllPorts());
  EXPECT_EQ(c->isolationMessage, QStringLiteral("Preview: restore all (no switch ops)"));
  EXPECT_EQ(c->portIsolationStatus.size(), 22u);
  EXPECT_EQ(c->portIsolationStatus[22], S::open);
  EXPECT_FALSE(c->_isolationSession);
  EXPECT_EQ(m_apisMade, 0);
  EXPECT_FALSE(c->isolationBusy);
}

TEST_F(WizardReviewTest, ASwitchThatRefusesMarksThePortsInErrorAndEndsTheBusyState) {
  struct Case {
    const char* name;
    std::function<void(FabricSwitchFake&, AvBulkProvisionController&)> arrange;
    QString error;
  };
  const std::vector<Case> cases = {
      {"nothing listens", [](FabricSwitchFake&, AvBulkProvisionController& c) { c.job.switchIp = kNoSwitch; },
       QStringLiteral("Switch at 127.0.193.2 did not answer switch.cgi")},
      {"the switch answers 500", [](FabricSwitchFake& s, AvBulkProvisionController&) { s.unit(0).status = 500; },
       QStringLiteral("Switch at 127.0.193.1 did not answer switch.cgi")},
      {"not an address", [](FabricSwitchFake&, AvBulkProvisionController& c) { c.job.switchIp = QStringLiteral("a b;c"); },
       QStringLiteral("Invalid switch address: a b;c")},
      // Connected earlier by another isolation control, then gone.
      {"the switch stopped answering",
       [](FabricSwitchFake& s, AvBulkProvisionController& c) {
         run(c._ensureIsolationSession());
         s.server(0).close();
       },
       QString()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    m_switch.unit(0).status = 200;
    if (!m_switch.server(0).isListening()) {
      ASSERT_TRUE(m_switch.server(0).listen());
    }
    auto c = controller();
    k.arrange(m_switch, *c);
    c->_workingPortsIsolated = true;
    EXPECT_NO_THROW(run(c->restoreAllPorts()));
    ASSERT_TRUE(c->isolationMessage);
    EXPECT_TRUE(c->isolationMessage->startsWith("Restore all failed: " + k.error)) << c->isolationMessage->toStdString();
    EXPECT_GT(c->isolationMessage->size(), QStringLiteral("Restore all failed: ").size());
    EXPECT_TRUE(c->job.logLines.last().endsWith(*c->isolationMessage));
    EXPECT_EQ(c->portIsolationStatus.size(), 22u);
    EXPECT_EQ(c->portIsolationStatus[1], S::error);
    EXPECT_FALSE(c->isolationBusy);
    EXPECT_TRUE(c->_workingPortsIsolated);  // still owed
  }
  EXPECT_TRUE(anyIsolated(range(1, 22)));
}

// ---- the isolation session and the status map ----

TEST_F(WizardReviewTest, TheIsolationSessionIsMadeOnceAndPassesConnectionErrorsOn) {
  auto c = controller();
  SwitchApi* first = run(c->_requireIsolationApi());
  SwitchApi* again = run(c->_requireIsolationApi());
  EXPECT_EQ(first, again);
  EXPECT_EQ(m_apisMade, 1);

  auto unset = controller();
  unset->job.switchModel.reset();
  try {
    run(unset->_ensureIsolationSession());
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "No switch model configured");
  }
}

TEST_F(WizardReviewTest, TheStatusMapFollowsTheOrchestratorBatchesOfSwitchJobsOnly) {
  auto c = controller();
  c->_syncIsolationStatusAfterOrchestratorBatch(true);
  EXPECT_EQ(c->portIsolationStatus.size(), 22u);
  EXPECT_EQ(c->portIsolationStatus[1], S::isolated);
  EXPECT_TRUE(c->_workingPortsIsolated);
  c->_markPortsStatus({3, 23}, S::busy);
  EXPECT_EQ(c->portIsolationStatus[3], S::busy);
  EXPECT_EQ(c->portIsolationStatus[23], S::busy);
  c->_syncIsolationStatusAfterOrchestratorBatch(false);
  EXPECT_EQ(c->portIsolationStatus[3], S::open);
  EXPECT_EQ(c->portIsolationStatus[23], S::busy);  // not a working port
  EXPECT_FALSE(c->_workingPortsIsolated);

  c->isolationMessage = QStringLiteral("All working ports open");
  c->_clearIsolationStatusMap();
  EXPECT_TRUE(c->portIsolationStatus.empty());
  EXPECT_FALSE(c->isolationMessage);

  auto manual = controller();
  manual->job.portIsolationMode = PortIsolationMode::manualPhysical;
  manual->_syncIsolationStatusAfterOrchestratorBatch(true);
  EXPECT_TRUE(manual->portIsolationStatus.empty());
  EXPECT_FALSE(manual->_workingPortsIsolated);
}

TEST_F(WizardReviewTest, AnyPortMayBeTheIsolationFocus) {
  auto c = controller();
  QSignalSpy spy(c.get(), &AvBulkProvisionController::changed);
  c->setIsolationFocusPort(23);  // a critical port
  EXPECT_EQ(c->isolationFocusPort, 23);
  EXPECT_EQ(spy.count(), 1);
}

}  // namespace
}  // namespace review_isolation_test
}  // namespace brelo::avbp
