// Whole provisioning runs against a fabric switch and KX-709/834 units on
// loopback, every wait at 0.
#include <gtest/gtest.h>

#include "fakes/fabric_switch_fake.h"
#include "fakes/iptv_unit_fake.h"
#include "feature/tools/av_bulk_provision/endpoint/provision_fixture.h"
#include "feature/tools/av_bulk_provision/endpoint/provisioner_709834.h"
#include "feature/tools/av_bulk_provision/orchestrator/provisioning_orchestrator.h"
#include "support/test_support.h"

namespace brelo::avbp {
namespace run_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::FabricSwitchFake;
using brelo::test::IptvUnitFake;
using brelo::test::run;
using kx709::Ip755TelnetClient;
using kx709::Ip755TelnetPacer;
using test::quickClient;
using test::errorOf;
using test::RecordedWaits;

const QString kSwitch = QStringLiteral("127.0.191.1");
const QString kNoSwitch = QStringLiteral("127.0.191.2");
const QString kEncoderFactory = QStringLiteral("127.0.191.11");
const QString kDecoderFactory = QStringLiteral("127.0.191.12");

bool isLog(const OrchestratorEvent& e, const QString& prefix) {
  const auto* l = std::get_if<OrchestratorLogEvent>(&e);
  return l && l->line.startsWith(prefix);
}

template <typename T>
int countOf(const std::vector<OrchestratorEvent>& events) {
  int n = 0;
  for (const auto& e : events) n += std::holds_alternative<T>(e) ? 1 : 0;
  return n;
}

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Ip755TelnetPacer::gap = 0ms;
    Ip755TelnetPacer::resetForTests();
    DefaultIdentities::setFactoryIpForTests(EndpointModel::kx709, DeviceRole::encoder, kEncoderFactory);
    DefaultIdentities::setFactoryIpForTests(EndpointModel::kx709, DeviceRole::decoder, kDecoderFactory);
    ASSERT_TRUE(m_switch.listen());
    ASSERT_TRUE(m_units.listen());
    for (int i = 2; i < 5; ++i) m_units.unit(i).present = false;  // the planned addresses
    m_units.unit(1).mac = QStringLiteral("AA:BB:CC:00:11:33");
    ProvisionJob::Init init;
    init.id = QStringLiteral("1700000000004");
    init.endpointProductLine = EndpointProductLine::kx755;
    init.switchModel = SwitchModel::kx266;
    init.portCount = 6;
    init.portIsolationMode = PortIsolationMode::switchAutomated;
    init.criticalPorts = QList<int>{5, 6};
    init.portPlan = port_plan::defaultPortPlan(6);
    init.ipPools = IpPoolConfig{QStringLiteral("127.0.191.21"), QStringLiteral("127.0.191.29"),
                                QStringLiteral("127.0.191.31"), QStringLiteral("127.0.191.39")};
    m_job.emplace(init);
    m_job->dryRun = false;
    m_job->switchIp = kSwitch;
    m_job->switchUsername = QString();
    m_job->portPlan[0].role = PortPlanRole::encoder;
    m_job->portPlan[1].role = PortPlanRole::decoder;
    m_job->portPlan[3].role = PortPlanRole::encoder;  // port 3 is left open
  }
  void TearDown() override {
    Ip755TelnetPacer::gap = 1000ms;
    Ip755TelnetPacer::resetForTests();
    DefaultIdentities::resetForTests();
  }

  ProvisioningOrchestrator orchestrator() {
    ProvisioningOrchestrator::Options o;
    o.switchApiFactory = {[this](SwitchModel model, SwitchApiOptions options) {
      options.delay = m_waits.delay();
      return SwitchApi::forModel(model, std::move(options));
    }};
    o.endpointProvisionerFactory = {[](EndpointModel, DeviceRole role) -> std::unique_ptr<AvEndpointProvisioner> {
      return std::make_unique<AvEndpointProvisioner709834>(role, quickClient());
    }};
    o.persist = [this](const ProvisionJob& job) -> QCoro::Task<void> {
      m_persisted.push_back(job.phase);
      co_return;
    };
    o.delay = m_waits.delay();
    o.addressInUse = [this](QString ip) -> QCoro::Task<bool> { co_return m_busy.contains(ip); };
    return ProvisioningOrchestrator(*m_job, o);
  }
  const DeviceRegistryEntry* rowOf(int port) const {
    for (const auto& e : m_job->registry)
      if (e.port == port) return &e;
    return nullptr;
  }

  FabricSwitchFake m_switch{kSwitch, 1};
  // Factory encoder and decoder, then the addresses they move to.
  IptvUnitFake m_units{{kEncoderFactory, kDecoderFactory, QStringLiteral("127.0.191.21"), QStringLiteral("127.0.191.31"),
                        QStringLiteral("127.0.191.22")}};
  RecordedWaits m_waits;
  QStringList m_busy;  // addresses something else answers on
  std::optional<ProvisionJob> m_job;
  std::vector<JobPhase> m_persisted;
  std::vector<OrchestratorEvent> m_events;
  OrchestratorEventSink m_sink = [this](const OrchestratorEvent& e) { m_events.push_back(e); };
};

