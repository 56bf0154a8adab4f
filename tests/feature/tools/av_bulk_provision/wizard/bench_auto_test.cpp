// Auto bench against lanset units on loopback: the two lanes side by side,
// the confirmation at the new address, settling, pausing on errors and
// resuming, the run lock shared with MCP runs, and the channel loop of the
// KX-VI794 line.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QPointer>
#include <QTimer>

#include "bench_auto_fixture.h"
#include "common/json.h"
#include "fakes/udp_peer_fake.h"
#include "feature/tools/av_bulk_provision/endpoint/vi794/provisioner_vi794.h"
#include "feature/tools/av_bulk_provision/wizard/bench_error_classifier.h"

namespace brelo::avbp {
namespace bench_auto_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::LansetUnitFake;
using brelo::test::waitUntil;
using test::kBenchDecoderFactory;
using test::kBenchDecoderPool1;
using test::kBenchEncoderFactory;
using test::kBenchEncoderPool1;
using test::kBenchEncoderPool2;
using test::kBenchShelf;

class BenchAutoTest : public test::BenchAutoFixture {
 protected:
  // A GET of the settings page at `ip` since the request log had `from` entries.
  static int readsAt(const LansetUnitFake& units, const QString& ip, qsizetype from = 0) {
    int n = 0;
    for (qsizetype i = from; i < units.requests().size(); ++i) {
      const LansetUnitFake::Request& r = units.requests()[i];
      n += r.address == ip && r.method == "GET" ? 1 : 0;
    }
    return n;
  }
};

// ---- start ----

TEST_F(BenchAutoTest, StartRefusesWhenActiveOrForAJobNeitherLoopServes) {
  auto c = controller();
  c->job.portIsolationMode = PortIsolationMode::switchAutomated;  // a plan run: no bench
  ASSERT_FALSE(c->usesBenchAuto());
  const qint64 generation = c->_benchGeneration;
  EXPECT_FALSE(c->startBenchAuto());
  EXPECT_FALSE(c->benchAutoRunning);
  EXPECT_EQ(c->benchAutoPhase, BenchAutoPhase::idle);
  EXPECT_FALSE(c->benchAutoStatusLine);
  EXPECT_EQ(c->_benchGeneration, generation);

  auto d = controller();
  d->job.dryRun = true;
  EXPECT_FALSE(d->startBenchAuto());  // nothing was sweeping
  ASSERT_TRUE(d->benchAutoRunning);
  const qint64 running = d->_benchGeneration;
  d->benchAutoError = QStringLiteral("kept");
  EXPECT_FALSE(d->startBenchAuto());
  EXPECT_EQ(d->_benchGeneration, running);
  EXPECT_EQ(d->benchAutoError, QStringLiteral("kept"));
  d->stopBenchAuto();
}

TEST_F(BenchAutoTest, StartCancelsARunningSweepAndSaysSo) {
  auto c = controller();
  c->job.dryRun = true;
  c->poolSweepRunning = true;
  EXPECT_TRUE(c->startBenchAuto());
  EXPECT_FALSE(c->poolSweepRunning);
  EXPECT_TRUE(c->benchAutoRunning);
  EXPECT_EQ(c->benchAutoPhase, BenchAutoPhase::polling);
  c->stopBenchAuto();
}

// ---- the factory-address loop on a live bench ----

TEST_F(BenchAutoTest, TwoEncodersAndADecoderProvisionInTwoLanesConfirmSettleAndShowOnTheMap) {
  // The second encoder waits on the shelf and is cabled once the first has
  // left the factory address.
  LansetUnitFake units({kBenchEncoderFactory, kBenchDecoderFactory, kBenchShelf, kBenchEncoderPool1,
                        kBenchEncoderPool2, kBenchDecoderPool1},
                       3);
  movesAtOnce(units, 3);
  units.unit(0).mac = QStringLiteral("00:0B:78:00:60:01");
  units.unit(1).mac = QStringLiteral("00:0B:78:00:60:02");
  units.unit(2).mac = QStringLiteral("00:0B:78:00:60:03");
  ASSERT_TRUE(units.listen());
  QObject::connect(&units, &LansetUnitFake::unitMoved, &units, [&](int unit, const QString&) {
    if (unit == 0) units.placeUnit(2, kBenchEncoderFactory);
  });
  // An MCP run asking for the bench while a lane's unit is being provisioned.
  std::vector<bool> mcpGotTheLock;
  auto c = controller([&](AvBulkProvisionControllerOptions& o) {
    auto make = o.orchestrator.endpointProvisionerFactory.create;
    o.orchestrator.endpointProvisionerFactory = {[make, &mcpGotTheLock](EndpointModel m, DeviceRole r) {
      const bool got = ProvisionRunLock::tryAcquire(ProvisionRunOwner::mcp);
      if (got) ProvisionRunLock::release(ProvisionRunOwner::mcp);
      mcpGotTheLock.push_back(got);
      return make(m, r);
    }};
  });
  size_t mostLanes = 0;
  QStringList statuses;
  QObject::connect(c.get(), &AvBulkProvisionController::changed, c.get(), [&] {
    mostLanes = std::max(mostLanes, c->_benchLanesInFlight.size());
    if (c->benchAutoStatusLine && (statuses.isEmpty() || statuses.last() != *c->benchAutoStatusLine))
      statuses << *c->benchAutoStatusLine;
  });

  EXPECT_FALSE(c->startBenchAuto());
  const auto settledAll = [&] {
    return countStatus(*c, ProvisioningStatus::provisioned) == 3 && !c->_benchEncoderCooling &&
           !c->_benchDecoderCooling && c->_benchLanesInFlight.empty() && !c->_benchEncoderConfirmScheduled;
  };
  ASSERT_TRUE(waitUntil(settledAll, 20s)) << logOf(*c) << "\n" << statuses.join('\n').toStdString();

  EXPECT_EQ(mostLanes, 2u);  // encoder and decoder side by side
  ASSERT_FALSE(mcpGotTheLock.empty());
  EXPECT_EQ(std::count(mcpGotTheLock.begin(), mcpGotTheLock.end(), true), 0);
  EXPECT_FALSE(ProvisionRunLock::holder());
  EXPECT_EQ(units.unitAt(kBenchEncoderPool1), 0);
  EXPECT_EQ(units.unitAt(kBenchDecoderPool1), 1);
  EXPECT_EQ(units.unitAt(kBenchEncoderPool2), 2);
  for (const QString& ip : {kBenchEncoderPool1, kBenchEncoderPool2, kBenchDecoderPool1}) {
    SCOPED_TRACE(ip.toStdString());
    EXPECT_TRUE(statuses.contains(QString::fromUtf8("Live at %1 — settling…").arg(ip)))
        << statuses.join('\n').toStdString();
    EXPECT_GE(readsAt(units, ip), 1);  // confirmed by reading it at its new address
  }
  EXPECT_FALSE(c->benchAutoError);
  EXPECT_TRUE(c->benchAutoRunning);
  EXPECT_FALSE(c->_benchEncoderOrchestrator);
  EXPECT_FALSE(c->_benchDecoderOrchestrator);
  const QSet<int> ports = [&] {
    QSet<int> out;
    for (const DeviceRegistryEntry& e : c->job.registry) out.insert(e.port);
    return out;
  }();
  EXPECT_EQ(ports.size(), 3);  // every unit got its own bench number

  const BenchSubnetMapModel map = c->benchSubnetMap();
  EXPECT_EQ(map.encoderSuccessCount(), 2);
  EXPECT_EQ(map.decoderSuccessCount(), 1);
  ASSERT_TRUE(map.live);
  EXPECT_EQ(map.live->phase, c->benchAutoPhase);

  c->stopBenchAuto();
  EXPECT_EQ(c->benchAutoPhase, BenchAutoPhase::idle);
}

TEST_F(BenchAutoTest, ASilentUnitPausesTheBenchAfterTwelveReadsAndResumeContinues) {
  LansetUnitFake units({kBenchEncoderFactory, kBenchShelf, kBenchEncoderPool1, kBenchEncoderPool2}, 2);
  movesAtOnce(units, 2);
  ASSERT_TRUE(units.listen());
  auto c = controller();
  // The first unit answers the apply and its new address once, then drops off
  // the network: only the bench's confirmation can notice.
  qsizetype silentFrom = -1;
  QObject::connect(c.get(), &AvBulkProvisionController::changed, c.get(), [&] {
    if (silentFrom < 0 && c->_benchEncoderCooling && units.unitAt(kBenchEncoderPool1) == 0) {
      units.placeUnit(0, QString());
      silentFrom = units.requests().size();
    }
  });

  c->startBenchAuto();
  ASSERT_TRUE(waitUntil([&] { return c->benchAutoPhase == BenchAutoPhase::error; }, 20s)) << logOf(*c);
  const QString silent = QStringLiteral("Unit silent at new IP (%1)").arg(kBenchEncoderPool1);
  EXPECT_EQ(c->benchAutoError, silent);
  EXPECT_EQ(c->benchAutoStatusLine, QStringLiteral("Unit silent at new IP"));
  EXPECT_FALSE(c->benchAutoRunning);
  ASSERT_GE(silentFrom, 0);
  EXPECT_EQ(readsAt(units, kBenchEncoderPool1, silentFrom), 12);
  const DeviceRegistryEntry* row = entryAt(*c, kBenchEncoderPool1);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->status, ProvisioningStatus::failed);
  EXPECT_EQ(row->lastError, silent);
  EXPECT_FALSE(c->_benchEncoderCooling);
  EXPECT_FALSE(c->_benchEncoderConfirmIp);
  EXPECT_FALSE(c->job.verificationPassed);
  EXPECT_TRUE(logHas(*c, QStringLiteral("[bench] ") + silent)) << logOf(*c);
  EXPECT_EQ(BenchErrorClassifier::latestFailed(c->job)->id, row->id);

