// The wizard's pool sweep against a loopback bench, its cancel and generation
// guard, the automatic start on the run and verify steps, the preview's
// simulated sweep; quick switch discovery over a given probe; the switch
// suggestions of the network scanner's last session.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include <QSignalSpy>
#include <QTimer>

#include "common/json.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "fakes/http_fake.h"
#include "feature/tools/av_bulk_provision/bench/bench_job_fixture.h"
#include "feature/tools/av_bulk_provision/bench/bench_pages.h"
#include "feature/tools/network_scanner/import/scanner_session_store.h"
#include "support/test_support.h"
#include "wizard_clock.h"

namespace brelo::avbp {
namespace sweep_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::HttpFake;
using brelo::test::run;
using brelo::test::TempAppDirs;
using brelo::test::waitUntil;
using network_scanner::HostProbeResult;
using test::benchIp;
using test::benchJob;
using test::registryRow;

// Holds the probes that start while it is shut until the test opens it.
struct ProbeGate {
  bool open = true;
  int started = 0;
  int finished = 0;
  QStringList probed;
  std::function<void(const QString&)> onProbe;
  std::function<bool(const QString&)> alive = [](const QString&) { return false; };

  network_scanner::HostProbeFunction fn() {
    return [this](QString ip) -> QCoro::Task<HostProbeResult> {
      ++started;
      probed << ip;
      try {
        if (onProbe) onProbe(ip);
      } catch (...) {
        ++finished;
        throw;
      }
      while (!open) {
        QTimer turn;
        turn.setSingleShot(true);
        turn.start(0);
        co_await turn;
      }
      ++finished;
      co_return alive(ip) ? HostProbeResult{true, 2} : HostProbeResult::notReachable();
    };
  }
};

// mvTp traffic of the KX-VI794 line stays on loopback, where nothing answers.
void keepMvTpOnLoopback(Vi794Network& n) {
  n.commandGroup = n.presenceGroup = n.factoryAddress = n.broadcastAddress = QStringLiteral("127.0.199.250");
}

QStringList aliveIps(const IpPoolSweepResult& r) {
  QStringList out;
  for (const IpPoolSweepEntry& e : r.entries)
    if (e.alive) out << e.ip;
  return out;
}

class WizardSweepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
  }
  void TearDown() override {
    // No probe may outlive the gates it waits on.
    for (ProbeGate* gate : {&m_gate, &m_discoverGate}) {
      gate->open = true;
      EXPECT_TRUE(waitUntil([gate] { return gate->finished == gate->started; }));
    }
    DefaultIdentities::resetForTests();
    DeviceData::resetForTests();
  }

  // A live bench job of the line with the sweep probing through `gate`.
  std::unique_ptr<AvBulkProvisionController> controller(EndpointProductLine line = EndpointProductLine::kx861,
                                                        bool withGate = true) {
    AvBulkProvisionControllerOptions o;
    if (withGate) o.sweep.probe = m_gate.fn();
    keepMvTpOnLoopback(o.sweep.vi794Network);
    o.sweep.vi794ScanListen = 50ms;
    o.sweep.vi794Ping = [](QString) -> QCoro::Task<bool> { co_return false; };
    keepMvTpOnLoopback(o.benchProbe.vi794Network);
    keepMvTpOnLoopback(o.orchestrator.vi794Network);
    o.sweep.identifier = BenchHttpSweepIdentifier{};
    o.sweep.identifier->fetcher = [](QString, std::chrono::milliseconds) -> QCoro::Task<std::optional<QString>> {
      co_return std::nullopt;
    };
    o.discover.wifiAddress = [this] { return m_wifi; };
    o.discover.probe = m_discoverGate.fn();
    auto c = std::make_unique<AvBulkProvisionController>(m_clock.apply(o));
    c->job = benchJob(line);
    c->job.dryRun = false;
    return c;
  }

  TempAppDirs m_dirs;
  test::WizardClock m_clock;
  ProbeGate m_gate;
  ProbeGate m_discoverGate;
  std::optional<QString> m_wifi = QStringLiteral("127.0.197.77");
};

