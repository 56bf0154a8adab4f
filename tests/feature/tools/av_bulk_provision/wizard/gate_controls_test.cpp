// The installer's hand at the gates (Next, Previous, Resume auto) and the
// isolation controls (isolate one, isolate all, open one, refresh) against
// the fabric switch fake: what each sends, shows and logs, how a switch that
// refuses or stops answering is reported, and the run lock an MCP run holds.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include <QSignalSpy>

#include "feature/tools/av_bulk_provision/orchestrator/provision_run_lock.h"
#include "gate_controls_fixture.h"

namespace brelo::avbp {
namespace gate_controls_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::run;
using brelo::test::waitUntil;
using Controller = AvBulkProvisionController;
using S = PortIsolationUiStatus;

const QString kMcpRefusal = QStringLiteral("An MCP provisioning run is in progress.");

PortProvisionStep stepFor(int port, DeviceRole role) {
  PortProvisionStep s;
  s.port = port;
  s.role = role;
  return s;
}

QString resultName(const FactoryDetectGateResult& r) {
  if (std::holds_alternative<FactoryDetectHit>(r)) return QStringLiteral("hit");
  return std::holds_alternative<FactoryDetectSkipped>(r) ? QStringLiteral("skipped") : QStringLiteral("previous");
}

QString actionName(PortContinueAction a) {
  switch (a) {
    case PortContinueAction::next:
      return QStringLiteral("next");
    case PortContinueAction::previous:
      return QStringLiteral("previous");
    case PortContinueAction::resumeAuto:
      break;
  }
  return QStringLiteral("resumeAuto");
}

QCoro::Task<void> awaitDetect(Controller& c, PortProvisionStep step, int index, QString& out) {
  const FactoryDetectGateResult r = co_await c._waitForFactoryDetect(step, index, 5);
  out = resultName(r);
}

QCoro::Task<void> awaitContinue(Controller& c, PortProvisionStep step, int index, QString& out) {
  const PortContinueAction a = co_await c._waitForPortContinue(step, index, 5, true);
  out = actionName(a);
}

class GateControls : public test::GateControlsBench {
 protected:
  // Every distinct isolation message, in order.
  std::shared_ptr<QStringList> watchMessages(Controller& c) {
    auto lines = std::make_shared<QStringList>();
    QObject::connect(&c, &Controller::changed, &c, [&c, lines] {
      if (c.isolationMessage && (lines->isEmpty() || lines->last() != *c.isolationMessage))
        *lines << *c.isolationMessage;
    });
    return lines;
  }
  std::shared_ptr<QStringList> watchGateLines(Controller& c) {
    auto lines = std::make_shared<QStringList>();
    QObject::connect(&c, &Controller::changed, &c, [&c, lines] {
      if (c.gateStatusLine && (lines->isEmpty() || lines->last() != *c.gateStatusLine)) *lines << *c.gateStatusLine;
    });
    return lines;
  }
};

// ---- steering the gates ----

TEST_F(GateControls, NextSkipsAndPreviousStepsBackAtEitherGateAndOnlyWhileItIsPending) {
  struct Case {
    const char* name;
    bool continueGate;
    int step;
    std::function<void(Controller&)> press;
    const char* answer;  // empty: still pending
  };
  const Case cases[] = {
      {"next at detect", false, 2, [](Controller& c) { c.nextSwitchPort(); }, "skipped"},
      {"previous at detect", false, 2, [](Controller& c) { c.previousSwitchPort(); }, "previous"},
      {"previous at detect on the first port", false, 1, [](Controller& c) { c.previousSwitchPort(); }, ""},
      {"next at continue", true, 2, [](Controller& c) { c.nextSwitchPort(); }, "next"},
      {"previous at continue", true, 3, [](Controller& c) { c.previousSwitchPort(); }, "previous"},
      {"previous at continue on the first port", true, 1, [](Controller& c) { c.previousSwitchPort(); }, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = make();
    c->running = true;
    QString result;
    QCoro::Task<void> gate = k.continueGate ? awaitContinue(*c, stepFor(2, DeviceRole::decoder), k.step, result)
                                            : awaitDetect(*c, stepFor(2, DeviceRole::decoder), k.step, result);
    k.press(*c);
    if (!*k.answer) {
      EXPECT_FALSE(c->manualTargeting);
      ASSERT_TRUE(k.continueGate ? c->_portContinueCompleter->isPending() : c->_factoryDetectCompleter->isPending());
      c->_answerOpenGatesForShutdown();
      run(std::move(gate));
      continue;
    }
    EXPECT_TRUE(c->manualTargeting);  // stepping by hand from now on
    run(std::move(gate));
    EXPECT_EQ(result, QString::fromUtf8(k.answer));
    // A second press after the gate moved on does nothing.
    EXPECT_NO_THROW(k.press(*c));
  }
}

// A live run on the loopback bench, steered by hand: Next skips the vacant
// port 1, Previous goes back to it, Next again; at port 2 the installer parks
// the port, and Resume auto opens it again and watches until the decoder
// turns up, which the run then provisions by itself.
TEST_F(GateControls, ARunSteeredByHandSkipsStepsBackAndResumesAtAFetchedPort) {
  auto c = make(liveJob());
  const auto lines = watchGateLines(*c);
  const auto atGate = [&](int port) {
    return waitUntil([&] {
      return c->awaitingFactoryDetect && c->gatePort == port && c->_factoryDetectCompleter &&
             c->_factoryDetectCompleter->isPending();
    });
  };
  auto task = c->startProvisioning();
  ASSERT_TRUE(atGate(1));
  c->nextSwitchPort();
  ASSERT_TRUE(atGate(2));
  EXPECT_TRUE(c->manualTargeting);
  EXPECT_EQ(c->gateIndex, 2);
  c->previousSwitchPort();
  ASSERT_TRUE(atGate(1));
  EXPECT_EQ(c->gateIndex, 1);
  c->previousSwitchPort();  // the first port: nothing before it
  EXPECT_TRUE(c->_factoryDetectCompleter->isPending());
  c->nextSwitchPort();
  ASSERT_TRUE(atGate(2));

  ASSERT_TRUE(c->canUseIsolationControls());  // the run waits at a gate
  c->setIsolationFocusPort(2);
  run(c->isolateFocusPort());
  EXPECT_EQ(pvid(2), 3802);
  run(c->resumeFactoryDetectAuto());
  EXPECT_EQ(pvid(2), 1);
  EXPECT_EQ(c->isolationStatusFor(2), S::open);
  EXPECT_FALSE(c->manualTargeting);
  EXPECT_TRUE(lines->contains(QStringLiteral("Auto queue resumed from port 2 — watching for 127.0.212.12…")));

  m_units.placeUnit(1, decoderFactory());
  run(std::move(task));
  EXPECT_FALSE(c->running);
  ASSERT_TRUE(rowOf(*c, 2));
  EXPECT_EQ(rowOf(*c, 2)->status, ProvisioningStatus::provisioned);
  ASSERT_TRUE(rowOf(*c, 1));
  EXPECT_EQ(rowOf(*c, 1)->status, ProvisioningStatus::skipped);
  ASSERT_TRUE(c->job.portLedger.find(1));
  EXPECT_EQ(c->job.portLedger.find(1)->status, PortLedgerStatus::skipped);
  EXPECT_FALSE(ProvisionRunLock::holder());
}

TEST_F(GateControls, NextEndsThePreviewCountdownAndResumeAtTheContinueGateEndsSteppingByHand) {
  auto preview = controller(previewJob(3));
  preview->running = true;
  QString result;
  auto gate = awaitDetect(*preview, stepFor(1, DeviceRole::encoder), 1, result);
  ASSERT_TRUE(preview->previewAutoDeadline);
  // Two seconds to go, one of them passed with the countdown's first tick.
  EXPECT_EQ(preview->previewAutoSecondsRemaining(), 1);
  preview->nextSwitchPort();
  EXPECT_FALSE(preview->previewAutoDeadline);
  EXPECT_FALSE(preview->previewAutoSecondsRemaining());
  run(std::move(gate));
  EXPECT_EQ(result, QStringLiteral("skipped"));

  auto c = make();
  c->running = true;
  c->manualTargeting = true;
  auto waiting = awaitContinue(*c, stepFor(2, DeviceRole::decoder), 2, result);
  run(c->resumeFactoryDetectAuto());
  EXPECT_FALSE(c->manualTargeting);
  run(std::move(waiting));
  EXPECT_EQ(result, QStringLiteral("resumeAuto"));
  EXPECT_EQ(m_apisMade, 0);  // answering the continue gate touches no switch
}

TEST_F(GateControls, ThePreviewCountdownRoundsUpAndReadsZeroOncePassed) {
  struct Case {
    std::optional<qint64> msLeft;
    std::optional<int> seconds;
  };
  const Case cases[] = {{std::nullopt, std::nullopt}, {2000, 2}, {1001, 2}, {1000, 1}, {1, 1}, {0, 0}, {-700, 0}};
  auto c = make();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.msLeft.value_or(-1));
    c->previewAutoDeadline = k.msLeft ? std::optional(c->now().addMSecs(*k.msLeft)) : std::nullopt;
    EXPECT_EQ(c->previewAutoSecondsRemaining(), k.seconds);
  }
}