  // The installer cables the next unit and resumes.
  units.placeUnit(1, kBenchEncoderFactory);
  EXPECT_FALSE(c->resumeBenchAutoAfterError());
  EXPECT_TRUE(c->benchAutoRunning);
  EXPECT_FALSE(c->benchAutoError);
  ASSERT_TRUE(waitUntil([&] { return countStatus(*c, ProvisioningStatus::provisioned) == 1 && !c->_benchEncoderCooling; },
                        20s))
      << logOf(*c);
  // The failed unit was cleared and its address given back before the retry.
  EXPECT_EQ(countStatus(*c, ProvisioningStatus::failed), 0);
  EXPECT_TRUE(logHas(*c, QStringLiteral("[bench] Cleared 1 failed Encoder device(s) before retry")));
  EXPECT_NE(c->benchAutoPhase, BenchAutoPhase::error);
  c->stopBenchAuto();
}

// ---- bad input reaching the lanes ----

TEST_F(BenchAutoTest, AUnitWithoutAReadableMacPausesTheBench) {
  LansetUnitFake units({kBenchEncoderFactory}, 1);
  units.unit(0).page = LansetUnitFake::PageStyle::noMac;
  ASSERT_TRUE(units.listen());
  // The factory read saw a unit but no MAC; the lane's own MAC read fails too.
  auto c = controller([](AvBulkProvisionControllerOptions& o) {
    o.benchFactoryProbe = [](const ProvisionJob&) -> QCoro::Task<BenchFactoryProbe> {
      BenchFactoryProbe p;
      p.encoderIp = kBenchEncoderFactory;
      p.decoderIp = kBenchDecoderFactory;
      p.encoderPresent = true;
      p.encoderSettings = BenchFactorySettings{kBenchEncoderFactory, QString()};
      co_return p;
    };
  });
  c->startBenchAuto();
  ASSERT_TRUE(waitUntil([&] { return c->benchAutoPhase == BenchAutoPhase::error; }, 10s)) << logOf(*c);
  EXPECT_EQ(c->benchAutoError, QStringLiteral("Encoder: detected at %1 but could not read MAC").arg(kBenchEncoderFactory));
  EXPECT_TRUE(c->job.registry.isEmpty());
  EXPECT_EQ(c->_benchDeviceIndexSeq, 0);  // no bench number used up
  EXPECT_TRUE(c->_benchLanesInFlight.empty());
  EXPECT_FALSE(c->_benchEncoderLaneFactoryIp);
}