TEST_F(WizardSweepTest, ALiveSweepOfLoopbackListenersStoresTheClassifiedResult) {
  // Real TCP probes: something listens at one pool address and at the
  // encoder's factory address, nothing else of 127.0.190.1-20 answers.
  std::vector<std::unique_ptr<HttpFake>> hosts;
  for (int n : {3, 55}) {
    hosts.push_back(std::make_unique<HttpFake>(QHostAddress(benchIp(n)), 80));
    hosts.back()->onText("GET", QStringLiteral("/"), 200,
                         test::lansetPage(benchIp(n), QStringLiteral("00:0b:78:00:00:%1").arg(n)), "text/html");
    ASSERT_TRUE(hosts.back()->listen());
  }
  auto c = controller(EndpointProductLine::kx861, false);
  c->job.registry = {registryRow("r3", DeviceRole::encoder, benchIp(3), QStringLiteral("00:0b:78:00:00:03"),
                                 ProvisioningStatus::provisioned)};
  c->poolSweepError = QStringLiteral("old error");
  QSignalSpy spy(c.get(), &AvBulkProvisionController::changed);

  QCoro::Task<void> sweep = c->startPoolSubnetSweep();
  EXPECT_TRUE(c->poolSweepRunning);
  EXPECT_FALSE(c->poolSweepError);
  EXPECT_EQ(c->poolSweepDone, 0);
  EXPECT_EQ(c->poolSweepTotal, 22);  // 20 pool addresses and two factory addresses
  EXPECT_EQ(spy.count(), 1);
  run(std::move(sweep));

  ASSERT_TRUE(c->poolSweepResult);
  EXPECT_EQ(aliveIps(*c->poolSweepResult), (QStringList{benchIp(3), benchIp(55)}));
  EXPECT_EQ(c->poolSweepResult->probeCount, 22);
  EXPECT_EQ(c->poolSweepRevision, 1);
  EXPECT_FALSE(c->poolSweepRunning);
  EXPECT_FALSE(c->poolSweepIdentifying);
  EXPECT_EQ(c->poolSweepDone, 22);
  EXPECT_EQ(c->poolSweepTotal, 22);
  EXPECT_FALSE(c->poolSweepError);
  EXPECT_FALSE(c->_poolSweep);
  EXPECT_EQ(c->poolSweepResult->entries[2].registryStatus, ProvisioningStatus::provisioned);
  EXPECT_EQ(c->poolSweepResult->entries[2].disposition, SweepHostDisposition::inRegistry);
  EXPECT_EQ(c->poolSweepResult->entries[20].disposition, SweepHostDisposition::factoryPresent);
  EXPECT_FALSE(c->poolSweepResult->simulated);
}

TEST_F(WizardSweepTest, ProgressIsReportedAndTheIdentifyingPhaseShownOncePastTheProbes) {
  // The identifier reads the controller while the sweep identifies.
  AvBulkProvisionController* self = nullptr;
  bool identifyingShown = false;
  AvBulkProvisionControllerOptions o;
  o.sweep.probe = m_gate.fn();
  o.sweep.identifier = BenchHttpSweepIdentifier{};
  o.sweep.identifier->fetcher = [&](QString, std::chrono::milliseconds) -> QCoro::Task<std::optional<QString>> {
    identifyingShown = self->poolSweepIdentifying && self->poolSweepRunning;
    co_return std::nullopt;
  };
  AvBulkProvisionController c(m_clock.apply(o));
  self = &c;
  c.job = benchJob(EndpointProductLine::kx861);
  c.job.dryRun = false;
  m_gate.alive = [](const QString& ip) { return ip == benchIp(2); };
  QList<qint64> doneAtProbe;
  m_gate.onProbe = [&](const QString&) { doneAtProbe.append(c.poolSweepDone); };
  m_gate.open = false;
  QCoro::Task<void> sweep = c.startPoolSubnetSweep();
  ASSERT_TRUE(waitUntil([&] { return m_gate.started == 22; }));
  EXPECT_EQ(doneAtProbe, QList<qint64>(22, 0));
  EXPECT_FALSE(c.poolSweepIdentifying);
  m_gate.open = true;
  ASSERT_TRUE(waitUntil([&] { return c.poolSweepDone == 22 || !c.poolSweepRunning; }));
  EXPECT_EQ(c.poolSweepTotal, 22);
  run(std::move(sweep));
  EXPECT_TRUE(identifyingShown);
  EXPECT_FALSE(c.poolSweepIdentifying);
  EXPECT_EQ(c.poolSweepDone, 22);
  ASSERT_TRUE(c.poolSweepResult);
  EXPECT_EQ(aliveIps(*c.poolSweepResult), QStringList{benchIp(2)});
}