TEST_F(RunTest, AnUnattendedSwitchRunProvisionsSkipsTheOpenPortAndReopensTheBench) {
  ProvisioningOrchestrator o = orchestrator();
  run(o.runProvisioning(m_sink));

  EXPECT_EQ(m_job->phase, JobPhase::ready);
  ASSERT_TRUE(rowOf(1) && rowOf(2) && rowOf(3) && rowOf(4));
  EXPECT_EQ(rowOf(1)->status, ProvisioningStatus::provisioned);
  EXPECT_EQ(rowOf(1)->assignedIp, QStringLiteral("127.0.191.21"));
  EXPECT_EQ(rowOf(1)->multicastGroup, 1);
  EXPECT_EQ(rowOf(2)->status, ProvisioningStatus::provisioned);
  EXPECT_EQ(rowOf(2)->assignedIp, QStringLiteral("127.0.191.31"));
  EXPECT_EQ(rowOf(2)->assignedMac, QStringLiteral("aa:bb:cc:00:11:33"));  // its own factory MAC is kept
  // Nobody to ask and no single unit at a factory address: skipped, not an encoder.
  EXPECT_EQ(rowOf(3)->status, ProvisioningStatus::skipped);
  EXPECT_EQ(rowOf(4)->status, ProvisioningStatus::failed);
  EXPECT_EQ(rowOf(4)->lastError, QStringLiteral("Device not detected"));
  EXPECT_EQ(m_job->portLedger.find(1)->status, PortLedgerStatus::provisioned);
  EXPECT_EQ(m_job->portLedger.find(3)->status, PortLedgerStatus::skipped);
  EXPECT_EQ(m_job->portLedger.find(4)->status, PortLedgerStatus::failed);
  EXPECT_EQ(m_units.unit(0).telnetLines.filter(QStringLiteral("set_static_ip")),
            QStringList{"set_static_ip ip 127.0.191.21 netmask 255.255.255.0 gateway 127.0.191.1"});
  EXPECT_EQ(m_units.unit(0).groupId, 1);

  // The switch: isolated 1-4, each port opened and closed again, then the
  // ports given back the VLANs they had.
  const QStringList sets = m_switch.unit(0).sets;
  EXPECT_EQ(sets.first(), QStringLiteral("cmd=set&target=vlan&select=3801&vlanAlias=debug1&enabled=true"));
  EXPECT_TRUE(sets.contains(QStringLiteral("cmd=set&target=ports&select=3&pvid=1&mode=access")));
  EXPECT_EQ(sets.mid(sets.size() - 4),
            (QStringList{"cmd=set&target=ports&select=1&pvid=2&mode=access", "cmd=set&target=ports&select=2&pvid=3&mode=access",
                         "cmd=set&target=ports&select=3&pvid=4&mode=access",
                         "cmd=set&target=ports&select=4&pvid=5&mode=access"}));
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(m_switch.port(0, p).pvid, p + 1);
  EXPECT_EQ(m_job->switchMutationLog.entries.last().action, QStringLiteral("disconnect"));

  EXPECT_TRUE(std::holds_alternative<OrchestratorPhaseChanged>(m_events.front()));
  EXPECT_TRUE(std::holds_alternative<OrchestratorCompleted>(m_events.back()));
  EXPECT_EQ(countOf<OrchestratorErrorEvent>(m_events), 1);  // port 4
  EXPECT_EQ(countOf<OrchestratorPortChanged>(m_events), 4);
  EXPECT_EQ(m_persisted.front(), JobPhase::running);
  EXPECT_EQ(m_persisted.back(), JobPhase::ready);
  for (auto w : m_waits.waits) EXPECT_TRUE(w == 1500ms || w == 150ms) << w.count();

  // A rerun skips what is done and tries the failed and skipped ports again.
  m_events.clear();
  m_switch.unit(0).sets.clear();
  ProvisioningOrchestrator again = orchestrator();
  run(again.runProvisioning(m_sink));
  EXPECT_EQ(m_job->logLines.filter(QString::fromUtf8("Port 1 already provisioned — skipping")).size(), 1);
  EXPECT_EQ(m_job->logLines.filter(QString::fromUtf8("Port 2 already provisioned — skipping")).size(), 1);
  EXPECT_FALSE(m_switch.unit(0).sets.contains(QStringLiteral("cmd=set&target=ports&select=1&pvid=1&mode=access")));
}

