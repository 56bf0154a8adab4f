// The gates a run waits at: what each shows, who answers it and how often,
// the bench poll of the factory-detect gate against lanset units on
// loopback, the preview's countdown on the fake clock, and the ledger
// sightings the poll records.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "feature/tools/av_bulk_provision/bench/bench_job_fixture.h"
#include "run_fixture.h"

namespace brelo::avbp {
namespace gates_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::run;
using brelo::test::waitUntil;
using test::runIp;
using Controller = AvBulkProvisionController;

PortProvisionStep stepFor(int port, DeviceRole role, bool roleOpen = false) {
  PortProvisionStep s;
  s.port = port;
  s.role = role;
  s.inferRoleAtDetect = roleOpen;
  return s;
}

QString resultName(const FactoryDetectGateResult& r) {
  if (const auto* hit = std::get_if<FactoryDetectHit>(&r))
    return QStringLiteral("hit %1 %2 %3").arg(hit->detection.ip, hit->detection.mac, enumName(hit->detection.role));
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

QCoro::Task<void> awaitDetect(Controller& c, PortProvisionStep step, int index, int total, QString& out) {
  const FactoryDetectGateResult r = co_await c._waitForFactoryDetect(step, index, total);
  out = resultName(r);
}

QCoro::Task<void> awaitContinue(Controller& c, PortProvisionStep step, bool succeeded, QString& out) {
  const PortContinueAction a = co_await c._waitForPortContinue(step, 2, 3, succeeded);
  out = actionName(a);
}

QCoro::Task<void> awaitCable(Controller& c, PortProvisionStep step, bool isPair, QString& out) {
  co_await c._waitForManualConnect(step, 2, 3, isPair);
  out = QStringLiteral("connected");
}

class WizardGates : public test::WizardRunBench {
 protected:
  // Neither unit at a factory address.
  void clearBench() {
    m_units.placeUnit(0, parking());
    m_units.placeUnit(1, decoderAddress());
  }
  std::shared_ptr<QStringList> watchGateLines(Controller& c) {
    auto lines = std::make_shared<QStringList>();
    QObject::connect(&c, &Controller::changed, &c, [&c, lines] {
      if (c.gateStatusLine && (lines->isEmpty() || lines->last() != *c.gateStatusLine)) *lines << *c.gateStatusLine;
    });
    return lines;
  }
  std::unique_ptr<Controller> controllerWith(ProvisionJob job, std::chrono::milliseconds previewDelay) {
    AvBulkProvisionControllerOptions o = options();
    o.previewAutoDelay = previewDelay;
    auto c = std::make_unique<Controller>(o);
    c->job = std::move(job);
    c->initialized = true;
    return c;
  }
};

TEST_F(WizardGates, AnOpenDetectGateSaysWhatItWatchesFor) {
  clearBench();
  struct Case {
    const char* name;
    bool preview;
    bool roleOpen;
    bool manualTargeting;
    const char* line;
  };
  const Case cases[] = {
      {"live, fixed role", false, false, false, "Watching 127.0.212.11 / 127.0.212.12 (expect 127.0.212.12 on port 2)"},
      {"live, fixed role, by hand", false, false, true,
       "Manual targeting · watching 127.0.212.11 / 127.0.212.12 (expect 127.0.212.12 — auto-provisions, no "
       "auto-advance)"},
      {"live, role-open", false, true, false, "Watching either factory IP on port 2…"},
      {"live, role-open, by hand", false, true, true, "Manual targeting · watching either factory IP on port 2…"},
      {"preview, role-open, by hand", true, true, true,
       "Preview · manual targeting — watching either factory IP, or Next / Resume auto"},
      {"preview, fixed role, by hand", true, false, true,
       "Preview · manual targeting — watching for detect, or Next / Resume auto"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = controller(k.preview ? previewJob(3) : liveJob());
    c->manualTargeting = k.manualTargeting;
    const qint64 generation = c->_factoryDetectGeneration;
    QString result;
    auto gate = awaitDetect(*c, stepFor(2, DeviceRole::decoder, k.roleOpen), 2, 3, result);

    EXPECT_EQ(c->gateStatusLine, QString::fromUtf8(k.line));
    EXPECT_TRUE(c->awaitingFactoryDetect);
    EXPECT_EQ(c->gatePort, 2);
    EXPECT_EQ(c->gateIndex, 2);
    EXPECT_EQ(c->gateTotal, 3);
    EXPECT_EQ(c->gateRole, k.roleOpen ? std::nullopt : std::optional(DeviceRole::decoder));
    EXPECT_EQ(c->gateExpectedFactoryIp, k.roleOpen ? std::nullopt : std::optional(decoderFactory()));
    EXPECT_EQ(c->_gateEncoderFactoryIp, encoderFactory());
    EXPECT_EQ(c->_gateDecoderFactoryIp, decoderFactory());
    EXPECT_EQ(c->_factoryDetectGeneration, generation + 1);
    EXPECT_FALSE(c->previewAutoDeadline);  // watching by hand: no simulated detection
    ASSERT_TRUE(c->_factoryDetectCompleter && c->_factoryDetectCompleter->isPending());

    c->_factoryDetectCompleter->answer(FactoryDetectSkipped{});
    run(std::move(gate));
    EXPECT_EQ(result, QStringLiteral("skipped"));
    EXPECT_FALSE(c->awaitingFactoryDetect);
    EXPECT_FALSE(c->gateStatusLine);
    EXPECT_FALSE(c->_factoryDetectCompleter);
    EXPECT_EQ(c->_factoryDetectGeneration, generation + 2);  // the poll loop of the gate is outdated
  }
}

TEST_F(WizardGates, ARoleOpenPortTakesWhicheverUnitAnswersTheEncoderFirst) {
  struct Case {
    const char* name;
    bool encoderOnBench;
    bool manualTargeting;
    QString result;
    const char* line;
  };
  const Case cases[] = {
      {"both answer", true, false, QStringLiteral("hit 127.0.212.11 00:0b:78:00:60:01 encoder"),
       "Detected Encoder at 127.0.212.11"},
      {"both answer, by hand", true, true, QStringLiteral("hit 127.0.212.11 00:0b:78:00:60:01 encoder"),
       "Detected Encoder at 127.0.212.11 — provisioning (manual targeting)"},
      {"only the decoder", false, false, QStringLiteral("hit 127.0.212.12 00:0b:78:00:60:02 decoder"),
       "Detected Decoder at 127.0.212.12"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    m_units.placeUnit(0, k.encoderOnBench ? encoderFactory() : parking());
    auto c = controller(liveJob());
    c->manualTargeting = k.manualTargeting;
    const auto lines = watchGateLines(*c);
    QString result;
    run(awaitDetect(*c, stepFor(2, DeviceRole::encoder, true), 2, 2, result));

    EXPECT_EQ(result, k.result);
    EXPECT_EQ(lines->last(), QString::fromUtf8(k.line));
    const DeviceRole seen = k.encoderOnBench ? DeviceRole::encoder : DeviceRole::decoder;
    EXPECT_EQ(c->gateRole, seen);
    EXPECT_EQ(c->gateExpectedFactoryIp, k.encoderOnBench ? encoderFactory() : decoderFactory());
    // What the poll saw is in the port's ledger.
    const PortLedgerEntry* ledger = c->job.portLedger.find(2);
    ASSERT_TRUE(ledger);
    EXPECT_EQ(ledger->factoryIp, k.encoderOnBench ? encoderFactory() : decoderFactory());
    EXPECT_EQ(ledger->seenRole, seen);
    EXPECT_EQ(ledger->plannedRole, seen);
    EXPECT_EQ(ledger->status, PortLedgerStatus::seen);
    EXPECT_TRUE(m_clock.waits.empty());  // found on the first poll
  }
}

TEST_F(WizardGates, APollThatReturnsToAClosedGateChangesNothing) {
  enum class Closed { disposed, newGate, answered };
  for (Closed closed : {Closed::disposed, Closed::newGate, Closed::answered}) {
    SCOPED_TRACE(static_cast<int>(closed));
    const auto requestsBefore = m_units.requests().size();
    m_clock.waits.clear();
    auto c = controller(liveJob());  // the encoder waits at its factory address
    c->awaitingFactoryDetect = true;
    c->gateRole = DeviceRole::encoder;
    c->gateStatusLine = QStringLiteral("before");
    c->_factoryDetectCompleter.emplace();
    PendingAnswer<FactoryDetectGateResult> gate = *c->_factoryDetectCompleter;
    c->_factoryDetectGeneration = 7;
    auto loop = c->_factoryDetectPollLoop(stepFor(1, DeviceRole::encoder), 7);

    // The first poll is on its way when the gate goes.
    switch (closed) {
      case Closed::disposed:
        c->_disposed = true;
        break;
      case Closed::newGate:
        c->_factoryDetectGeneration = 8;
        break;
      case Closed::answered:
        gate.answer(FactoryDetectSkipped{});
        break;
    }
    run(std::move(loop));
    EXPECT_GT(m_units.requests().size(), requestsBefore);  // the poll did go out
    EXPECT_EQ(c->gateStatusLine, QStringLiteral("before"));
    EXPECT_EQ(c->job.portLedger.find(1), nullptr);
    EXPECT_EQ(gate.isPending(), closed != Closed::answered);
    EXPECT_TRUE(m_clock.waits.empty());  // no pause before a second poll
  }
}

TEST_F(WizardGates, ThePreviewCountdownTicksEachSecondAndSimulatesTheUnit) {
  struct Case {
    const char* name;
    std::chrono::milliseconds delay;
    bool roleOpen;
    int index;
    DeviceRole role;
    QList<int> seconds;
    std::vector<std::chrono::milliseconds> waits;
  };
  QList<int> fromNinetyNine;
  for (int s = 99; s >= 1; --s) fromNinetyNine << s;
  const Case cases[] = {
      {"two seconds", 2000ms, false, 1, DeviceRole::decoder, {2, 1}, {1000ms, 1000ms}},
      {"a second and a half", 1500ms, false, 1, DeviceRole::decoder, {2, 1}, {1000ms, 500ms}},
      {"under a second", 400ms, false, 1, DeviceRole::decoder, {1}, {400ms}},
      {"never shown above 99", 150000ms, false, 1, DeviceRole::decoder, fromNinetyNine,
       std::vector<std::chrono::milliseconds>(150, 1000ms)},
      {"role-open, odd position", 2000ms, true, 3, DeviceRole::encoder, {2, 1}, {1000ms, 1000ms}},
      {"role-open, even position", 2000ms, true, 2, DeviceRole::decoder, {2, 1}, {1000ms, 1000ms}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    m_clock.waits.clear();
    auto c = controllerWith(previewJob(4), k.delay);
    const auto lines = watchGateLines(*c);
    const QDateTime start = m_clock.wall;
    QString result;
    auto gate = awaitDetect(*c, stepFor(1, DeviceRole::decoder, k.roleOpen), k.index, 4, result);
    EXPECT_EQ(c->previewAutoDeadline, start.addMSecs(k.delay.count()));
    run(std::move(gate));

    const QString role = k.role == DeviceRole::encoder ? QStringLiteral("Encoder") : QStringLiteral("Decoder");
    const QString ip = k.role == DeviceRole::encoder ? encoderFactory() : decoderFactory();
    QStringList expected;
    for (int s : k.seconds)
      expected << QString::fromUtf8("Preview · auto in %1s (simulated %2 at %3)").arg(QString::number(s), role, ip);
    expected << QString::fromUtf8("Preview · simulated detect at %1 — provisioning").arg(ip);
    EXPECT_EQ(*lines, expected);
    EXPECT_EQ(m_clock.waits, k.waits);
    const QString mac = k.role == DeviceRole::encoder ? QStringLiteral("aa:bb:cc:dd:ee:01") : QStringLiteral("aa:bb:cc:dd:ee:02");
    EXPECT_EQ(result, QStringLiteral("hit %1 %2 %3").arg(ip, mac, enumName(k.role)));
    EXPECT_FALSE(c->previewAutoDeadline);
    EXPECT_FALSE(c->awaitingFactoryDetect);
    EXPECT_TRUE(c->job.portLedger.isEmpty());  // a preview records no sightings
  }
}

TEST_F(WizardGates, TheCountdownStopsWhenTheInstallerTakesOverAndRearmingLeavesOne) {
  auto c = controller(previewJob(2));
  QString result;
  auto gate = awaitDetect(*c, stepFor(1, DeviceRole::encoder), 1, 2, result);
  ASSERT_TRUE(c->previewAutoDeadline);
  c->manualTargeting = true;
  ASSERT_TRUE(waitUntil([&] { return !c->previewAutoDeadline; }));
  EXPECT_TRUE(c->awaitingFactoryDetect);
  EXPECT_TRUE(c->_factoryDetectCompleter->isPending());  // no simulated unit once stepping by hand
  EXPECT_EQ(m_clock.waits, std::vector<std::chrono::milliseconds>{1000ms});

  // Armed again, and once more at once: only the newest countdown goes on.
  c->manualTargeting = false;
  m_clock.waits.clear();
  c->_armPreviewFactoryDetectTimer(stepFor(1, DeviceRole::encoder), 1);
  c->_armPreviewFactoryDetectTimer(stepFor(1, DeviceRole::encoder), 1);
  run(std::move(gate));
  EXPECT_EQ(result, QStringLiteral("hit 127.0.212.11 aa:bb:cc:dd:ee:01 encoder"));
  EXPECT_EQ(m_clock.waits, (std::vector<std::chrono::milliseconds>{1000ms, 1000ms, 1000ms}));
}

TEST_F(WizardGates, ThePortContinueGateSaysHowThePortEndedAndResumeAutoEndsSteppingByHand) {
  struct Case {
    const char* name;
    bool succeeded;
    bool rows;
    PortContinueAction answer;
    const char* line;
    bool manualAfter;
  };
  const Case cases[] = {
      {"failed", false, true, PortContinueAction::previous,
       "Provisioning failed — Next to continue, Previous to revisit, or Resume auto", true},
      {"provisioned, no row", true, false, PortContinueAction::next, "Provisioned — Next to continue, or Resume auto",
       true},
      {"provisioned, newest row", true, true, PortContinueAction::resumeAuto,
       "Provisioned → 127.0.212.32 — Next to continue, or Resume auto", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = controller(liveJob());
    c->manualTargeting = true;
    if (k.rows) {
      auto row = [](const char* id, DeviceRole role, const QString& ip) {
        DeviceRegistryEntry e = test::registryRow(id, role, ip, std::nullopt, ProvisioningStatus::provisioned);
        e.port = 2;
        return e;
      };
      // The newest row of the port and role gives the address; another role's does not.
      c->job.registry = {row("old", DeviceRole::decoder, decoderAddress()), row("new", DeviceRole::decoder, runIp(32)),
                         row("other", DeviceRole::encoder, encoderAddress())};
    }
    QString result;
    auto gate = awaitContinue(*c, stepFor(2, DeviceRole::decoder), k.succeeded, result);
    EXPECT_EQ(c->gateStatusLine, QString::fromUtf8(k.line));
    EXPECT_TRUE(c->awaitingPortContinue);
    EXPECT_EQ(c->gatePort, 2);
    EXPECT_EQ(c->gateRole, DeviceRole::decoder);
    EXPECT_EQ(c->gateIndex, 2);
    EXPECT_EQ(c->gateTotal, 3);
    ASSERT_TRUE(c->_portContinueCompleter);
    c->_portContinueCompleter->answer(k.answer);
    run(std::move(gate));
    EXPECT_EQ(result, actionName(k.answer));
    EXPECT_EQ(c->manualTargeting, k.manualAfter);
    EXPECT_FALSE(c->awaitingPortContinue);
    EXPECT_FALSE(c->gateStatusLine);
    EXPECT_FALSE(c->_portContinueAssignedIp);
    EXPECT_FALSE(c->_portContinueCompleter);
  }
}

TEST_F(WizardGates, TheCableGateNamesThePortOrThePair) {
  for (bool isPair : {false, true}) {
    SCOPED_TRACE(isPair);
    auto c = controller(liveJob());
    QSignalSpy spy(c.get(), &Controller::changed);
    QString result;
    auto gate = awaitCable(*c, stepFor(5, DeviceRole::decoder), isPair, result);
    EXPECT_TRUE(c->awaitingManualConnect);
    EXPECT_EQ(c->manualConnectIsPair, isPair);
    EXPECT_EQ(c->manualConnectPort, isPair ? 2 : 5);  // a pair is named by its number
    EXPECT_EQ(c->manualConnectRole, DeviceRole::decoder);
    EXPECT_EQ(c->manualConnectIndex, 2);
    EXPECT_EQ(c->manualConnectTotal, 3);
    EXPECT_EQ(spy.count(), 1);
    c->_manualConnectCompleter->answer();
    run(std::move(gate));
    EXPECT_EQ(result, QStringLiteral("connected"));
    EXPECT_FALSE(c->awaitingManualConnect);
    EXPECT_FALSE(c->manualConnectIsPair);
    EXPECT_FALSE(c->manualConnectPort);
    EXPECT_FALSE(c->manualConnectRole);
    EXPECT_FALSE(c->_manualConnectCompleter);
    EXPECT_EQ(spy.count(), 2);
  }
}

TEST_F(WizardGates, AbortAnswersTheOpenGateOnceAndASecondAbortChangesNothing) {
  enum class Gate { factoryDetect, portContinue, manualConnect };
  struct Case {
    Gate gate;
    QString answer;
  };
  for (const Case& k : {Case{Gate::factoryDetect, QStringLiteral("skipped")}, Case{Gate::portContinue, QStringLiteral("next")},
                        Case{Gate::manualConnect, QStringLiteral("connected")}}) {
    SCOPED_TRACE(k.answer.toStdString());
    // A preview: its detect gate counts down, so only the abort may answer
    // it before the clock moves.
    auto c = controller(previewJob(2));
    c->running = true;
    c->_orchestrator = std::make_shared<ProvisioningOrchestrator>(c->job);
    QString result;
    std::optional<QCoro::Task<void>> gate;
    switch (k.gate) {
      case Gate::factoryDetect:
        gate.emplace(awaitDetect(*c, stepFor(1, DeviceRole::encoder), 1, 2, result));
        ASSERT_TRUE(c->previewAutoDeadline);
        break;
      case Gate::portContinue:
        gate.emplace(awaitContinue(*c, stepFor(1, DeviceRole::encoder), true, result));
        break;
      case Gate::manualConnect:
        gate.emplace(awaitCable(*c, stepFor(1, DeviceRole::encoder), false, result));
        break;
    }
    run(c->abortProvisioning());
    EXPECT_TRUE(c->abortRequested);
    EXPECT_TRUE(c->_orchestrator->abortRequested());
    EXPECT_FALSE(c->previewAutoDeadline);
    // A second abort finds the run stopping already.
    const auto first = c->_orchestrator;
    c->_orchestrator = std::make_shared<ProvisioningOrchestrator>(c->job);
    run(c->abortProvisioning());
    EXPECT_FALSE(c->_orchestrator->abortRequested());

    run(std::move(*gate));
    EXPECT_EQ(result, k.answer);
    EXPECT_FALSE(c->awaitingFactoryDetect);
    EXPECT_FALSE(c->awaitingPortContinue);
    EXPECT_FALSE(c->awaitingManualConnect);
    EXPECT_TRUE(c->running);  // until the run itself has ended
  }
}

TEST_F(WizardGates, ShutdownAnswersEveryPendingGateAndStopsTheCountdown) {
  auto c = controller(previewJob(2));
  QString detect, cable, next;
  auto detectGate = awaitDetect(*c, stepFor(1, DeviceRole::encoder), 1, 2, detect);
  auto cableGate = awaitCable(*c, stepFor(1, DeviceRole::encoder), false, cable);
  auto continueGate = awaitContinue(*c, stepFor(1, DeviceRole::encoder), true, next);
  ASSERT_TRUE(c->previewAutoDeadline);
  c->_answerOpenGatesForShutdown();
  EXPECT_FALSE(c->previewAutoDeadline);
  run(std::move(detectGate));
  run(std::move(cableGate));
  run(std::move(continueGate));
  EXPECT_EQ(detect, QStringLiteral("skipped"));
  EXPECT_EQ(cable, QStringLiteral("connected"));
  EXPECT_EQ(next, QStringLiteral("next"));
  EXPECT_TRUE(m_clock.waits.empty() || m_clock.waits == std::vector<std::chrono::milliseconds>{1000ms});
  // Nothing left to answer: a second call is harmless.
  c->_answerOpenGatesForShutdown();
}

TEST_F(WizardGates, AGateOfADisposedWizardLetsTheRunGoOnAtOnce) {
  auto c = controller(liveJob());
  c->_disposed = true;
  EXPECT_EQ(resultName(run(c->_waitForFactoryDetect(stepFor(1, DeviceRole::encoder), 1, 2))), QStringLiteral("skipped"));
  EXPECT_EQ(run(c->_waitForPortContinue(stepFor(1, DeviceRole::encoder), 1, 2, true)), PortContinueAction::next);
  run(c->_waitForManualConnect(stepFor(1, DeviceRole::encoder), 1, 2));
  EXPECT_FALSE(c->awaitingFactoryDetect);
  EXPECT_FALSE(c->awaitingPortContinue);
  EXPECT_FALSE(c->awaitingManualConnect);
  EXPECT_FALSE(c->_factoryDetectCompleter);
}

TEST_F(WizardGates, APollRecordsOnlyTheSightingsThatBelongToThePort) {
  BenchFactoryProbe both;
  both.encoderIp = encoderFactory();
  both.decoderIp = decoderFactory();
  both.encoderPresent = both.decoderPresent = true;
  both.encoderSettings = BenchFactorySettings{encoderFactory(), QStringLiteral("00:0b:78:00:60:01")};
  both.decoderSettings = BenchFactorySettings{decoderFactory(), QStringLiteral("00:0b:78:00:60:02")};
  BenchFactoryProbe decoderOnly = both;
  decoderOnly.encoderPresent = false;
  decoderOnly.encoderSettings.reset();
  BenchFactoryProbe decoderUnread = decoderOnly;
  decoderUnread.decoderSettings.reset();

  struct Case {
    const char* name;
    bool preview;
    const BenchFactoryProbe& probe;
    bool openDetection;
    std::optional<DeviceRole> role;
    std::optional<DeviceRole> planned;
    std::optional<DeviceRole> seen;
  };
  const Case cases[] = {
      {"a preview records nothing", true, both, true, std::nullopt, std::nullopt, std::nullopt},
      {"open detection takes the encoder first", false, both, true, std::nullopt, DeviceRole::encoder, DeviceRole::encoder},
      {"open detection of a lone decoder", false, decoderOnly, true, std::nullopt, DeviceRole::decoder, DeviceRole::decoder},
      {"open detection keeps the planned role", false, decoderOnly, true, DeviceRole::encoder, DeviceRole::encoder,
       DeviceRole::decoder},
      {"a fixed port counts its own role", false, both, false, DeviceRole::decoder, DeviceRole::decoder, DeviceRole::decoder},
      {"a fixed port ignores the other role", false, decoderOnly, false, DeviceRole::encoder, std::nullopt, std::nullopt},
      {"a unit without settings is no sighting", false, decoderUnread, false, DeviceRole::decoder, std::nullopt,
       std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = controller(k.preview ? previewJob(2) : liveJob());
    c->_recordFactorySightingsFromProbe(1, k.probe, k.openDetection, k.role);
    const PortLedgerEntry* ledger = c->job.portLedger.find(1);
    ASSERT_EQ(ledger != nullptr, k.seen.has_value());
    if (!ledger) continue;
    EXPECT_EQ(ledger->seenRole, k.seen);
    EXPECT_EQ(ledger->plannedRole, k.planned);
    const BenchFactorySettings& s = *k.seen == DeviceRole::encoder ? *k.probe.encoderSettings : *k.probe.decoderSettings;
    EXPECT_EQ(ledger->factoryIp, s.ip);
    EXPECT_EQ(ledger->factoryMac, s.mac);
  }
}

}  // namespace
}  // namespace gates_test
}  // namespace brelo::avbp