TEST_F(WizardSweepTest, CancellingFromTheCardKeepsThePartialResultLeavingTheStepDropsIt) {
  struct Case {
    bool discard;
    bool resultKept;
  };
  for (const Case k : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(k.discard);
    // Two batches: 28 probes, then the rest, and the cancel comes during the first.
    auto c = controller();
    c->job.ipPools = IpPoolConfig{benchIp(1), benchIp(30), benchIp(31), benchIp(60)};
    m_gate = ProbeGate{};
    m_gate.alive = [](const QString& ip) { return ip == benchIp(1) || ip == benchIp(40); };
    // The first batch answers; the second is held until the cancel.
    m_gate.onProbe = [this](const QString&) {
      if (m_gate.started > IpPoolSubnetSweep::kConcurrency) m_gate.open = false;
    };
    QCoro::Task<void> sweep = c->startPoolSubnetSweep();
    ASSERT_TRUE(waitUntil([&] { return m_gate.started == 2 * IpPoolSubnetSweep::kConcurrency; }));
    const qint64 generation = c->_poolSweepGeneration;
    c->cancelPoolSubnetSweep(k.discard);
    EXPECT_FALSE(c->poolSweepRunning);
    EXPECT_EQ(c->_poolSweepGeneration, generation + (k.discard ? 1 : 0));
    m_gate.onProbe = nullptr;
    m_gate.open = true;
    run(std::move(sweep));

    EXPECT_EQ(m_gate.started, 2 * IpPoolSubnetSweep::kConcurrency);  // no third batch
    EXPECT_EQ(bool(c->poolSweepResult), k.resultKept);
    EXPECT_EQ(c->poolSweepRevision, k.resultKept ? 1 : 0);
    if (c->poolSweepResult) {
      EXPECT_TRUE(c->poolSweepResult->stoppedEarly);
      EXPECT_EQ(aliveIps(*c->poolSweepResult), QStringList{benchIp(1)});
    }
    EXPECT_FALSE(c->poolSweepRunning);
    EXPECT_FALSE(c->_poolSweep);
  }
}

TEST_F(WizardSweepTest, CancelWithNothingRunningChangesNothing) {
  auto c = controller();
  QSignalSpy spy(c.get(), &AvBulkProvisionController::changed);
  c->cancelPoolSubnetSweep(true);
  EXPECT_EQ(c->_poolSweepGeneration, 0);
  EXPECT_EQ(spy.count(), 0);
}

TEST_F(WizardSweepTest, AStaleSweepNeverTouchesTheSweepThatReplacedIt) {
  ProbeGate first;
  first.open = false;
  first.alive = [](const QString&) { return true; };
  m_gate.open = false;
  // The first sweep probes through `first`, the second through the fixture's gate.
  bool second = false;
  const network_scanner::HostProbeFunction firstProbe = first.fn();
  const network_scanner::HostProbeFunction secondProbe = m_gate.fn();
  AvBulkProvisionControllerOptions o;
  o.sweep.probe = [&](QString ip) { return second ? secondProbe(ip) : firstProbe(ip); };
  AvBulkProvisionController d(m_clock.apply(o));
  d.job = benchJob(EndpointProductLine::kx861);
  d.job.dryRun = false;

  QCoro::Task<void> a = d.startPoolSubnetSweep();
  ASSERT_TRUE(waitUntil([&] { return first.started == 22; }));
  d.cancelPoolSubnetSweep(true);  // a step change
  second = true;
  QCoro::Task<void> b = d.startPoolSubnetSweep();
  ASSERT_TRUE(waitUntil([&] { return m_gate.started == 22; }));
  EXPECT_TRUE(d.poolSweepRunning);

  first.open = true;
  run(std::move(a));
  EXPECT_TRUE(d.poolSweepRunning);  // the second sweep still runs
  EXPECT_FALSE(d.poolSweepResult);
  EXPECT_EQ(d.poolSweepRevision, 0);
  EXPECT_TRUE(d._poolSweep);  // the second sweep's object stays held

  m_gate.open = true;
  run(std::move(b));
  ASSERT_TRUE(d.poolSweepResult);
  EXPECT_TRUE(aliveIps(*d.poolSweepResult).isEmpty());  // the second sweep's answer
  EXPECT_EQ(d.poolSweepRevision, 1);
  EXPECT_FALSE(d.poolSweepRunning);
}