TEST_F(RunTest, ErrorsAfterIsolationNeverLeaveTheBenchIsolated) {
  ProvisioningOrchestrator o = orchestrator();
  OrchestratorCallbacks callbacks;
  callbacks.waitForFactoryDetect = [](PortProvisionStep, int, int) -> QCoro::Task<FactoryDetectGateResult> {
    throw std::runtime_error("gate broke");
    co_return FactoryDetectGateResult{FactoryDetectSkipped{}};
  };
  EXPECT_EQ(run(errorOf(o.runProvisioning(m_sink, callbacks))), QStringLiteral("gate broke"));
  EXPECT_EQ(m_job->phase, JobPhase::aborted);
  EXPECT_EQ(m_persisted.back(), JobPhase::aborted);
  EXPECT_EQ(countOf<OrchestratorErrorEvent>(m_events), 1);
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(m_switch.port(0, p).pvid, p + 1);
  EXPECT_EQ(m_job->switchMutationLog.entries.last().action, QStringLiteral("disconnect"));

  // A switch that is not there at the start: switch lost, no abort event.
  m_events.clear();
  m_job->switchIp = kNoSwitch;
  ProvisioningOrchestrator lost = orchestrator();
  run(lost.runProvisioning(m_sink));
  EXPECT_EQ(m_job->phase, JobPhase::aborted);
  EXPECT_EQ(countOf<OrchestratorSwitchLost>(m_events), 1);
  EXPECT_EQ(countOf<OrchestratorAborted>(m_events), 0);
  EXPECT_EQ(std::get<OrchestratorSwitchLost>(m_events[m_events.size() - 2]).message,
            QStringLiteral("Switch at 127.0.191.2 did not answer switch.cgi"));

  // An empty plan ends at once, and its end is stored too.
  m_persisted.clear();
  m_job->portPlan = port_plan::defaultPortPlan(6);
  m_job->portIsolationMode = PortIsolationMode::manualPhysical;
  ProvisioningOrchestrator empty = orchestrator();
  run(empty.runProvisioning(m_sink));
  EXPECT_EQ(m_job->phase, JobPhase::complete);
  EXPECT_EQ(m_persisted, (std::vector<JobPhase>{JobPhase::running, JobPhase::complete}));
}

TEST_F(RunTest, ADryRunWalksTheGatesWithoutTouchingAnything) {
  m_job->dryRun = true;
  ProvisioningOrchestrator o = orchestrator();
  QList<int> asked;
  OrchestratorCallbacks callbacks;
  bool wentBack = false;
  callbacks.waitForFactoryDetect = [&](PortProvisionStep step, int, int) -> QCoro::Task<FactoryDetectGateResult> {
    asked << step.port;
    if (step.port == 1 && !wentBack) {
      wentBack = true;
      co_return FactoryDetectGateResult{FactoryDetectGoPrevious{}};  // Previous on the first port runs it again
    }
    if (step.port == 3) co_return FactoryDetectGateResult{
          FactoryDetectHit{{QStringLiteral("127.0.191.12"), QStringLiteral("aa:bb:cc:00:00:03"), DeviceRole::decoder}}};
    co_return FactoryDetectGateResult{FactoryDetectSkipped{}};
  };
  run(o.runProvisioning(m_sink, callbacks));
  EXPECT_EQ(asked, (QList<int>{1, 1, 2, 3, 4}));
  EXPECT_EQ(m_job->phase, JobPhase::ready);
  ASSERT_TRUE(rowOf(3));
  EXPECT_EQ(rowOf(3)->role, DeviceRole::decoder);
  EXPECT_EQ(rowOf(3)->status, ProvisioningStatus::provisioned);
  EXPECT_EQ(rowOf(3)->assignedIp, QStringLiteral("127.0.191.31"));
  EXPECT_EQ(rowOf(1)->status, ProvisioningStatus::skipped);
  EXPECT_EQ(m_switch.server(0).requestCount(), 0);
  EXPECT_TRUE(m_units.unit(0).telnetLines.isEmpty());
  EXPECT_FALSE(m_job->plannedActions.isEmpty());
  EXPECT_EQ(m_job->logLines.filter(QStringLiteral("=== DRY RUN PREVIEW")).size(), 1);
}


TEST_F(RunTest, AManualCablingRunWaitsForEachCableAndNeverTouchesTheSwitch) {
  m_job->portIsolationMode = PortIsolationMode::manualPhysical;
  m_job->fastMode = true;
  ProvisioningOrchestrator o = orchestrator();
  QList<int> cabled;
  OrchestratorCallbacks callbacks;
  callbacks.waitForManualConnect = [&](PortProvisionStep step, int index, int total, bool isPair) -> QCoro::Task<void> {
    cabled << step.port;
    EXPECT_EQ(index, cabled.size());
    EXPECT_EQ(total, 3);
    EXPECT_FALSE(isPair);
    co_return;
  };
  run(o.runProvisioning(m_sink, callbacks));

  // Only ports with a role are cabled by hand; the open port 3 is not in the run.
  EXPECT_EQ(cabled, (QList<int>{1, 2, 4}));
  EXPECT_EQ(m_job->phase, JobPhase::ready);
  ASSERT_TRUE(rowOf(1) && rowOf(2) && rowOf(4));
  EXPECT_EQ(rowOf(3), nullptr);
  EXPECT_EQ(rowOf(1)->status, ProvisioningStatus::provisioned);
  EXPECT_EQ(rowOf(1)->assignedIp, QStringLiteral("127.0.191.21"));
  EXPECT_EQ(rowOf(2)->status, ProvisioningStatus::provisioned);
  EXPECT_EQ(rowOf(4)->status, ProvisioningStatus::failed);
  EXPECT_EQ(m_switch.server(0).requestCount(), 0);
  EXPECT_TRUE(m_job->switchMutationLog.entries.isEmpty());

  const QStringList lines = m_job->logLines;
  EXPECT_EQ(lines.filter(QStringLiteral("Live provision (%1 planned steps, no switch port control).")
                             .arg(m_job->plannedActions.size()))
                .size(),
            1);
  EXPECT_FALSE(m_job->plannedActions.isEmpty());
  EXPECT_EQ(lines.filter(QStringLiteral("Manual cabling: reconnect all endpoints per port plan.")).size(), 1);
  EXPECT_TRUE(lines.filter(QStringLiteral("re-isolated")).isEmpty());

  // Port 1's events in order: the port, the cable gate, the row created, the row provisioned.
  std::vector<std::size_t> kinds;
  for (const auto& e : m_events)
    if (!std::holds_alternative<OrchestratorLogEvent>(e)) kinds.push_back(e.index());
  ASSERT_GE(kinds.size(), 5u);
  EXPECT_EQ(std::vector<std::size_t>(kinds.begin(), kinds.begin() + 5),
            (std::vector<std::size_t>{0, 2, 5, 3, 3}));
  EXPECT_EQ(countOf<OrchestratorAwaitingManualConnect>(m_events), 3);
  EXPECT_EQ(countOf<OrchestratorAwaitingFactoryDetect>(m_events), 0);
  EXPECT_EQ(m_persisted.back(), JobPhase::ready);

  // Without a cable gate the run logs what to cable and goes on.
  m_events.clear();
  m_job->portLedger = {};
  ProvisioningOrchestrator unattended = orchestrator();
  run(unattended.runProvisioning(m_sink));
  EXPECT_EQ(m_job->logLines.filter(QStringLiteral("Manual cabling: connect only port 1 (encoder)")).size(), 1);
  EXPECT_EQ(countOf<OrchestratorAwaitingManualConnect>(m_events), 0);
}