// Resume at the detect gate makes sure the gate's port is open first: a
// port the wizard knows open is left alone, a parked one is fetched, an
// unknown one is read back from the switch first.
TEST_F(GateControls, ResumeOpensTheGatePortAsNeededAndWatchesAgain) {
  struct Case {
    const char* name;
    std::optional<S> known;
    bool parkedOnSwitch;
    int sets;  // switch changes for port 2
    const char* message;
  };
  const Case cases[] = {
      {"known open", S::open, false, 0, ""},
      {"known isolated", S::isolated, true, 1, "Port 2 open"},
      {"unknown, parked on the switch", std::nullopt, true, 1, "Port 2 open"},
      {"unknown, open on the switch", std::nullopt, false, 0, "Port isolation status refreshed"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    m_switch.unit(0).sets.clear();
    m_switch.port(0, 2).pvid = k.parkedOnSwitch ? 3802 : 1;
    auto c = make();
    c->running = true;
    c->manualTargeting = true;
    if (k.known) c->portIsolationStatus[2] = *k.known;
    const auto lines = watchGateLines(*c);
    QString result;
    auto gate = awaitDetect(*c, stepFor(2, DeviceRole::decoder), 2, result);
    run(c->resumeFactoryDetectAuto());

    EXPECT_EQ(setsFor(2), k.sets);
    EXPECT_EQ(pvid(2), 1);
    EXPECT_EQ(c->isolationStatusFor(2), S::open);
    EXPECT_EQ(c->isolationFocusPort, 2);
    EXPECT_EQ(c->isolationMessage.value_or(QString()), QString::fromUtf8(k.message));
    EXPECT_FALSE(c->manualTargeting);
    EXPECT_TRUE(lines->contains(QStringLiteral("Auto queue resumed from port 2 — watching for 127.0.212.12…")))
        << lines->join('|').toStdString();
    ASSERT_TRUE(c->_factoryDetectCompleter && c->_factoryDetectCompleter->isPending());

    // Watching again: the decoder turning up at its factory address closes the gate.
    m_units.placeUnit(1, decoderFactory());
    run(std::move(gate));
    EXPECT_EQ(result, QStringLiteral("hit"));
    m_units.placeUnit(1, decoderAddress());
  }
}

TEST_F(GateControls, AResumeWhoseFetchFailsKeepsSteppingByHandAndSaysSo) {
  struct Case {
    const char* name;
    std::function<void()> fault;
    const char* error;  // the start of the failure text
  };
  const Case cases[] = {
      {"the switch refuses the port",
       [this] {
         m_beforeSwitchGet = [](const QString& url) {
           if (url.contains(QStringLiteral("cmd=set"))) throw std::runtime_error("switch refused the change");
         };
       },
       "switch refused the change"},
      {"the switch takes the request and never answers",
       [this] {
         m_beforeSwitchGet = [this](const QString& url) {
           if (url.contains(QStringLiteral("cmd=set"))) m_switch.faults(0).stalled = true;
         };
       },
       ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    m_switch.faults(0).stalled = false;
    m_beforeSwitchGet = nullptr;
    parkOnSwitch({2});
    auto c = make();
    c->running = true;
    c->manualTargeting = true;
    c->portIsolationStatus[2] = S::isolated;
    run(c->_ensureIsolationSession());  // connected before the switch goes wrong
    k.fault();
    QString result;
    auto gate = awaitDetect(*c, stepFor(2, DeviceRole::decoder), 2, result);
    EXPECT_NO_THROW(run(c->resumeFactoryDetectAuto()));

    EXPECT_EQ(c->gateStatusLine,
              QStringLiteral("Resume auto blocked — fetch port 2 failed. Fetch manually, then try again."));
    EXPECT_TRUE(c->manualTargeting);
    EXPECT_EQ(c->isolationStatusFor(2), S::error);
    ASSERT_TRUE(c->isolationMessage);
    EXPECT_TRUE(c->isolationMessage->startsWith(QStringLiteral("Fetch port 2 failed: ") + QString::fromUtf8(k.error)))
        << c->isolationMessage->toStdString();
    EXPECT_GT(c->isolationMessage->size(), QStringLiteral("Fetch port 2 failed: ").size());
    EXPECT_TRUE(c->job.logLines.last().endsWith(*c->isolationMessage));
    EXPECT_FALSE(c->isolationBusy);
    EXPECT_EQ(pvid(2), 3802);
    ASSERT_TRUE(c->_factoryDetectCompleter->isPending());  // the run still waits at the port
    c->nextSwitchPort();
    run(std::move(gate));
    EXPECT_EQ(result, QStringLiteral("skipped"));
  }
  m_switch.faults(0).stalled = false;
}

// The fetch takes switch round trips; a gate answered meanwhile (Next
// pressed again) is not resumed afterwards.
TEST_F(GateControls, AResumeWhoseGateMovedOnDuringTheFetchLeavesItAlone) {
  parkOnSwitch({2});
  auto c = make();
  c->running = true;
  c->manualTargeting = true;
  c->portIsolationStatus[2] = S::isolated;
  QObject::connect(c.get(), &Controller::changed, c.get(), [&] {
    if (c->isolationMessage == QStringLiteral("Fetching port 2…")) c->nextSwitchPort();
  });
  const auto lines = watchGateLines(*c);
  QString result;
  auto gate = awaitDetect(*c, stepFor(2, DeviceRole::decoder), 2, result);
  run(c->resumeFactoryDetectAuto());
  run(std::move(gate));
  EXPECT_EQ(result, QStringLiteral("skipped"));
  EXPECT_EQ(pvid(2), 1);  // the fetch itself completed
  EXPECT_TRUE(c->manualTargeting);
  EXPECT_FALSE(c->gateStatusLine);
  for (const QString& line : *lines) EXPECT_FALSE(line.startsWith(QStringLiteral("Auto queue resumed"))) << line.toStdString();
}

TEST_F(GateControls, ResumeSkipsAFinishedPortUnlessItsRegistryRowFailed) {
  struct Case {
    const char* name;
    PortLedgerStatus ledger;
    std::optional<ProvisioningStatus> row;
    bool skipped;
  };
  const Case cases[] = {
      {"provisioned", PortLedgerStatus::provisioned, ProvisioningStatus::provisioned, true},
      {"skipped earlier", PortLedgerStatus::skipped, std::nullopt, true},
      {"provisioned, but its row failed", PortLedgerStatus::provisioned, ProvisioningStatus::failed, false},
      {"only seen", PortLedgerStatus::seen, std::nullopt, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = make();
    c->running = true;
    c->manualTargeting = true;
    c->portIsolationStatus[2] = S::open;
    PortLedgerEntry entry;
    entry.port = 2;
    entry.status = k.ledger;
    c->job.portLedger.put(entry);
    if (k.row) {
      DeviceRegistryEntry row;
      row.id = QStringLiteral("row");
      row.port = 2;
      row.role = DeviceRole::decoder;
      row.status = *k.row;
      c->job.registry.append(row);
    }
    const auto lines = watchGateLines(*c);
    QString result;
    auto gate = awaitDetect(*c, stepFor(2, DeviceRole::decoder), 2, result);
    run(c->resumeFactoryDetectAuto());
    EXPECT_FALSE(c->manualTargeting);
    if (k.skipped) {
      run(std::move(gate));
      EXPECT_EQ(result, QStringLiteral("skipped"));
      EXPECT_TRUE(lines->contains(QStringLiteral("Auto queue resumed from port 2 — skipping finished ports ahead…")));
    } else {
      EXPECT_TRUE(c->_factoryDetectCompleter->isPending());
      EXPECT_TRUE(lines->contains(QStringLiteral("Auto queue resumed from port 2 — watching for 127.0.212.12…")));
      c->_answerOpenGatesForShutdown();
      run(std::move(gate));
    }
  }
}

TEST_F(GateControls, ResumeInAPreviewRearmsTheSimulatedDetection) {
  auto c = controller(previewJob(3));
  c->running = true;
  c->manualTargeting = true;
  QString result;
  auto gate = awaitDetect(*c, stepFor(2, DeviceRole::decoder), 2, result);
  EXPECT_FALSE(c->previewAutoDeadline);  // stepping by hand: nothing simulated
  run(c->resumeFactoryDetectAuto());
  EXPECT_FALSE(c->manualTargeting);
  ASSERT_TRUE(c->previewAutoDeadline);
  run(std::move(gate));
  EXPECT_EQ(result, QStringLiteral("hit"));
  EXPECT_TRUE(m_switch.unit(0).sets.isEmpty());
}

TEST_F(GateControls, ResumeDoesNothingAwayFromTheGates) {
  auto c = make();
  c->manualTargeting = true;
  QSignalSpy spy(c.get(), &Controller::changed);
  run(c->resumeFactoryDetectAuto());
  EXPECT_TRUE(c->manualTargeting);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(m_apisMade, 0);
}

// ---- the isolation controls against the switch ----

TEST_F(GateControls, IsolateAndOpenOnePortMoveItOnAndOffItsIsolationVlan) {
  auto c = make();
  c->setIsolationFocusPort(2);
  const auto messages = watchMessages(*c);
  QList<S> shownWhileBusy;
  QObject::connect(c.get(), &Controller::changed, c.get(), [&] {
    if (c->isolationBusy) shownWhileBusy << c->focusIsolationStatus();
  });
  run(c->isolateFocusPort());
  EXPECT_EQ(pvid(2), 3802);
  EXPECT_EQ(setsFor(1) + setsFor(3), 0);
  EXPECT_EQ(c->focusIsolationStatus(), S::isolated);
  EXPECT_TRUE(c->_workingPortsIsolated);
  EXPECT_EQ(*messages, QStringList({"Isolating port 2…", "Port 2 isolated"}));
  EXPECT_TRUE(c->job.logLines.last().endsWith(QStringLiteral("Isolate port 2")));
  EXPECT_EQ(m_clock.waits, std::vector<std::chrono::milliseconds>{500ms});

  messages->clear();
  const bool opened = run(c->fetchFocusPort());
  EXPECT_TRUE(opened);
  EXPECT_EQ(pvid(2), 1);
  EXPECT_EQ(c->focusIsolationStatus(), S::open);
  EXPECT_EQ(*messages, QStringList({"Fetching port 2…", "Port 2 open on management", "Port 2 open"}));
  EXPECT_TRUE(c->job.logLines.last().endsWith(QStringLiteral("Fetch port 2")));
  EXPECT_FALSE(c->isolationBusy);
  EXPECT_TRUE(shownWhileBusy.contains(S::busy));
  EXPECT_EQ(m_apisMade, 1);  // one session serves every control
}

TEST_F(GateControls, AnUplinkFocusIsReportedAndNeverSent) {
  auto c = make();
  c->setIsolationFocusPort(6);
  const bool fetched = run(c->fetchFocusPort());
  EXPECT_TRUE(fetched);
  EXPECT_EQ(c->isolationMessage, QStringLiteral("Port 6 is uplink — already reachable"));
  run(c->isolateFocusPort());
  EXPECT_EQ(c->isolationMessage, QStringLiteral("Port 6 is uplink — not isolated"));
  EXPECT_TRUE(c->portIsolationStatus.empty());
  EXPECT_EQ(m_apisMade, 0);
  EXPECT_TRUE(m_switch.unit(0).sets.isEmpty());
}

TEST_F(GateControls, IsolateAllParksEveryWorkingPortAndAJobWithoutAnyOnlyNotesIt) {
  auto c = make();
  const auto messages = watchMessages(*c);
  run(c->isolateAll());
  for (int p = 1; p <= 5; ++p) {
    EXPECT_EQ(pvid(p), 3800 + p) << p;
    EXPECT_EQ(c->isolationStatusFor(p), S::isolated) << p;
  }
  EXPECT_EQ(setsFor(6), 0);
  EXPECT_EQ(c->isolationStatusFor(6), S::unknown);
  EXPECT_TRUE(c->_workingPortsIsolated);
  EXPECT_EQ(*messages,
            QStringList({"Isolating working ports…", "Isolated ports 1, 2, 3, 4, 5", "All working ports isolated"}));
  EXPECT_TRUE(c->job.logLines.last().endsWith(QStringLiteral("Isolate all: 1, 2, 3, 4, 5")));

  m_switch.unit(0).sets.clear();
  ProvisionJob uplinksOnly = benchJob();
  uplinksOnly.portCount = 2;
  uplinksOnly.criticalPorts = QList<int>{1, 2};
  auto none = make(uplinksOnly);
  run(none->isolateAll());
  EXPECT_TRUE(m_switch.unit(0).sets.isEmpty());
  EXPECT_TRUE(none->portIsolationStatus.empty());
  EXPECT_TRUE(none->_workingPortsIsolated);
  EXPECT_EQ(none->isolationMessage, QStringLiteral("All working ports isolated"));
}

TEST_F(GateControls, RefreshReadsEachWorkingPortBackFromTheSwitch) {
  // A 31-port job on the 28-port fake: ports 29 and 30 are missing from the
  // snapshot, port 31 is the uplink.
  ProvisionJob job = benchJob();
  job.portCount = 31;
  job.criticalPorts = QList<int>{31};
  job.portPlan = port_plan::defaultPortPlan(31);
  auto c = make(job);
  m_switch.port(0, 1).pvid = 3800;  // not an isolation VLAN
  m_switch.port(0, 2).pvid = 3801;
  m_switch.port(0, 3).pvid = 3852;
  m_switch.port(0, 4).pvid = 3853;
  m_switch.port(0, 5).pvid = 1;
  c->portIsolationStatus[29] = S::error;
  c->portIsolationStatus[31] = S::busy;
  run(c->refreshPortIsolationStatus());
  const std::pair<int, S> expected[] = {{1, S::open},    {2, S::isolated}, {3, S::isolated}, {4, S::open},
                                        {5, S::open},    {29, S::error},   {30, S::unknown}, {31, S::busy}};
  for (const auto& [port, status] : expected) EXPECT_EQ(c->isolationStatusFor(port), status) << port;
  EXPECT_EQ(c->isolationMessage, QStringLiteral("Port isolation status refreshed"));
  EXPECT_TRUE(m_switch.unit(0).sets.isEmpty());  // a read only
  EXPECT_FALSE(c->isolationBusy);
}

TEST_F(GateControls, ASwitchThatRefusesOrStopsAnsweringIsShownLoggedAndLeavesTheControlsUsable) {
  struct Fault {
    const char* name;
    std::function<void()> arrange;
    const char* error;
  };
  const Fault faults[] = {
      {"refuses",
       [this] {
         m_beforeSwitchGet = [](const QString&) { throw std::runtime_error("switch refused the request"); };
       },
       "switch refused the request"},
      {"takes requests and never answers", [this] { m_switch.faults(0).stalled = true; }, ""},
      {"is gone", [this] { m_switch.server(0).close(); }, ""},
  };
  struct Control {
    const char* name;
    std::function<QCoro::Task<void>(Controller&)> start;
    const char* message;
    const char* log;
    std::optional<S> focusAfter;  // none: the map is left as it was
  };
  const Control controls[] = {
      {"isolate", [](Controller& c) { return c.isolateFocusPort(); }, "Isolate port 2 failed: ", "Isolate port 2 failed: ",
       S::error},
      {"fetch",
       [](Controller& c) -> QCoro::Task<void> {
         const bool ok = co_await c.fetchFocusPort();
         EXPECT_FALSE(ok);
       },
       "Fetch port 2 failed: ", "Fetch port 2 failed: ", S::error},
      {"isolate all", [](Controller& c) { return c.isolateAll(); }, "Isolate all failed: ", "Isolate all failed: ",
       S::error},
      {"refresh", [](Controller& c) { return c.refreshPortIsolationStatus(); }, "Status refresh failed: ",
       "Port isolation status refresh failed: ", std::nullopt},
  };
  for (const Fault& f : faults) {
    for (const Control& k : controls) {
      SCOPED_TRACE(std::string(f.name) + " / " + k.name);
      m_beforeSwitchGet = nullptr;
      m_switch.faults(0).stalled = false;
      if (!m_switch.server(0).isListening()) {
        ASSERT_TRUE(m_switch.server(0).listen());
      }
      auto c = make();
      run(c->_ensureIsolationSession());
      c->setIsolationFocusPort(2);
      c->portIsolationStatus[2] = S::open;
      f.arrange();
      EXPECT_NO_THROW(run(k.start(*c)));
      ASSERT_TRUE(c->isolationMessage);
      EXPECT_TRUE(c->isolationMessage->startsWith(QString::fromUtf8(k.message) + QString::fromUtf8(f.error)))
          << c->isolationMessage->toStdString();
      EXPECT_GT(c->isolationMessage->size(), int(strlen(k.message)));
      ASSERT_FALSE(c->job.logLines.isEmpty());
      EXPECT_TRUE(c->job.logLines.last().contains(QString::fromUtf8(k.log))) << c->job.logLines.last().toStdString();
      EXPECT_EQ(c->isolationStatusFor(2), k.focusAfter.value_or(S::open));
      EXPECT_FALSE(c->isolationBusy);
      EXPECT_TRUE(c->canUseIsolationControls());  // tried again by hand later
    }
  }
  m_switch.faults(0).stalled = false;
}

TEST_F(GateControls, APreviewOrABusyBenchSendsNothing) {
  struct Case {
    const char* name;
    std::function<void(Controller&)> arrange;
  };
  const Case cases[] = {
      {"preview", [](Controller& c) { c.job.dryRun = true; }},
      {"isolation in flight", [](Controller& c) { c.isolationBusy = true; }},
      {"a review watch is open", [](Controller& c) { c.reviewWatchPort = 3; }},
      {"the run is between gates", [](Controller& c) { c.running = true; }},
      {"manual cabling", [](Controller& c) { c.job.portIsolationMode = PortIsolationMode::manualPhysical; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = make();
    c->setIsolationFocusPort(2);
    k.arrange(*c);
    const bool fetched = run(c->fetchFocusPort());
    EXPECT_FALSE(fetched);
    run(c->isolateFocusPort());
    run(c->isolateAll());
    EXPECT_FALSE(c->isolationMessage);
  }
  EXPECT_EQ(m_apisMade, 0);
  EXPECT_TRUE(m_switch.unit(0).sets.isEmpty());
}

// ---- the run lock ----

TEST_F(GateControls, AnMcpRunKeepsTheHandsOffTheSwitch) {
  ASSERT_TRUE(ProvisionRunLock::tryAcquire(ProvisionRunOwner::mcp));
  const std::pair<const char*, std::function<QCoro::Task<void>(Controller&)>> controls[] = {
      {"isolate", [](Controller& c) { return c.isolateFocusPort(); }},
      {"fetch",
       [](Controller& c) -> QCoro::Task<void> {
         const bool ok = co_await c.fetchFocusPort();
         EXPECT_FALSE(ok);
       }},
      {"isolate all", [](Controller& c) { return c.isolateAll(); }},
      {"refresh", [](Controller& c) { return c.refreshPortIsolationStatus(); }},
  };
  for (const auto& [name, start] : controls) {
    SCOPED_TRACE(name);
    auto c = make();
    c->setIsolationFocusPort(2);
    run(start(*c));
    EXPECT_EQ(c->isolationMessage, kMcpRefusal);
    EXPECT_FALSE(c->isolationBusy);
    EXPECT_TRUE(c->portIsolationStatus.empty());
  }
  EXPECT_EQ(m_apisMade, 0);
  EXPECT_TRUE(m_switch.unit(0).sets.isEmpty());
  EXPECT_EQ(ProvisionRunLock::holder(), ProvisionRunOwner::mcp);
}

TEST_F(GateControls, AHandOperationHoldsTheRunLockWhileItWorksAndLeavesARunsLockAlone) {
  auto c = make();
  c->setIsolationFocusPort(2);
  bool mcpRefusedMeanwhile = false;
  QObject::connect(c.get(), &Controller::changed, c.get(), [&] {
    if (!c->isolationBusy) return;
    const bool mcpGotIt = ProvisionRunLock::tryAcquire(ProvisionRunOwner::mcp);
    if (mcpGotIt) ProvisionRunLock::release(ProvisionRunOwner::mcp);
    mcpRefusedMeanwhile = !mcpGotIt && ProvisionRunLock::holder() == ProvisionRunOwner::wizard;
  });
  run(c->isolateFocusPort());
  EXPECT_TRUE(mcpRefusedMeanwhile);
  EXPECT_FALSE(ProvisionRunLock::holder());  // given back

  // The wizard's own run holds the lock at its gate: the control works under
  // it and leaves it to the run.
  ASSERT_TRUE(ProvisionRunLock::tryAcquire(ProvisionRunOwner::wizard));
  c->running = true;
  c->awaitingFactoryDetect = true;
  run(c->fetchFocusPort());
  EXPECT_EQ(pvid(2), 1);
  EXPECT_EQ(ProvisionRunLock::holder(), ProvisionRunOwner::wizard);
}

}  // namespace
}  // namespace gate_controls_test
}  // namespace brelo::avbp