TEST_F(BenchAutoTest, AnExhaustedPoolStopsAutoBenchInIdleWithTheErrorKept) {
  LansetUnitFake units({kBenchEncoderFactory, kBenchEncoderPool1}, 1);
  movesAtOnce(units, 1);
  ASSERT_TRUE(units.listen());
  auto c = controller();
  // A one-address encoder pool that a provisioned unit already holds.
  c->job.ipPools = IpPoolConfig{kBenchEncoderPool1, kBenchEncoderPool1, kBenchDecoderPool1, test::kBenchDecoderPoolLast};
  DeviceRegistryEntry held;
  held.id = QStringLiteral("held");
  held.role = DeviceRole::encoder;
  held.endpointModel = EndpointModel::kx515;
  held.port = 1;
  held.assignedIp = kBenchEncoderPool1;
  held.status = ProvisioningStatus::provisioned;
  c->job.registry = {held};
  c->job.verificationPassed = true;

  c->startBenchAuto();
  ASSERT_TRUE(waitUntil([&] { return c->benchAutoError.has_value(); }, 10s)) << logOf(*c);
  EXPECT_TRUE(c->benchAutoError->startsWith(QStringLiteral("Encoder: "))) << c->benchAutoError->toStdString();
  EXPECT_TRUE(c->benchAutoError->contains(QStringLiteral("IP pool"))) << c->benchAutoError->toStdString();
  EXPECT_EQ(c->benchAutoPhase, BenchAutoPhase::idle);
  EXPECT_FALSE(c->benchAutoRunning);
  EXPECT_EQ(c->benchAutoStatusLine, QStringLiteral("IP pool full"));
  EXPECT_FALSE(c->job.verificationPassed);
  EXPECT_EQ(units.unitAt(kBenchEncoderFactory), 0);  // nothing was applied
  EXPECT_FALSE(ProvisionRunLock::holder());
  EXPECT_FALSE(c->_benchEncoderOrchestrator);
}