TEST_F(RunTest, ThePausedRunAsksAfterEachPortAndPreviousReopensTheOneBefore) {
  ProvisioningOrchestrator o = orchestrator();
  QList<int> asked;
  QList<bool> succeeded;
  bool wentBack = false;
  OrchestratorCallbacks callbacks;
  callbacks.shouldPauseAfterPort = [] { return true; };
  callbacks.waitForPortContinue = [&](PortProvisionStep step, int, int total,
                                      bool ok) -> QCoro::Task<PortContinueAction> {
    asked << step.port;
    succeeded << ok;
    EXPECT_EQ(total, 4);
    if (step.port == 2 && !wentBack) {
      wentBack = true;
      // The unit on port 1 is reset to its factory address before it is redone.
      m_units.unit(0).present = true;
      co_return PortContinueAction::previous;
    }
    co_return step.port == 3 ? PortContinueAction::resumeAuto : PortContinueAction::next;
  };
  run(o.runProvisioning(m_sink, callbacks));

  // Port 1 again after Previous; then port 2, done, is passed by (only the
  // reopened port is redone); port 3 is skipped before the pause.
  EXPECT_EQ(asked, (QList<int>{1, 2, 1, 4}));
  EXPECT_EQ(succeeded, (QList<bool>{true, true, true, false}));
  EXPECT_EQ(m_job->logLines.filter(QString::fromUtf8("Previous — reopening port 1…")).size(), 1);
  EXPECT_EQ(m_job->logLines.filter(QString::fromUtf8("Port 2 already provisioned — skipping")).size(), 1);
  EXPECT_EQ(m_job->phase, JobPhase::ready);
  EXPECT_EQ(rowOf(1)->status, ProvisioningStatus::provisioned);
  EXPECT_EQ(rowOf(1)->assignedIp, QStringLiteral("127.0.191.21"));  // the ledger's address again
  EXPECT_EQ(countOf<OrchestratorAwaitingPortContinue>(m_events), 4);
  const auto& pause = std::get<OrchestratorAwaitingPortContinue>(*std::find_if(
      m_events.begin(), m_events.end(), [](const auto& e) { return std::holds_alternative<OrchestratorAwaitingPortContinue>(e); }));
  EXPECT_EQ(pause.port, 1);
  EXPECT_EQ(pause.index, 1);
  EXPECT_EQ(pause.assignedIp, QStringLiteral("127.0.191.21"));
  // Each paused port is closed again once the installer answered.
  for (int p : {1, 2, 4})
    EXPECT_FALSE(m_job->logLines.filter(QString::fromUtf8("Port %1 re-isolated").arg(p)).isEmpty()) << p;
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(m_switch.port(0, p).pvid, p + 1);
}

enum class Checkpoint { factoryDetect, portContinue, betweenPorts };

class RunAbortTest : public RunTest, public ::testing::WithParamInterface<Checkpoint> {};

