// The review watch against the fabric switch fake and the lanset units:
// opening parks the working ports and opens the reviewed one, the poll
// reports what answers at the factory addresses, paging moves the watch in
// one step, closing restores the bench, and a failed or superseded open
// leaves no watch and no parked port behind.
#include <gtest/gtest.h>

#include <stdexcept>

#include <QSignalSpy>

#include "feature/tools/av_bulk_provision/orchestrator/provision_run_lock.h"
#include "gate_controls_fixture.h"

namespace brelo::avbp {
namespace review_watch_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::run;
using brelo::test::waitUntil;
using test::runIp;
using Controller = AvBulkProvisionController;
using S = PortIsolationUiStatus;

class ReviewWatch : public test::GateControlsBench {
 protected:
  // In review mode on port 2 (the decoder of the plan).
  std::unique_ptr<Controller> reviewing(ProvisionJob job = benchJob()) {
    auto c = make(std::move(job));
    c->_portReviewMode = true;
    c->_reviewPortIndex = 1;
    return c;
  }
  // Every distinct watch status line, in order.
  std::shared_ptr<QStringList> watchLines(Controller& c) {
    auto lines = std::make_shared<QStringList>();
    QObject::connect(&c, &Controller::changed, &c, [&c, lines] {
      if (c._reviewWatchStatus && (lines->isEmpty() || lines->last() != *c._reviewWatchStatus))
        *lines << *c._reviewWatchStatus;
    });
    return lines;
  }
  int pollPauses() const {
    return int(std::count(m_clock.waits.begin(), m_clock.waits.end(), std::chrono::milliseconds(1000)));
  }
};

TEST_F(ReviewWatch, OpensPollsReportsWhatAnswersAndClosesWithTheWorkingPortsRestored) {
  auto c = reviewing();
  const auto lines = watchLines(*c);
  run(c->openReviewPortWatch());

  for (int p : {1, 3, 4, 5}) {
    EXPECT_EQ(pvid(p), 3800 + p) << p;
    EXPECT_EQ(c->isolationStatusFor(p), S::isolated) << p;
  }
  EXPECT_EQ(pvid(2), 1);
  EXPECT_EQ(c->isolationStatusFor(2), S::open);
  EXPECT_EQ(setsFor(6), 0);  // the uplink is never touched
  EXPECT_EQ(c->reviewWatchPort, 2);
  EXPECT_EQ(c->isolationFocusPort, 2);
  EXPECT_TRUE(c->_workingPortsIsolated);
  EXPECT_FALSE(c->reviewWatchBusy);
  EXPECT_TRUE(c->isReviewWatchingCurrent());
  EXPECT_FALSE(c->canOpenReviewPortWatch());
  EXPECT_TRUE(c->canCloseReviewPortWatch());
  EXPECT_FALSE(c->canUseIsolationControls());  // the watch owns the ports
  EXPECT_EQ(lines->mid(0, 4), QStringList({"Opening port 2…", "Isolated working ports for review watch…",
                                           "Port 2 open — watching factory IPs…",
                                           "Watching 127.0.212.11 / 127.0.212.12 on port 2…"}));

  // It polls once a second and says what it sees.
  ASSERT_TRUE(waitUntil([&] { return pollPauses() >= 2; }));
  EXPECT_EQ(c->_reviewWatchStatus, QStringLiteral("Watching 127.0.212.11 / 127.0.212.12 on port 2…"));
  m_units.placeUnit(1, decoderFactory());
  ASSERT_TRUE(waitUntil([&] {
    return c->_reviewWatchStatus == QStringLiteral("Saw Decoder at 127.0.212.12 on port 2 — still watching");
  }));
  EXPECT_FALSE(c->_reviewWatchHint);
  ASSERT_TRUE(c->job.portLedger.find(2));
  EXPECT_EQ(c->job.portLedger.find(2)->factoryIp, decoderFactory());
  // The wrong role at its factory address: a hint, and the watch goes on.
  m_units.placeUnit(1, decoderAddress());
  m_units.placeUnit(0, encoderFactory());
  ASSERT_TRUE(waitUntil([&] {
    return c->_reviewWatchHint == QStringLiteral("Saw Encoder at 127.0.212.11 — waiting for Decoder");
  }));
  EXPECT_EQ(c->_reviewWatchStatus, QStringLiteral("Watching 127.0.212.11 / 127.0.212.12 on port 2…"));

  run(c->closeReviewPortWatch());
  for (int p = 1; p <= 5; ++p) EXPECT_LT(pvid(p), 3801) << p;
  EXPECT_FALSE(c->reviewWatchPort);
  EXPECT_FALSE(c->_isolationSession);
  EXPECT_FALSE(c->_workingPortsIsolated);
  EXPECT_FALSE(c->_reviewWatchHint);
  EXPECT_FALSE(c->_reviewWatchStatus == QStringLiteral("Watching 127.0.212.11 / 127.0.212.12 on port 2…"));
}

TEST_F(ReviewWatch, PagingWhileWatchingMovesTheWatchWithOneParkAndOneOpen) {
  auto c = reviewing();
  run(c->openReviewPortWatch());
  const int setsBefore = int(m_switch.unit(0).sets.size());
  const auto lines = watchLines(*c);
  c->nextReviewPort();
  EXPECT_TRUE(c->reviewWatchBusy);
  EXPECT_EQ(c->_reviewPortIndex, 2);
  // Nothing else pages while the watch moves.
  c->nextReviewPort();
  c->previousReviewPort();
  c->jumpReviewPort(5);
  EXPECT_EQ(c->_reviewPortIndex, 2);
  ASSERT_TRUE(waitUntil([&] { return c->reviewWatchPort == 3 && !c->reviewWatchBusy; }));

  EXPECT_EQ(pvid(2), 3802);
  EXPECT_EQ(pvid(3), 1);
  const QStringList sets = m_switch.unit(0).sets.mid(setsBefore);
  int portSets = 0;
  for (const QString& q : sets)
    if (q.contains(QStringLiteral("target=ports"))) ++portSets;
  EXPECT_EQ(portSets, 2) << sets.join('\n').toStdString();  // park 2, open 3: no second park of all
  EXPECT_TRUE(lines->contains(QStringLiteral("Port 2 re-isolated…")));
  EXPECT_FALSE(lines->contains(QStringLiteral("Isolated working ports for review watch…")));
  EXPECT_EQ(c->isolationStatusFor(2), S::isolated);
  EXPECT_EQ(c->isolationStatusFor(3), S::open);
  EXPECT_EQ(c->isolationFocusPort, 3);

  // A jump to a port that is no run port, or to the one watched, does nothing.
  c->jumpReviewPort(6);
  c->jumpReviewPort(3);
  EXPECT_FALSE(c->reviewWatchBusy);
  EXPECT_EQ(c->_reviewPortIndex, 2);
  c->jumpReviewPort(5);
  ASSERT_TRUE(waitUntil([&] { return c->reviewWatchPort == 5 && !c->reviewWatchBusy; }));
  EXPECT_EQ(c->_reviewPortIndex, 4);
  EXPECT_EQ(pvid(3), 3803);
  EXPECT_EQ(pvid(5), 1);
  EXPECT_FALSE(c->canNextReviewPort());  // the last run port
  EXPECT_TRUE(c->canPreviousReviewPort());
  run(c->closeReviewPortWatch());
}

TEST_F(ReviewWatch, PagingWithoutAWatchOnlyMovesTheReviewAndItsFocus) {
  auto c = reviewing();
  c->_reviewProbeReachable = true;
  c->previousReviewPort();
  EXPECT_EQ(c->_reviewPortIndex, 0);
  EXPECT_EQ(c->isolationFocusPort, 1);
  EXPECT_FALSE(c->_reviewProbeReachable);
  c->previousReviewPort();  // clamped at the first port
  EXPECT_EQ(c->_reviewPortIndex, 0);
  c->jumpReviewPort(4);
  EXPECT_EQ(c->_reviewPortIndex, 3);
  EXPECT_EQ(c->isolationFocusPort, 4);
  for (int i = 0; i < 5; ++i) c->nextReviewPort();
  EXPECT_EQ(c->_reviewPortIndex, 4);
  EXPECT_FALSE(c->reviewWatchPort);
  EXPECT_EQ(m_apisMade, 0);

  // Outside review mode nothing moves.
  c->_portReviewMode = false;
  c->previousReviewPort();
  c->jumpReviewPort(1);
  EXPECT_EQ(c->_reviewPortIndex, 4);
}

TEST_F(ReviewWatch, APreviewWatchSendsNothingPrefixesItsLinesAndRecordsNoSighting) {
  ProvisionJob job = benchJob();
  job.dryRun = true;
  job.switchIp.clear();  // a preview watches without a switch
  auto c = reviewing(job);
  const auto lines = watchLines(*c);
  run(c->openReviewPortWatch());
  EXPECT_EQ(lines->mid(0, 2),
            QStringList({"Preview: opening port 2…", "Preview: watching 127.0.212.11 / 127.0.212.12 on port 2…"}));
  EXPECT_EQ(c->reviewWatchPort, 2);
  m_units.placeUnit(1, decoderFactory());
  ASSERT_TRUE(waitUntil([&] {
    return c->_reviewWatchStatus == QStringLiteral("Preview: Saw Decoder at 127.0.212.12 on port 2 — still watching");
  }));
  EXPECT_FALSE(c->job.portLedger.find(2));
  EXPECT_EQ(m_apisMade, 0);
  EXPECT_TRUE(m_switch.unit(0).sets.isEmpty());
  EXPECT_TRUE(c->portIsolationStatus.empty());
  run(c->closeReviewPortWatch());
}

TEST_F(ReviewWatch, APortWithoutARoleAcceptsEitherUnit) {
  auto c = make();
  c->_portReviewMode = true;
  c->_reviewPortIndex = 2;  // port 3, a skip entry
  run(c->openReviewPortWatch());
  ASSERT_EQ(c->reviewWatchPort, 3);
  m_units.placeUnit(0, encoderFactory());
  ASSERT_TRUE(waitUntil([&] {
    return c->_reviewWatchStatus == QStringLiteral("Saw Encoder at 127.0.212.11 on port 3 — still watching");
  }));
  EXPECT_FALSE(c->_reviewWatchHint);
  EXPECT_EQ(c->job.portLedger.find(3)->seenRole, DeviceRole::encoder);
  run(c->closeReviewPortWatch());
}

TEST_F(ReviewWatch, OpeningTheWatchedPortAgainOrOutsideReviewDoesNothing) {
  struct Case {
    const char* name;
    std::function<void(Controller&)> arrange;
  };
  const Case cases[] = {
      {"already watching it", [](Controller& c) { c.reviewWatchPort = 2; }},
      {"review mode off", [](Controller& c) { c._portReviewMode = false; }},
      {"the watch is busy", [](Controller& c) { c.reviewWatchBusy = true; }},
      {"manual cabling", [](Controller& c) { c.job.portIsolationMode = PortIsolationMode::manualPhysical; }},
      {"a live job without a switch", [](Controller& c) { c.job.switchModel.reset(); }},
      {"no run ports", [](Controller& c) { c.job.portPlan.clear(); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = reviewing();
    k.arrange(*c);
    const qint64 generation = c->_reviewWatchGeneration;
    QSignalSpy spy(c.get(), &Controller::changed);
    run(c->openReviewPortWatch());
    EXPECT_EQ(c->_reviewWatchGeneration, generation);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(c->_reviewWatchStatus);
  }
  EXPECT_EQ(m_apisMade, 0);
  EXPECT_TRUE(m_switch.unit(0).sets.isEmpty());
}

TEST_F(ReviewWatch, AFailedOpenSaysWhyLogsItAndPutsTheParkedPortsBack) {
  auto c = reviewing();
  // The switch refuses to open port 2 once the bench is parked.
  bool refused = false;
  m_beforeSwitchGet = [&](const QString& url) {
    if (!refused && url.contains(QStringLiteral("cmd=set")) && url.contains(QStringLiteral("select=2&")) &&
        url.contains(QStringLiteral("pvid=1"))) {
      refused = true;
      throw std::runtime_error("port 2 refused");
    }
  };
  const qint64 before = c->_reviewWatchGeneration;
  EXPECT_NO_THROW(run(c->openReviewPortWatch()));
  EXPECT_TRUE(refused);
  EXPECT_EQ(c->_reviewWatchStatus, QStringLiteral("Could not open port 2: port 2 refused"));
  EXPECT_TRUE(c->job.logLines.last().endsWith(QStringLiteral("Review watch open failed on port 2: port 2 refused")));
  EXPECT_FALSE(c->reviewWatchPort);
  EXPECT_FALSE(c->reviewWatchBusy);
  EXPECT_FALSE(c->_workingPortsIsolated);
  for (int p = 1; p <= 5; ++p) EXPECT_LT(pvid(p), 3801) << p;  // back off the isolation VLANs
  EXPECT_TRUE(c->portIsolationStatus.empty());                  // left as it was
  EXPECT_TRUE(c->canOpenReviewPortWatch());                     // may be tried again
  EXPECT_EQ(c->_reviewWatchGeneration, before + 1);  // opened, and no poll loop started

  // A switch that does not answer at all parks nothing.
  auto unreachable = reviewing();
  unreachable->job.switchIp = runIp(250);
  run(unreachable->openReviewPortWatch());
  EXPECT_EQ(unreachable->_reviewWatchStatus,
            QStringLiteral("Could not open port 2: Switch at 127.0.212.250 did not answer switch.cgi"));
  EXPECT_FALSE(unreachable->_workingPortsIsolated);
  EXPECT_FALSE(unreachable->reviewWatchBusy);
}

// Leaving review (or the run step) while the watch opens closes it: the
// close restores the bench and the open stops without opening a port alone.
TEST_F(ReviewWatch, AWatchClosedWhileItOpensStaysClosed) {
  auto c = reviewing();
  bool closing = false;
  QObject::connect(c.get(), &Controller::changed, c.get(), [&] {
    if (closing || c->_reviewWatchStatus != QStringLiteral("Isolated working ports for review watch…")) return;
    closing = true;
    c->nextReviewPort();  // refused: the watch is busy
    c->exitPortReviewMode();
  });
  run(c->openReviewPortWatch());
  ASSERT_TRUE(closing);
  ASSERT_TRUE(waitUntil([&] { return !c->reviewWatchBusy && !c->_isolationSession; }));
  EXPECT_EQ(c->_reviewPortIndex, 1);
  EXPECT_FALSE(c->reviewWatchPort);
  EXPECT_FALSE(c->_portReviewMode);
  EXPECT_FALSE(c->_workingPortsIsolated);
  for (int p = 1; p <= 5; ++p) EXPECT_LT(pvid(p), 3801) << p;
  EXPECT_EQ(setsFor(2), 2);  // parked once, restored once, never opened alone
}

TEST_F(ReviewWatch, AnMcpRunRefusesALiveWatchButNotAPreviewOne) {
  ASSERT_TRUE(ProvisionRunLock::tryAcquire(ProvisionRunOwner::mcp));
  auto c = reviewing();
  run(c->openReviewPortWatch());
  EXPECT_EQ(c->_reviewWatchStatus, QStringLiteral("An MCP provisioning run is in progress."));
  EXPECT_FALSE(c->reviewWatchPort);
  EXPECT_FALSE(c->reviewWatchBusy);
  EXPECT_EQ(m_apisMade, 0);

  ProvisionJob job = benchJob();
  job.dryRun = true;
  auto preview = reviewing(job);
  run(preview->openReviewPortWatch());
  EXPECT_EQ(preview->reviewWatchPort, 2);
  run(preview->closeReviewPortWatch());
  EXPECT_TRUE(m_switch.unit(0).sets.isEmpty());
}

// While a live watch is open the switch is the installer's: an MCP run
// is refused until the watch has closed.
TEST_F(ReviewWatch, AnOpenLiveWatchKeepsTheRunLockUntilItsCloseHasEnded) {
  auto c = reviewing();
  run(c->openReviewPortWatch());
  ASSERT_EQ(c->reviewWatchPort, 2);
  EXPECT_EQ(ProvisionRunLock::holder(), ProvisionRunOwner::wizard);
  EXPECT_FALSE(ProvisionRunLock::tryAcquire(ProvisionRunOwner::mcp));
  run(c->closeReviewPortWatch());
  EXPECT_FALSE(ProvisionRunLock::holder());
  ASSERT_TRUE(ProvisionRunLock::tryAcquire(ProvisionRunOwner::mcp));
  ProvisionRunLock::release(ProvisionRunOwner::mcp);
}

TEST_F(ReviewWatch, ThePollLoopEndsWhenItsWatchEnds) {
  struct Case {
    const char* name;
    std::function<void(Controller&)> end;
  };
  const Case cases[] = {
      {"closed or moved", [](Controller& c) { ++c._reviewWatchGeneration; }},
      {"another port watched", [](Controller& c) { c.reviewWatchPort = 4; }},
      {"review mode left", [](Controller& c) { c._portReviewMode = false; }},
      {"disposed", [](Controller& c) { c._disposed = true; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = reviewing();
    c->reviewWatchPort = 2;
    const qint64 generation = ++c->_reviewWatchGeneration;
    QCoro::Task<void> loop = c->_reviewWatchPollLoop(2, generation);
    k.end(*c);  // while its first probe is out
    run(std::move(loop));
    EXPECT_FALSE(c->_reviewWatchStatus);  // the late probe wrote nothing
  }
}

TEST_F(ReviewWatch, TheReviewedLedgerEntryFollowsTheReviewIndex) {
  auto c = reviewing();
  EXPECT_FALSE(c->portReviewLedger());
  PortLedgerEntry entry;
  entry.port = 2;
  entry.status = PortLedgerStatus::provisioned;
  c->job.portLedger.put(entry);
  ASSERT_TRUE(c->portReviewLedger());
  EXPECT_EQ(c->portReviewLedger()->port, 2);
  c->_reviewPortIndex = 0;
  EXPECT_FALSE(c->portReviewLedger());
  c->job.portPlan.clear();
  EXPECT_FALSE(c->portReviewLedger());
}

}  // namespace
}  // namespace review_watch_test
}  // namespace brelo::avbp