TEST_F(BenchAutoTest, AConfirmationOfAReplacedJobEndsWithoutTouchingTheNewJob) {
  LansetUnitFake units({kBenchEncoderFactory, kBenchEncoderPool1}, 1);
  movesAtOnce(units, 1);
  ASSERT_TRUE(units.listen());
  auto c = controller();
  bool replaced = false;
  QObject::connect(c.get(), &AvBulkProvisionController::changed, c.get(), [&] {
    if (replaced || !c->_benchEncoderConfirmScheduled) return;
    replaced = true;
    units.placeUnit(0, QString());  // silent, so the confirmation keeps reading
    ProvisionJob::Init init;
    init.id = QStringLiteral("1700000000198");
    init.endpointProductLine = EndpointProductLine::kx861;
    init.portIsolationMode = PortIsolationMode::manualPhysical;
    c->job = ProvisionJob(init);
    c->job.usePortPlanTemplate = false;
    c->job.dryRun = false;
  });
  c->startBenchAuto();
  ASSERT_TRUE(waitUntil([&] { return replaced && !c->_benchEncoderConfirmScheduled; }, 20s)) << logOf(*c);
  EXPECT_TRUE(c->job.registry.isEmpty());
  EXPECT_FALSE(c->benchAutoError);
  EXPECT_NE(c->benchAutoPhase, BenchAutoPhase::error);
  EXPECT_TRUE(c->job.logLines.filter(QStringLiteral("silent")).isEmpty()) << logOf(*c);
  c->stopBenchAuto();
}

// ---- the run lock shared with MCP runs ----

TEST_F(BenchAutoTest, AnMcpRunKeepsAutoBenchFromStarting) {
  LansetUnitFake units({kBenchEncoderFactory}, 1);
  ASSERT_TRUE(units.listen());
  ASSERT_TRUE(ProvisionRunLock::tryAcquire(ProvisionRunOwner::mcp));
  auto c = controller();
  EXPECT_FALSE(c->startBenchAuto());
  EXPECT_FALSE(c->benchAutoRunning);
  EXPECT_EQ(c->benchAutoStatusLine, QString::fromUtf8(ProvisionRunLock::kMcpRunInProgress));
  EXPECT_TRUE(units.requests().isEmpty());
  EXPECT_EQ(ProvisionRunLock::holder(), ProvisionRunOwner::mcp);
}