TEST_P(RunAbortTest, AnAbortStopsAtTheNextCheckAndReopensTheBench) {
  ProvisioningOrchestrator o = orchestrator();
  o.abort();  // before the run: cleared by it
  QList<int> asked;
  OrchestratorCallbacks callbacks;
  const Checkpoint at = GetParam();
  if (at == Checkpoint::factoryDetect)
    callbacks.waitForFactoryDetect = [&](PortProvisionStep step, int, int) -> QCoro::Task<FactoryDetectGateResult> {
      asked << step.port;
      if (step.port == 2) o.abort();
      co_return FactoryDetectGateResult{FactoryDetectSkipped{}};
    };
  if (at == Checkpoint::portContinue) {
    callbacks.shouldPauseAfterPort = [] { return true; };
    callbacks.waitForPortContinue = [&](PortProvisionStep step, int, int, bool) -> QCoro::Task<PortContinueAction> {
      asked << step.port;
      if (step.port == 2) o.abort();
      co_return PortContinueAction::next;
    };
  }
  OrchestratorEventSink sink = [&](const OrchestratorEvent& e) {
    m_events.push_back(e);
    if (at == Checkpoint::betweenPorts)
      if (const auto* row = std::get_if<OrchestratorRegistryUpdated>(&e);
          row && row->entry.port == 2 && row->entry.status == ProvisioningStatus::provisioned)
        o.abort();
  };
  run(o.runProvisioning(sink, callbacks));

  EXPECT_EQ(m_job->phase, JobPhase::aborted);
  EXPECT_TRUE(std::holds_alternative<OrchestratorAborted>(m_events.back()));
  EXPECT_EQ(std::get<OrchestratorPhaseChanged>(m_events[m_events.size() - 2]).phase, JobPhase::aborted);
  EXPECT_EQ(m_job->logLines.filter(QStringLiteral("Abort requested.")).size(), 1);
  EXPECT_EQ(m_persisted.back(), JobPhase::aborted);
  if (at != Checkpoint::betweenPorts) {
    EXPECT_EQ(asked, (QList<int>{1, 2}));
  }
  // Nothing past port 2 was touched.
  for (const auto& e : m_events) {
    if (const auto* p = std::get_if<OrchestratorPortChanged>(&e)) {
      EXPECT_LE(p->port, 2);
    }
  }
  if (at == Checkpoint::factoryDetect) {
    EXPECT_EQ(rowOf(2), nullptr);  // no skip row either
  } else {
    ASSERT_NE(rowOf(2), nullptr);
    EXPECT_EQ(rowOf(2)->status, ProvisioningStatus::provisioned);
  }
  // The working ports are open again on their own VLANs, the session closed.
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(m_switch.port(0, p).pvid, p + 1) << p;
  EXPECT_EQ(m_job->switchMutationLog.entries.last().action, QStringLiteral("disconnect"));
  EXPECT_EQ(countOf<OrchestratorErrorEvent>(m_events), 0);
}

INSTANTIATE_TEST_SUITE_P(Checkpoints, RunAbortTest,
                         ::testing::Values(Checkpoint::factoryDetect, Checkpoint::portContinue,
                                           Checkpoint::betweenPorts));

TEST_F(RunTest, AbortAtTheCableGateOfAManualRunEndsWithoutSwitchTraffic) {
  m_job->portIsolationMode = PortIsolationMode::manualPhysical;
  ProvisioningOrchestrator o = orchestrator();
  OrchestratorCallbacks callbacks;
  callbacks.waitForManualConnect = [&](PortProvisionStep step, int, int, bool) -> QCoro::Task<void> {
    if (step.port == 2) o.abort();
    co_return;
  };
  run(o.runProvisioning(m_sink, callbacks));
  EXPECT_EQ(m_job->phase, JobPhase::aborted);
  EXPECT_TRUE(std::holds_alternative<OrchestratorAborted>(m_events.back()));
  EXPECT_EQ(m_switch.server(0).requestCount(), 0);
  EXPECT_EQ(m_persisted.back(), JobPhase::aborted);
}