TEST_F(WizardSweepTest, ASweepEndingAfterDisposalChangesNothing) {
  auto c = controller();
  m_gate.open = false;
  QCoro::Task<void> sweep = c->startPoolSubnetSweep();
  ASSERT_TRUE(waitUntil([&] { return m_gate.started == 22; }));
  c->_disposed = true;
  m_gate.open = true;
  run(std::move(sweep));
  EXPECT_FALSE(c->poolSweepResult);
  EXPECT_EQ(c->poolSweepRevision, 0);
  EXPECT_TRUE(c->poolSweepRunning);  // as it was left
}

TEST_F(WizardSweepTest, RefusalsAndFailuresAreShownAsTheSweepError) {
  struct Case {
    const char* name;
    std::function<void(AvBulkProvisionController&)> arrange;
    QString error;
  };
  const QString benchBusy = QStringLiteral("Stop or dismiss auto bench before scanning the subnet.");
  const std::vector<Case> cases = {
      {"bench auto runs", [](AvBulkProvisionController& c) { c.benchAutoRunning = true; }, benchBusy},
      {"bench auto stopped in error", [](AvBulkProvisionController& c) { c.benchAutoPhase = BenchAutoPhase::error; },
       benchBusy},
      {"a provision write in flight", [](AvBulkProvisionController& c) { c.running = true; },
       QStringLiteral("Wait until the current provision step finishes before scanning.")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = controller();
    m_gate = ProbeGate{};
    k.arrange(*c);
    const qint64 generation = c->_poolSweepGeneration;
    run(c->startPoolSubnetSweep());
    EXPECT_EQ(c->poolSweepError, k.error);
    EXPECT_FALSE(c->poolSweepRunning);
    EXPECT_EQ(c->_poolSweepGeneration, generation);
    EXPECT_EQ(m_gate.started, 0);
  }

  // A probe that raises ends the sweep with its text and nothing escapes.
  auto c = controller();
  m_gate = ProbeGate{};
  m_gate.onProbe = [](const QString& ip) {
    if (ip == benchIp(5)) throw std::runtime_error("probe socket table full");
  };
  EXPECT_NO_THROW(run(c->startPoolSubnetSweep()));
  EXPECT_EQ(c->poolSweepError, QStringLiteral("probe socket table full"));
  EXPECT_FALSE(c->poolSweepRunning);
  EXPECT_FALSE(c->poolSweepResult);
  EXPECT_FALSE(c->_poolSweep);
}

TEST_F(WizardSweepTest, ASecondStartWhileOneRunsIsIgnored) {
  auto c = controller();
  m_gate.open = false;
  QCoro::Task<void> sweep = c->startPoolSubnetSweep();
  const qint64 generation = c->_poolSweepGeneration;
  run(c->startPoolSubnetSweep());
  EXPECT_EQ(c->_poolSweepGeneration, generation);
  m_gate.open = true;
  run(std::move(sweep));
  EXPECT_EQ(m_gate.started, 22);
  EXPECT_EQ(c->poolSweepRevision, 1);
}

TEST_F(WizardSweepTest, APreviewSweepSimulatesTheBenchWithoutTraffic) {
  auto c = controller();
  c->job.dryRun = true;
  c->job.registry = {
      registryRow("r4", DeviceRole::encoder, benchIp(4), std::nullopt, ProvisioningStatus::provisioned),
      registryRow("r15", DeviceRole::decoder, benchIp(15), std::nullopt, ProvisioningStatus::failed),
      registryRow("gone", DeviceRole::decoder, QString(), std::nullopt, ProvisioningStatus::pending),
  };
  AcknowledgedBenchHost known;
  known.ip = benchIp(56);
  c->job.acknowledgedBenchHosts = {known};
  QCoro::Task<void> sweep = c->startPoolSubnetSweep();
  EXPECT_TRUE(c->poolSweepRunning);
  run(std::move(sweep));

  EXPECT_EQ(m_gate.started, 0);
  EXPECT_EQ(m_clock.waits, std::vector<std::chrono::milliseconds>{250ms});
  ASSERT_TRUE(c->poolSweepResult);
  const IpPoolSweepResult& r = *c->poolSweepResult;
  EXPECT_EQ(r.sweptAt, m_clock.wall);
  EXPECT_EQ(r.probeCount, 22);
  EXPECT_EQ(r.entries.size(), 22);
  EXPECT_FALSE(r.stoppedEarly || r.identified || r.channelFirst);
  EXPECT_TRUE(r.simulated) << "the card must say the answers are made up";
  EXPECT_EQ(aliveIps(r), (QStringList{benchIp(4), benchIp(15), benchIp(55), benchIp(56)}));
  for (const IpPoolSweepEntry& e : r.entries) {
    SCOPED_TRACE(e.ip.toStdString());
    EXPECT_EQ(e.latencyMs, e.alive ? std::optional<int>(1) : std::nullopt);
    EXPECT_FALSE(e.identity);
  }
  EXPECT_EQ(r.entries[3].registryRole, DeviceRole::encoder);
  EXPECT_EQ(r.entries[3].registryStatus, ProvisioningStatus::provisioned);
  EXPECT_EQ(r.entries[14].registryStatus, ProvisioningStatus::failed);
  EXPECT_FALSE(r.entries[0].registryRole);
  EXPECT_EQ(r.entries[20].zone, IpPoolSweepZone::factoryEncoder);
  EXPECT_EQ(r.entries[21].zone, IpPoolSweepZone::factoryDecoder);
  // Classified against the job: factory units, registry units, an
  // acknowledged host, the dead rest.
  EXPECT_EQ(r.entries[0].disposition, SweepHostDisposition::dead);
  EXPECT_EQ(r.entries[3].disposition, SweepHostDisposition::inRegistry);
  EXPECT_EQ(r.entries[20].disposition, SweepHostDisposition::factoryPresent);
  EXPECT_EQ(r.entries[21].disposition, SweepHostDisposition::acknowledged);
  EXPECT_EQ(c->poolSweepRevision, 1);
  EXPECT_EQ(c->poolSweepDone, 22);
  EXPECT_FALSE(c->poolSweepRunning);
}

TEST_F(WizardSweepTest, PoolsTheSweepRefusesSendNothingButTheFactoryProbes) {
  struct Case {
    const char* name;
    IpPoolConfig pools;
  };
  const std::vector<Case> cases = {
      {"reversed pools", IpPoolConfig{benchIp(10), benchIp(1), benchIp(20), benchIp(11)}},
      {"impossible octets", IpPoolConfig{QStringLiteral("127.0.190.300"), benchIp(10), QStringLiteral("127.0.190"),
                                         benchIp(20)}},
      {"wider than 1025 addresses",
       IpPoolConfig{QStringLiteral("127.0.192.0"), QStringLiteral("127.0.196.1"), QStringLiteral("127.0.200.0"),
                    QStringLiteral("127.0.205.0")}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    m_gate = ProbeGate{};
    auto c = controller();
    c->job.ipPools = k.pools;
    QCoro::Task<void> sweep = c->startPoolSubnetSweep();
    EXPECT_EQ(c->poolSweepTotal, 2);
    run(std::move(sweep));
    EXPECT_EQ(m_gate.probed, (QStringList{benchIp(55), benchIp(56)}));
    ASSERT_TRUE(c->poolSweepResult);
    EXPECT_EQ(c->poolSweepResult->probeCount, 2);
    EXPECT_FALSE(c->poolSweepError);
  }
}

TEST_F(WizardSweepTest, TheMvTpLinesTotalStartsAtOne) {
  auto c = controller(EndpointProductLine::kx552tr);
  c->job.dryRun = true;
  QCoro::Task<void> sweep = c->startPoolSubnetSweep();
  EXPECT_EQ(c->poolSweepTotal, 1);
  run(std::move(sweep));
  EXPECT_EQ(c->poolSweepDone, 1);
  EXPECT_EQ(c->poolSweepTotal, 1);
}

TEST_F(WizardSweepTest, TheAutomaticStartRuleFollowsTheLaneAndTheStep) {
  struct Case {
    EndpointProductLine line;
    PortIsolationMode mode;
    bool portPlanTemplate;
    int step;
    bool starts;
  };
  const auto manual = PortIsolationMode::manualPhysical;
  const auto switched = PortIsolationMode::switchAutomated;
  const std::vector<Case> cases = {
      {EndpointProductLine::kx861, manual, false, 3, true},     // a pair bench
      {EndpointProductLine::kx552tr, manual, false, 3, true},   // the mvTp bench
      {EndpointProductLine::kx861, manual, true, 3, true},      // manual cabling by plan
      {EndpointProductLine::kx861, switched, false, 3, false},  // the switch isolates
      {EndpointProductLine::kx861, manual, false, 4, true},     // bench auto verifies
      {EndpointProductLine::kx552tr, manual, false, 4, true},
      {EndpointProductLine::kx861, manual, true, 4, false},
      {EndpointProductLine::kx344, manual, false, 4, false},    // ad hoc without a bench lane
      {EndpointProductLine::kx861, manual, false, 0, false},
      {EndpointProductLine::kx861, manual, false, 2, false},
      {EndpointProductLine::kx861, manual, false, 5, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << int(k.line) << " mode " << int(k.mode) << " template "
                                    << k.portPlanTemplate << " step " << k.step);
    auto c = controller(k.line);
    c->job.portIsolationMode = k.mode;
    c->job.usePortPlanTemplate = k.portPlanTemplate;
    m_gate.open = false;  // the started sweep waits on its probes
    EXPECT_EQ(c->_shouldAutoStartPoolSubnetSweepOnStep(k.step), k.starts);
    c->currentStep = k.step;
    c->maybeAutoStartPoolSubnetSweep();
    EXPECT_EQ(c->poolSweepRunning, k.starts);
    EXPECT_EQ(c->_poolSweepAutoStarted, k.starts);
    c->cancelPoolSubnetSweep(true);
    m_gate.open = true;
    EXPECT_TRUE(waitUntil([&] { return !c->_poolSweep; }));  // the dropped sweep has ended
  }
}

TEST_F(WizardSweepTest, ReachingTheRunStepStartsOneSweepAfterTheStepChangeAndOnlyOnce) {
  auto c = controller();
  c->job.portIsolationMode = PortIsolationMode::manualPhysical;
  c->job.usePortPlanTemplate = true;
  c->currentStep = 3;
  c->_schedulePoolSubnetSweepIfNeeded();
  EXPECT_FALSE(c->poolSweepRunning);  // queued behind the running handler
  ASSERT_TRUE(waitUntil([&] { return c->poolSweepRevision == 1; }));
  EXPECT_EQ(c->_poolSweepGeneration, 1);
  EXPECT_EQ(m_gate.started, 22);

  // Leaving and coming back starts nothing while the flag holds.
  c->currentStep = 2;
  c->_schedulePoolSubnetSweepIfNeeded();
  c->currentStep = 3;
  c->_schedulePoolSubnetSweepIfNeeded();
  c->maybeAutoStartPoolSubnetSweep();
  QCoreApplication::processEvents();
  EXPECT_EQ(c->_poolSweepGeneration, 1);

  // A step change that cleared the flag: the earlier result is kept and no sweep runs.
  c->_poolSweepAutoStarted = false;
  c->maybeAutoStartPoolSubnetSweep();
  EXPECT_TRUE(c->_poolSweepAutoStarted);
  EXPECT_EQ(c->_poolSweepGeneration, 1);
  EXPECT_EQ(c->poolSweepRevision, 1);
  EXPECT_EQ(m_gate.started, 22);
}

TEST_F(WizardSweepTest, NoAutomaticStartWhileSomethingElseHoldsTheBench) {
  struct Case {
    const char* name;
    std::function<void(AvBulkProvisionController&)> arrange;
    bool starts = false;
  };
  const std::vector<Case> cases = {
      {"nothing in the way", [](AvBulkProvisionController&) {}, true},
      {"resume decision pending", [](AvBulkProvisionController& c) { c.resumePending = true; }},
      {"a run is active", [](AvBulkProvisionController& c) { c.running = true; }},
      {"bench auto runs", [](AvBulkProvisionController& c) { c.benchAutoRunning = true; }},
      {"bench auto error", [](AvBulkProvisionController& c) { c.benchAutoPhase = BenchAutoPhase::error; }},
      {"already started here", [](AvBulkProvisionController& c) { c._poolSweepAutoStarted = true; }},
      {"no target at all",
       [](AvBulkProvisionController& c) {
         c.job.endpointProductLine = EndpointProductLine::kx344;
         c.job.ipPools = IpPoolConfig{benchIp(5), benchIp(4), QStringLiteral("x"), benchIp(4)};
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = controller();
    c->job.portIsolationMode = PortIsolationMode::manualPhysical;
    c->job.usePortPlanTemplate = true;
    c->currentStep = 3;
    k.arrange(*c);
    m_gate.open = false;
    const bool flag = c->_poolSweepAutoStarted;
    c->maybeAutoStartPoolSubnetSweep();
    EXPECT_EQ(c->poolSweepRunning, k.starts);
    EXPECT_EQ(c->_poolSweepGeneration, k.starts ? 1 : 0);
    EXPECT_EQ(c->_poolSweepAutoStarted, flag || k.starts);
    c->cancelPoolSubnetSweep(true);
    m_gate.open = true;
    EXPECT_TRUE(waitUntil([&] { return !c->_poolSweep; }));  // the dropped sweep has ended
  }
}

// ---- quick discovery and the scanner's suggestions ----

TEST_F(WizardSweepTest, QuickDiscoveryReportsWhatItFoundAndLoadsTheSuggestions) {
  auto c = controller();
  m_discoverGate.alive = [](const QString& ip) {
    return ip == QStringLiteral("127.0.197.1") || ip == QStringLiteral("127.0.197.254");
  };
  m_discoverGate.open = false;
  QCoro::Task<void> discovery = c->runQuickNetworkDiscovery();
  EXPECT_TRUE(c->discoveryRunning);
  m_discoverGate.open = true;
  run(std::move(discovery));
  EXPECT_FALSE(c->discoveryRunning);
  EXPECT_EQ(c->discoveryStatus, QString::fromUtf8("Found 2 on Wi‑Fi subnet 127.0.197.77/24"));
  EXPECT_FALSE(c->discoveryError);
  EXPECT_EQ(c->discoveryDone, 254);
  EXPECT_EQ(c->discoveryTotal, 254);
  EXPECT_EQ(c->scannerSuggestions, (QStringList{"127.0.197.1", "127.0.197.254"}));
  ASSERT_TRUE(c->scannerSessionLabel());
  EXPECT_TRUE(c->scannerSessionLabel()->endsWith(QString::fromUtf8(" · 2 reachable")));

  // Nothing answers: the subnet is named; the stored session is empty now.
  m_discoverGate.alive = [](const QString&) { return false; };
  run(c->runQuickNetworkDiscovery());
  EXPECT_EQ(c->discoveryStatus, QString::fromUtf8("No hosts responded on Wi‑Fi subnet 127.0.197.77/24"));
  EXPECT_TRUE(c->scannerSuggestions.isEmpty());
}

TEST_F(WizardSweepTest, QuickDiscoveryFailuresAreShownAndLeaveTheSuggestions) {
  struct Case {
    const char* name;
    std::optional<QString> wifi;
    bool probeRaises;
    QString error;
  };
  const std::vector<Case> cases = {
      {"no Wi-Fi address", std::nullopt, false, QString::fromUtf8(kDiscoverNoWifi)},
      {"an address that is none", QStringLiteral("127.0.197"), false, QString::fromUtf8(kDiscoverBadWifi)},
      {"a probe that raises", QStringLiteral("127.0.197.77"), true, QStringLiteral("no sockets left")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    m_wifi = k.wifi;
    m_discoverGate = ProbeGate{};
    if (k.probeRaises) m_discoverGate.onProbe = [](const QString&) { throw std::runtime_error("no sockets left"); };
    auto c = controller();
    c->scannerSuggestions = {QStringLiteral("127.0.197.9")};
    c->discoveryStatus = QStringLiteral("Found 1 on before");
    EXPECT_NO_THROW(run(c->runQuickNetworkDiscovery()));
    EXPECT_EQ(c->discoveryError, k.error);
    EXPECT_FALSE(c->discoveryStatus);
    EXPECT_FALSE(c->discoveryRunning);
    EXPECT_EQ(c->scannerSuggestions, QStringList{QStringLiteral("127.0.197.9")});
  }
}

TEST_F(WizardSweepTest, StopScanShowsStoppedUntilThePartialScanReportsItsFinds) {
  auto c = controller();
  // The first batch of 48 answers (one host up), the second is held until the stop.
  constexpr int batch = ProvisioningNetworkDiscover::kConcurrency;
  m_discoverGate.alive = [](const QString& ip) {
    return ip == QStringLiteral("127.0.197.3") || ip == QStringLiteral("127.0.197.60");
  };
  m_discoverGate.onProbe = [this](const QString&) {
    if (m_discoverGate.started > batch) m_discoverGate.open = false;
  };
  QCoro::Task<void> discovery = c->runQuickNetworkDiscovery();
  ASSERT_TRUE(waitUntil([&] { return m_discoverGate.started == 2 * batch; }));
  c->cancelNetworkDiscovery();
  EXPECT_FALSE(c->discoveryRunning);
  EXPECT_EQ(c->discoveryStatus, QStringLiteral("Scan stopped"));
  EXPECT_TRUE(c->scannerSuggestions.isEmpty());
  m_discoverGate.onProbe = nullptr;
  m_discoverGate.open = true;
  run(std::move(discovery));
  EXPECT_EQ(m_discoverGate.started, 2 * batch);  // no third batch
  EXPECT_EQ(c->discoveryStatus, QString::fromUtf8("Found 1 on Wi‑Fi subnet 127.0.197.77/24"));
  EXPECT_EQ(c->scannerSuggestions, QStringList{QStringLiteral("127.0.197.3")});

  // Stopping when nothing runs changes nothing.
  c->cancelNetworkDiscovery();
  EXPECT_NE(c->discoveryStatus, QStringLiteral("Scan stopped"));
}

TEST_F(WizardSweepTest, QuickDiscoveryWaitsForTheRunAndForItself) {
  auto c = controller();
  c->running = true;
  run(c->runQuickNetworkDiscovery());
  EXPECT_EQ(m_discoverGate.started, 0);
  EXPECT_FALSE(c->discoveryStatus);

  c->running = false;
  m_discoverGate.open = false;
  QCoro::Task<void> first = c->runQuickNetworkDiscovery();
  ASSERT_TRUE(waitUntil([&] { return m_discoverGate.started > 0; }));
  run(c->runQuickNetworkDiscovery());  // ignored: one is running
  m_discoverGate.open = true;
  run(std::move(first));
  EXPECT_EQ(m_discoverGate.started, 254);
}

TEST_F(WizardSweepTest, ScannerSuggestionsComeFromTheStoredSession) {
  auto c = controller();
  run(c->_refreshScannerSuggestions());
  EXPECT_TRUE(c->scannerSuggestions.isEmpty());
  EXPECT_FALSE(c->scannerSessionLabel());

  run(network_scanner::ScannerSessionStore::save({"127.0.197.4", "127.0.197.5", "127.0.197.8"},
                                                 {"127.0.197.4", "127.0.197.8"}));
  QSignalSpy spy(c.get(), &AvBulkProvisionController::changed);
  run(c->loadScannerSuggestions());
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(c->scannerSuggestions, (QStringList{"127.0.197.4", "127.0.197.8"}));
  ASSERT_TRUE(c->_scannerSessionAt);

  // The label: local hour and minute, each two digits.
  c->_scannerSessionAt = QDateTime(QDate(2026, 3, 14), QTime(9, 5, 41));
  EXPECT_EQ(c->scannerSessionLabel(), QString::fromUtf8("Last scan 09:05 · 2 reachable"));
  c->_scannerSessionAt = QDateTime(QDate(2026, 3, 14), QTime(23, 59));
  c->scannerSuggestions.clear();
  EXPECT_EQ(c->scannerSessionLabel(), QString::fromUtf8("Last scan 23:59 · 0 reachable"));

  // A damaged session reads as none and clears the old suggestions.
  run(AppData::set(QString::fromLatin1(network_scanner::kScannerSessionKey), QStringLiteral("{not json")));
  c->scannerSuggestions = {QStringLiteral("127.0.197.4")};
  run(c->_refreshScannerSuggestions());
  EXPECT_TRUE(c->scannerSuggestions.isEmpty());
  EXPECT_FALSE(c->_scannerSessionAt);
}

TEST_F(WizardSweepTest, ComingBackFromTheFullScannerLoadsItsCandidates) {
  QStringList saveOnClose;
  int opened = 0;
  AvBulkProvisionControllerOptions o;
  o.openScanner = [&]() -> QCoro::Task<void> {
    ++opened;
    const QStringList ips = saveOnClose;
    co_await network_scanner::ScannerSessionStore::save(ips, ips);
  };
  AvBulkProvisionController c(m_clock.apply(o));

  // No candidates: the status stays as it was.
  c.discoveryStatus = QStringLiteral("Found 0 on earlier");
  run(c.openNetworkScanner());
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(c.discoveryStatus, QStringLiteral("Found 0 on earlier"));

  saveOnClose = {"127.0.197.20", "127.0.197.21", "127.0.197.22"};
  run(c.openNetworkScanner());
  EXPECT_EQ(c.discoveryStatus, QStringLiteral("Loaded 3 from network scanner"));
  EXPECT_EQ(c.scannerSuggestions.size(), 3);

  // A scanner that fails to open is shown, not raised.
  o.openScanner = []() -> QCoro::Task<void> { throw std::runtime_error("route missing"); };
  AvBulkProvisionController broken(m_clock.apply(o));
  EXPECT_NO_THROW(run(broken.openNetworkScanner()));
  EXPECT_EQ(broken.discoveryError, QStringLiteral("route missing"));
}

}  // namespace
}  // namespace sweep_test
}  // namespace brelo::avbp