TEST_F(BenchAutoTest, AnMcpRunThatStartsWhileAutoBenchWatchesStopsTheNextLane) {
  LansetUnitFake units({kBenchEncoderFactory, kBenchEncoderPool1}, 1);
  ASSERT_TRUE(units.listen());
  auto c = controller();
  c->startBenchAuto();
  ASSERT_TRUE(ProvisionRunLock::tryAcquire(ProvisionRunOwner::mcp));
  ASSERT_TRUE(waitUntil([&] { return c->benchAutoPhase == BenchAutoPhase::error; }, 10s)) << logOf(*c);
  EXPECT_EQ(c->benchAutoError, QString::fromUtf8(ProvisionRunLock::kMcpRunInProgress));
  EXPECT_TRUE(c->job.registry.isEmpty());
  EXPECT_EQ(units.unitAt(kBenchEncoderFactory), 0);
  EXPECT_EQ(ProvisionRunLock::holder(), ProvisionRunOwner::mcp);
}

TEST_F(BenchAutoTest, AWizardClosedWhileALaneProvisionsGivesTheRunLockBack) {
  LansetUnitFake units({kBenchEncoderFactory, kBenchEncoderPool1}, 1);
  movesAtOnce(units, 1);
  ASSERT_TRUE(units.listen());
  QPointer<AvBulkProvisionController> alive;
  std::optional<ProvisionRunOwner> heldMidLane;
  std::unique_ptr<AvBulkProvisionController> owned = controller([&](AvBulkProvisionControllerOptions& o) {
    auto make = o.orchestrator.endpointProvisionerFactory.create;
    o.orchestrator.endpointProvisionerFactory = {[make, &alive, &heldMidLane](EndpointModel m, DeviceRole r) {
      heldMidLane = ProvisionRunLock::holder();
      // The installer closes the wizard while the unit is being set up.
      QTimer::singleShot(0, [&alive] {
        if (alive) alive->dispose();
      });
      return make(m, r);
    }};
  });
  AvBulkProvisionController* c = owned.release();  // dispose deletes it
  alive = c;
  c->startBenchAuto();
  ASSERT_TRUE(waitUntil([&] { return !alive; }, 20s));
  EXPECT_EQ(heldMidLane, ProvisionRunOwner::wizard);
  EXPECT_FALSE(ProvisionRunLock::holder());
  EXPECT_TRUE(ProvisionRunLock::tryAcquire(ProvisionRunOwner::mcp));
}

// ---- preview ----

TEST_F(BenchAutoTest, APreviewBenchInventsUnitsAndSettlesThemWithoutANetworkRead) {
  LansetUnitFake units({kBenchEncoderFactory, kBenchDecoderFactory}, 2);
  ASSERT_TRUE(units.listen());
  auto c = controller();
  c->job.dryRun = true;
  QStringList statuses;
  QObject::connect(c.get(), &AvBulkProvisionController::changed, c.get(), [&] {
    if (c->benchAutoStatusLine) statuses << *c->benchAutoStatusLine;
  });
  c->startBenchAuto();
  ASSERT_FALSE(statuses.isEmpty());
  EXPECT_EQ(statuses.first(), QString::fromUtf8("Preview: watching factory IPs…"));
  ASSERT_TRUE(waitUntil([&] { return countStatus(*c, ProvisioningStatus::provisioned) >= 2; }, 10s)) << logOf(*c);
  c->stopBenchAuto();
  EXPECT_TRUE(units.requests().isEmpty());
  EXPECT_FALSE(c->_benchEncoderConfirmScheduled);
  EXPECT_EQ(statuses.filter(QString::fromUtf8("Live at")).size(), 0);
  EXPECT_GE(statuses.filter(QString::fromUtf8("Applied ")).size(), 1) << statuses.join('\n').toStdString();
}

// ---- idle polling, the stall hint and recorded errors ----

// A factory read that never finds a unit.
void findNothing(AvBulkProvisionControllerOptions& o) {
  o.benchFactoryProbe = [](const ProvisionJob&) -> QCoro::Task<BenchFactoryProbe> { co_return BenchFactoryProbe{}; };
}