TEST_F(RunTest, AnAdHocDeviceIsProvisionedBesideThePlanWithoutTheLedger) {
  m_job->portIsolationMode = PortIsolationMode::manualPhysical;
  DeviceRegistryEntry earlier;
  earlier.id = QStringLiteral("1_encoder_1");
  earlier.role = DeviceRole::decoder;
  earlier.port = 1;
  earlier.status = ProvisioningStatus::provisioned;
  earlier.assignedIp = QStringLiteral("127.0.191.35");
  m_job->registry.append(earlier);
  m_job->phase = JobPhase::ready;

  int cables = 0;
  OrchestratorCallbacks callbacks;
  callbacks.waitForManualConnect = [&](PortProvisionStep step, int index, int total, bool) -> QCoro::Task<void> {
    ++cables;
    EXPECT_EQ(step.port, 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(total, 1);
    co_return;
  };
  ProvisioningOrchestrator o = orchestrator();
  run(o.provisionAdHocDevice(DeviceRole::encoder, m_sink, std::nullopt, 1, false, callbacks));

  EXPECT_EQ(cables, 1);
  EXPECT_EQ(m_job->logLines.filter(QString::fromUtf8("Processing device 1 (encoder)…")).size(), 1);
  ASSERT_EQ(m_job->registry.size(), 2);  // the other device numbered 1 stays
  EXPECT_EQ(m_job->registry[0].id, QStringLiteral("1_encoder_1"));
  EXPECT_EQ(m_job->registry[1].role, DeviceRole::encoder);
  EXPECT_EQ(m_job->registry[1].status, ProvisioningStatus::provisioned);
  EXPECT_EQ(m_job->registry[1].assignedIp, QStringLiteral("127.0.191.21"));
  EXPECT_EQ(m_units.unit(0).telnetLines.filter(QStringLiteral("set_static_ip")).size(), 1);
  EXPECT_EQ(m_job->portLedger.find(1), nullptr);
  EXPECT_EQ(m_job->phase, JobPhase::ready);
  EXPECT_EQ(countOf<OrchestratorPhaseChanged>(m_events), 0);
  EXPECT_EQ(countOf<OrchestratorCompleted>(m_events), 0);
  EXPECT_EQ(m_persisted, (std::vector<JobPhase>{JobPhase::ready, JobPhase::ready}));  // the step's and the end's

  // A unit the caller already found: no cable wait, the detection adopted.
  m_events.clear();
  ProvisioningOrchestrator second = orchestrator();
  run(second.provisionAdHocDevice(
      DeviceRole::decoder, m_sink,
      EndpointDetection{kDecoderFactory, QStringLiteral("aa:bb:cc:00:11:33"), DeviceRole::decoder}, 2, false, callbacks));
  EXPECT_EQ(cables, 1);
  EXPECT_EQ(countOf<OrchestratorAwaitingManualConnect>(m_events), 0);
  ASSERT_EQ(m_job->registry.size(), 3);
  EXPECT_EQ(m_job->registry[2].status, ProvisioningStatus::provisioned);
  EXPECT_EQ(m_job->registry[2].assignedMac, QStringLiteral("aa:bb:cc:00:11:33"));
  EXPECT_EQ(m_job->registry[2].assignedIp, QStringLiteral("127.0.191.31"));  // the first free decoder address

  // An aborted orchestrator's ad hoc step stops at its first check.
  m_events.clear();
  ProvisioningOrchestrator stopped = orchestrator();
  stopped.abort();
  run(stopped.provisionAdHocDevice(DeviceRole::encoder, m_sink, std::nullopt, 3, true, callbacks));
  EXPECT_EQ(m_job->registry.size(), 3);
  EXPECT_EQ(m_events.size(), 1u);  // the port event only
}


TEST_F(RunTest, AManualRunWithSwitchRoutingStillMovesEachEncoderToItsVlan) {
  m_job->portIsolationMode = PortIsolationMode::manualPhysical;
  m_job->routingMode = RoutingMode::switchBasedRouting;
  m_job->fastMode = true;
  ProvisioningOrchestrator o = orchestrator();
  run(o.runProvisioning(m_sink));

  ASSERT_TRUE(rowOf(1) && rowOf(2));
  EXPECT_EQ(rowOf(1)->status, ProvisioningStatus::provisioned);
  EXPECT_EQ(rowOf(1)->vlanAfter, 101);
  EXPECT_EQ(m_switch.port(0, 1).pvid, 101);
  EXPECT_EQ(m_switch.port(0, 2).pvid, 3);  // decoders stay where they are
  EXPECT_EQ(m_job->logLines.filter(QString::fromUtf8("Provisioned → 127.0.191.21 (VLAN 101)")).size(), 1);
  // No isolation in a cabled run, and the session is closed at the end.
  EXPECT_TRUE(m_job->logLines.filter(QStringLiteral("Isolating ports")).isEmpty());
  EXPECT_EQ(m_job->switchMutationLog.entries.last().action, QStringLiteral("disconnect"));
  EXPECT_EQ(m_job->phase, JobPhase::ready);
}

TEST_F(RunTest, ARefusedReIsolationIsReportedAndTheRunGoesOn) {
  ProvisioningOrchestrator o = orchestrator();
  // The switch starts refusing while port 1 is open, and takes requests again
  // once the run has reported it.
  OrchestratorEventSink sink = [&](const OrchestratorEvent& e) {
    m_events.push_back(e);
    if (isLog(e, QString::fromUtf8("Provisioned → 127.0.191.21")))
      m_switch.unit(0).basicAuth = std::pair(QStringLiteral("admin"), QStringLiteral("other"));
    if (isLog(e, QStringLiteral("Could not re-isolate port 1"))) m_switch.unit(0).basicAuth.reset();
  };
  run(o.runProvisioning(sink));

  const QStringList refused = m_job->logLines.filter(QStringLiteral("Could not re-isolate port 1: Switch refused "));
  EXPECT_EQ(refused.size(), 1);
  EXPECT_TRUE(refused.value(0).endsWith(QStringLiteral("HTTP 401"))) << refused.value(0).toStdString();
  EXPECT_TRUE(m_job->logLines.filter(QStringLiteral("Port 1 re-isolated")).isEmpty());
  EXPECT_EQ(countOf<OrchestratorErrorEvent>(m_events), 2);  // the re-isolation and port 4
  // The port's own result stands and the walk went on.
  EXPECT_EQ(rowOf(1)->status, ProvisioningStatus::provisioned);
  EXPECT_EQ(rowOf(2)->status, ProvisioningStatus::provisioned);
  EXPECT_FALSE(m_job->logLines.filter(QStringLiteral("Port 2 re-isolated")).isEmpty());
  EXPECT_EQ(m_job->phase, JobPhase::ready);
  EXPECT_TRUE(std::holds_alternative<OrchestratorCompleted>(m_events.back()));
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(m_switch.port(0, p).pvid, p + 1) << p;
}

TEST_F(RunTest, ARefusedFinalReEnableIsRetriedOnceAndEndsTheRunAborted) {
  ProvisioningOrchestrator o = orchestrator();
  bool refusedOnce = false;
  OrchestratorEventSink sink = [&](const OrchestratorEvent& e) {
    m_events.push_back(e);
    if (!refusedOnce && isLog(e, QStringLiteral("Re-enabling ports 1, 2, 3, 4"))) {
      refusedOnce = true;
      m_switch.unit(0).basicAuth = std::pair(QStringLiteral("admin"), QStringLiteral("other"));
    }
    if (isLog(e, QStringLiteral("Run stopped by an error: "))) m_switch.unit(0).basicAuth.reset();
  };
  const QString error = run(errorOf(o.runProvisioning(sink)));

  // The caller still hears of the failure, but the bench is open again and
  // the job is no longer "running".
  EXPECT_TRUE(error.startsWith(QStringLiteral("Switch refused "))) << error.toStdString();
  EXPECT_EQ(m_job->logLines.filter(QStringLiteral("Run stopped by an error: ") + error).size(), 1);
  EXPECT_TRUE(m_job->logLines.filter(QStringLiteral("Could not re-enable")).isEmpty());
  EXPECT_EQ(m_job->logLines.filter(QStringLiteral("Re-enabling ports 1, 2, 3, 4")).size(), 2);
  EXPECT_EQ(m_job->phase, JobPhase::aborted);
  EXPECT_EQ(m_persisted.back(), JobPhase::aborted);
  EXPECT_TRUE(std::holds_alternative<OrchestratorErrorEvent>(m_events.back()));
  EXPECT_EQ(countOf<OrchestratorCompleted>(m_events), 0);
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(m_switch.port(0, p).pvid, p + 1) << p;
  EXPECT_EQ(m_job->switchMutationLog.entries.last().action, QStringLiteral("disconnect"));
  EXPECT_EQ(rowOf(1)->status, ProvisioningStatus::provisioned);  // the ports' results are kept
}

TEST_F(RunTest, AnAbortWhoseReEnableIsRefusedStillEndsAborted) {
  ProvisioningOrchestrator o = orchestrator();
  OrchestratorEventSink sink = [&](const OrchestratorEvent& e) {
    m_events.push_back(e);
    if (const auto* row = std::get_if<OrchestratorRegistryUpdated>(&e);
        row && row->entry.port == 1 && row->entry.status == ProvisioningStatus::provisioned)
      o.abort();
    if (isLog(e, QStringLiteral("Abort requested.")))
      m_switch.unit(0).basicAuth = std::pair(QStringLiteral("admin"), QStringLiteral("other"));
  };
  run(o.runProvisioning(sink));

  EXPECT_EQ(m_job->logLines.filter(QStringLiteral("Could not re-enable ports after abort: Switch refused ")).size(), 1);
  EXPECT_EQ(countOf<OrchestratorErrorEvent>(m_events), 1);
  EXPECT_EQ(m_job->phase, JobPhase::aborted);
  EXPECT_TRUE(std::holds_alternative<OrchestratorAborted>(m_events.back()));
  EXPECT_EQ(std::get<OrchestratorPhaseChanged>(m_events[m_events.size() - 2]).phase, JobPhase::aborted);
  EXPECT_EQ(m_persisted.back(), JobPhase::aborted);
  EXPECT_EQ(rowOf(1)->status, ProvisioningStatus::provisioned);
  EXPECT_EQ(rowOf(2), nullptr);
}

TEST_F(RunTest, AnAbortAtAStepsStartLeavesThatPortUntouched) {
  ProvisioningOrchestrator o = orchestrator();
  OrchestratorEventSink sink = [&](const OrchestratorEvent& e) {
    m_events.push_back(e);
    if (const auto* p = std::get_if<OrchestratorPortChanged>(&e); p && p->port == 2) o.abort();
  };
  run(o.runProvisioning(sink));

  EXPECT_TRUE(m_job->logLines.filter(QStringLiteral("Processing port 2")).isEmpty());
  EXPECT_EQ(rowOf(2), nullptr);
  EXPECT_EQ(m_job->portLedger.find(2), nullptr);
  EXPECT_FALSE(m_switch.unit(0).sets.contains(QStringLiteral("cmd=set&target=ports&select=2&pvid=1&mode=access")));
  EXPECT_EQ(countOf<OrchestratorPortChanged>(m_events), 2);
  EXPECT_EQ(m_job->phase, JobPhase::aborted);
  EXPECT_TRUE(std::holds_alternative<OrchestratorAborted>(m_events.back()));
  // The port-2 step stored nothing; the run's start, port 1 and the abort did.
  EXPECT_EQ(m_persisted, (std::vector<JobPhase>{JobPhase::running, JobPhase::running, JobPhase::aborted}));
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(m_switch.port(0, p).pvid, p + 1) << p;
}

TEST_F(RunTest, AnAddressSomethingElseAnswersOnIsPassedOverForTheNextFreeOne) {
  m_busy << QStringLiteral("127.0.191.21");
  ProvisioningOrchestrator o = orchestrator();
  run(o.runProvisioning(m_sink));

  EXPECT_EQ(m_job->logLines
                .filter(QString::fromUtf8("Assignee 127.0.191.21 in use or reserved — using 127.0.191.22 instead"))
                .size(),
            1);
  ASSERT_TRUE(rowOf(1));
  EXPECT_EQ(rowOf(1)->status, ProvisioningStatus::provisioned) << rowOf(1)->lastError.value_or(QString()).toStdString();
  EXPECT_EQ(rowOf(1)->assignedIp, QStringLiteral("127.0.191.22"));
  EXPECT_EQ(m_job->portLedger.find(1)->assignedIp, QStringLiteral("127.0.191.22"));
  EXPECT_EQ(m_units.unit(0).telnetLines.filter(QStringLiteral("set_static_ip")),
            QStringList{"set_static_ip ip 127.0.191.22 netmask 255.255.255.0 gateway 127.0.191.1"});
  EXPECT_EQ(m_job->logLines.filter(QString::fromUtf8("Provisioned → 127.0.191.22")).size(), 1);
  // The decoder's address was free: no such line for it.
  EXPECT_TRUE(m_job->logLines.filter(QStringLiteral("Assignee 127.0.191.3")).isEmpty());
  EXPECT_EQ(rowOf(2)->assignedIp, QStringLiteral("127.0.191.31"));
}

TEST_F(RunTest, ALineWithoutProvisioningLeavesEveryPortAloneAndReopensTheBench) {
  m_job->endpointProductLine = EndpointProductLine::kx344;
  ASSERT_FALSE(EndpointProductLineExt::supportsProvisioning(EndpointProductLine::kx344));
  ProvisioningOrchestrator o = orchestrator();
  run(o.runProvisioning(m_sink));

  const int steps = countOf<OrchestratorPortChanged>(m_events);
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(m_job->logLines.filter(QStringLiteral("Endpoint model not yet supported.")).size(), steps);
  EXPECT_TRUE(m_job->registry.isEmpty());
  EXPECT_TRUE(m_job->portLedger.isEmpty());
  EXPECT_EQ(countOf<OrchestratorRegistryUpdated>(m_events), 0);
  EXPECT_TRUE(m_job->logLines.filter(QStringLiteral("enabled — settling")).isEmpty());
  for (int p = 1; p <= 4; ++p)
    EXPECT_FALSE(m_switch.unit(0).sets.contains(QStringLiteral("cmd=set&target=ports&select=%1&pvid=1&mode=access").arg(p)));
  EXPECT_EQ(m_job->phase, JobPhase::ready);
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(m_switch.port(0, p).pvid, p + 1) << p;
}

struct OpenPortCase {
  bool encoderThere;
  bool decoderThere;
  std::optional<DeviceRole> provisionedAs;  // none: skipped
};

class RunOpenPortTest : public RunTest, public ::testing::WithParamInterface<OpenPortCase> {};

TEST_P(RunOpenPortTest, WithNobodyToAskARoleOpenPortTakesTheOneUnitThatAnswers) {
  const OpenPortCase c = GetParam();
  // Port 1 is the only port of the run, and its role is left open.
  m_job->criticalPorts = QList<int>{2, 3, 4, 5, 6};
  m_job->portPlan[0].role = PortPlanRole::skip;
  m_units.unit(0).present = c.encoderThere;
  m_units.unit(1).present = c.decoderThere;
  ProvisioningOrchestrator o = orchestrator();
  run(o.runProvisioning(m_sink));

  ASSERT_EQ(countOf<OrchestratorPortChanged>(m_events), c.provisionedAs ? 2 : 1);
  ASSERT_TRUE(rowOf(1));
  const QStringList encoderSets = m_units.unit(0).telnetLines.filter(QStringLiteral("set_static_ip"));
  const QStringList decoderSets = m_units.unit(1).telnetLines.filter(QStringLiteral("set_static_ip"));
  if (!c.provisionedAs) {
    EXPECT_EQ(rowOf(1)->status, ProvisioningStatus::skipped);
    EXPECT_EQ(m_job->logLines.filter(QStringLiteral("Port 1: no single unit at a factory address — skipping")).size(), 1);
    EXPECT_TRUE(encoderSets.isEmpty());
    EXPECT_TRUE(decoderSets.isEmpty());
  } else {
    const bool encoder = *c.provisionedAs == DeviceRole::encoder;
    EXPECT_EQ(rowOf(1)->status, ProvisioningStatus::provisioned) << rowOf(1)->lastError.value_or(QString()).toStdString();
    EXPECT_EQ(rowOf(1)->role, *c.provisionedAs);
    // The first free address of its role's pool, not the one after it.
    EXPECT_EQ(rowOf(1)->assignedIp, encoder ? QStringLiteral("127.0.191.21") : QStringLiteral("127.0.191.31"));
    EXPECT_TRUE(m_job->logLines.filter(QStringLiteral("Assignee ")).isEmpty());
    EXPECT_EQ(m_job->logLines
                  .filter(QStringLiteral("Inferred %1 on port 1 from factory detect").arg(enumName(*c.provisionedAs)))
                  .size(),
              1);
    EXPECT_EQ(encoderSets.size(), encoder ? 1 : 0);
    EXPECT_EQ(decoderSets.size(), encoder ? 0 : 1);
  }
  EXPECT_EQ(m_job->phase, JobPhase::ready);
  EXPECT_EQ(m_switch.port(0, 1).pvid, 2);
}

INSTANTIATE_TEST_SUITE_P(Units, RunOpenPortTest,
                         ::testing::Values(OpenPortCase{true, true, std::nullopt},
                                           OpenPortCase{false, true, DeviceRole::decoder},
                                           OpenPortCase{true, false, DeviceRole::encoder}));

}  // namespace
}  // namespace run_test
}  // namespace brelo::avbp