TEST_F(BenchAutoTest, IdleCyclesBackOffFromOneToThreeSeconds) {
  auto c = controller(findNothing);
  c->startBenchAuto();
  ASSERT_TRUE(waitUntil([&] { return m_clock.waits.size() >= 5; }));
  c->stopBenchAuto();
  EXPECT_EQ(std::vector<std::chrono::milliseconds>(m_clock.waits.begin(), m_clock.waits.begin() + 5),
            (std::vector<std::chrono::milliseconds>{1s, 2s, 3s, 3s, 3s}));
  EXPECT_EQ(c->benchAutoPhase, BenchAutoPhase::idle);
  EXPECT_TRUE(c->job.registry.isEmpty());
}

TEST_F(BenchAutoTest, AFortySecondWaitForANewAddressOnlyAddsTheHint) {
  auto c = controller(findNothing);
  c->startBenchAuto();
  c->_benchEncoderCooling = true;
  c->_benchEncoderConfirmIp = kBenchEncoderPool1;
  c->_benchStallSince = m_clock.wall.addSecs(-40);
  const QString stalled = QString::fromUtf8("Waiting for %1 — Still waiting — Resume only if stuck").arg(kBenchEncoderPool1);
  ASSERT_TRUE(waitUntil([&] { return c->benchAutoStatusLine == stalled; }))
      << c->benchAutoStatusLine.value_or(QString()).toStdString();
  EXPECT_TRUE(c->benchStallLooksStuck());
  EXPECT_TRUE(c->benchAutoRunning);  // never acts on its own
  EXPECT_EQ(c->benchAutoPhase, BenchAutoPhase::waitingForSwap);
  EXPECT_TRUE(c->_benchEncoderCooling);
  EXPECT_FALSE(c->benchAutoError);
  c->stopBenchAuto();
}

TEST_F(BenchAutoTest, ARecordedErrorClearsOnlyItsLaneAndPausesOrStops) {
  struct Case {
    const char* name;
    std::optional<DeviceRole> role;
    bool stopAuto;
    bool encoderKept, decoderKept;
    BenchAutoPhase phase;
    QString text, headline;
  };
  const std::vector<Case> cases = {
      {"the decoder lane", DeviceRole::decoder, false, true, false, BenchAutoPhase::error,
       QStringLiteral("Decoder: LAN apply rejected at 127.0.197.12"), QStringLiteral("Provisioning failed")},
      {"the encoder lane", DeviceRole::encoder, false, false, true, BenchAutoPhase::error,
       QStringLiteral("Unit silent at new IP (127.0.197.21)"), QStringLiteral("Unit silent at new IP")},
      {"both lanes", std::nullopt, false, false, false, BenchAutoPhase::error, QStringLiteral("odd"),
       QStringLiteral("Bench paused")},
      {"a full pool", DeviceRole::encoder, true, false, true, BenchAutoPhase::idle,
       QStringLiteral("Encoder: IP pool exhausted"), QStringLiteral("IP pool full")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = controller();
    c->benchAutoRunning = true;
    c->benchAutoPhase = BenchAutoPhase::provisioning;
    c->_benchLanesInFlight = {DeviceRole::encoder, DeviceRole::decoder};
    c->_benchEncoderLaneFactoryIp = kBenchEncoderFactory;
    c->_benchDecoderLaneFactoryIp = kBenchDecoderFactory;
    c->_benchEncoderCooling = c->_benchDecoderCooling = true;
    c->_benchEncoderConfirmIp = kBenchEncoderPool1;
    c->_benchDecoderConfirmIp = kBenchDecoderPool1;
    c->_benchEncoderSettleUntil = c->_benchDecoderSettleUntil = m_clock.wall.addSecs(4);
    c->_benchStallSince = m_clock.wall;
    c->job.verificationPassed = c->job.resultsAcknowledged = true;
    const qint64 generation = c->_benchGeneration;

    brelo::test::run(c->_recordBenchError(k.text, k.role, k.stopAuto));

    EXPECT_EQ(c->benchAutoError, k.text);
    EXPECT_EQ(c->benchAutoStatusLine, k.headline);
    EXPECT_EQ(c->benchAutoPhase, k.phase);
    EXPECT_FALSE(c->benchAutoRunning);
    EXPECT_TRUE(c->abortRequested);
    EXPECT_GT(c->_benchGeneration, generation);
    EXPECT_FALSE(c->_benchStallSince);
    EXPECT_FALSE(c->job.verificationPassed);
    EXPECT_FALSE(c->job.resultsAcknowledged);
    EXPECT_TRUE(logHas(*c, QStringLiteral("[bench] ") + k.text));
    EXPECT_EQ(c->_benchLanesInFlight.contains(DeviceRole::encoder), k.encoderKept);
    EXPECT_EQ(c->_benchEncoderCooling, k.encoderKept);
    EXPECT_EQ(c->_benchEncoderConfirmIp.has_value(), k.encoderKept);
    EXPECT_EQ(c->_benchEncoderSettleUntil.has_value(), k.encoderKept);
    EXPECT_EQ(c->_benchEncoderLaneFactoryIp.has_value(), k.encoderKept);
    EXPECT_EQ(c->_benchLanesInFlight.contains(DeviceRole::decoder), k.decoderKept);
    EXPECT_EQ(c->_benchDecoderCooling, k.decoderKept);
    EXPECT_EQ(c->_benchDecoderConfirmIp.has_value(), k.decoderKept);
    EXPECT_EQ(c->_benchDecoderSettleUntil.has_value(), k.decoderKept);
    EXPECT_EQ(c->_benchDecoderLaneFactoryIp.has_value(), k.decoderKept);
  }
}

// ---- the channel loop of the KX-VI794 line, one mvTp unit on loopback ----

const QString kVi794Unit = QStringLiteral("127.0.198.2");

class BenchAutoVi794Test : public test::BenchAutoFixture {
 protected:
  void SetUp() override {
    BenchAutoFixture::SetUp();
    DefaultIdentities::setFactoryIpForTests(EndpointModel::kx552, DeviceRole::decoder, kVi794Unit);
    for (quint16 p : {13000, 13001, 13002, 13003, 8002, 1180}) ASSERT_EQ(m_unit.bind(QHostAddress(kVi794Unit), p), p);
    // One decoder channel at its factory address answers every scan.
    Json scan = Json::object();
    scan["cmd"] = "scan";
    scan["mac"] = "AABBCCDDEEFF";
    scan["ip"] = "[192.168.0.200]:0|112";
    scan["type"] = "24";
    m_unit.answerMvtp(scan);
    m_unit.registerWithServer(QStringLiteral("AABBCCDDEEFF"));
  }

  static Vi794Network network() {
    Vi794Network n;
    test::keepBenchMvTpOnLoopback(n, kVi794Unit);
    n.echoWait = 150ms;
    n.sendSettle = 5ms;
    n.schdGap = 10ms;
    return n;
  }

  std::unique_ptr<AvBulkProvisionController> vi794Controller() {
    auto c = controller([this](AvBulkProvisionControllerOptions& o) {
      o.orchestrator.endpointProvisionerFactory = {
          [this](EndpointModel, DeviceRole) -> std::unique_ptr<AvEndpointProvisioner> {
            Vi794Seams seams;
            seams.timings.ackWindow = 300ms;
            seams.timings.scanListen = 200ms;
            seams.timings.verifyScanListen = 200ms;
            seams.delay = m_waits.delay();
            seams.ping = m_ping.fn();
            return std::make_unique<AvEndpointProvisionerVi794>(
                Vi794UdpClient(QStringLiteral("127.0.198."), std::nullopt, network()), seams);
          }};
      o.orchestrator.vi794Network = network();
      o.orchestrator.vi794ScanListen = 200ms;
      o.orchestrator.vi794Ping = m_ping.fn();
      o.benchProbe.vi794Network = network();
      o.benchProbe.vi794ScanListen = 200ms;
      o.benchProbe.vi794AssignedListen = 200ms;
    });
    c->job.endpointProductLine = EndpointProductLine::kx552tr;
    c->job.ipPools = IpPoolConfig{QStringLiteral("127.0.198.21"), QStringLiteral("127.0.198.29"),
                                  QStringLiteral("127.0.198.31"), QStringLiteral("127.0.198.39")};
    // Fast mode: a unit counts as placed once the engine saw it at its new
    // address, so the lane settles without the bench's own read.
    c->job.fastMode = true;
    return c;
  }

  QStringList allocatedChannels() const {
    QStringList out;
    for (const Json& j : m_unit.decodedOn(13003))
      if (j.value("cmd", Json("")) == "config" && j["params"][0].contains("additional param/dhcp"))
        out << QString::fromStdString(j["mac"].get<std::string>());
    return out;
  }

  brelo::test::UdpPeerFake m_unit;
};

TEST_F(BenchAutoVi794Test, TwoQueuedChannelsAreProvisionedFirstInFirstOutSeenInTheScanOrNot) {
  auto c = vi794Controller();
  ASSERT_TRUE(c->usesVi794MacBench());
  const QString seen = QStringLiteral("aa-bb-cc-dd-ee-ff-00-00");
  const QString unseen = QStringLiteral("a1-b2-c3-d4-e5-f6-00-00");
  ASSERT_TRUE(c->queueVi794ManualChannel(seen));
  ASSERT_TRUE(c->queueVi794ManualChannel(unseen));
  QStringList statuses;
  QObject::connect(c.get(), &AvBulkProvisionController::changed, c.get(), [&] {
    if (c->benchAutoStatusLine && (statuses.isEmpty() || statuses.last() != *c->benchAutoStatusLine))
      statuses << *c->benchAutoStatusLine;
  });

  c->startBenchAuto();
  ASSERT_FALSE(statuses.isEmpty());
  EXPECT_EQ(statuses.first(), QString::fromUtf8("Looking for VI794 units at 192.168.0.200…"));
  ASSERT_TRUE(waitUntil([&] { return c->job.registry.size() == 2 && c->_benchLanesInFlight.empty(); }, 20s))
      << logOf(*c) << "\n" << statuses.join('\n').toStdString();
  c->stopBenchAuto();

  EXPECT_TRUE(logHas(*c, QStringLiteral("[bench] Using queued channel %1 (seen in scan)").arg(seen))) << logOf(*c);
  EXPECT_TRUE(logHas(*c, QString::fromUtf8("[bench] Using queued channel %1 (scan miss — operator override)").arg(unseen)))
      << logOf(*c);
  EXPECT_TRUE(c->vi794ManualChannelQueue().isEmpty());
  ASSERT_EQ(c->job.registry.size(), 2);
  for (int i = 0; i < 2; ++i) {
    const DeviceRegistryEntry& e = c->job.registry[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(e.role, DeviceRole::decoder);
    EXPECT_EQ(e.status, ProvisioningStatus::provisioned) << e.lastError.value_or(QString()).toStdString();
    EXPECT_EQ(e.assignedMac, i == 0 ? seen : unseen);
  }
  EXPECT_EQ(c->job.registry[0].assignedIp, QStringLiteral("127.0.198.31"));
  EXPECT_EQ(c->job.registry[1].assignedIp, QStringLiteral("127.0.198.32"));
  EXPECT_GE(allocatedChannels().filter(seen).size(), 1);
  EXPECT_GE(allocatedChannels().filter(unseen).size(), 1);
  EXPECT_TRUE(statuses.contains(QString::fromUtf8("Detected %1 — provisioning…").arg(seen)));
  EXPECT_TRUE(statuses.contains(QString::fromUtf8("Detected %1 — provisioning…").arg(unseen)));
  EXPECT_FALSE(c->benchAutoError);
}

TEST_F(BenchAutoVi794Test, APreviewChannelLoopInventsSequentialChannelIds) {
  auto c = vi794Controller();
  c->job.dryRun = true;
  c->startBenchAuto();
  ASSERT_TRUE(waitUntil([&] { return c->job.registry.size() >= 2; }, 10s)) << logOf(*c);
  c->stopBenchAuto();
  EXPECT_EQ(c->job.registry[0].assignedMac.value_or(QString()).left(17), QStringLiteral("6c-df-fb-01-d5-01"));
  EXPECT_EQ(c->job.registry[1].assignedMac.value_or(QString()).left(17), QStringLiteral("6c-df-fb-01-d5-02"));
  EXPECT_TRUE(m_unit.decodedOn(13003).isEmpty());  // nothing sent
}

}  // namespace
}  // namespace bench_auto_test
}  // namespace brelo::avbp
