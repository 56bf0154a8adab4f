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
namespace {

using namespace std::chrono_literals;
using brelo::test::FabricSwitchFake;
using brelo::test::IptvUnitFake;
using brelo::test::run;
using kx709::Ip755TelnetClient;
using kx709::Ip755TelnetPacer;
using test::errorOf;
using test::RecordedWaits;

const QString kSwitch = QStringLiteral("127.0.191.1");
const QString kNoSwitch = QStringLiteral("127.0.191.2");
const QString kEncoderFactory = QStringLiteral("127.0.191.11");
const QString kDecoderFactory = QStringLiteral("127.0.191.12");

Ip755TelnetClient quickClient() {
  Ip755TelnetClient c;
  c.connectTimeout = 500ms;
  c.readWindow = 120ms;
  c.followUpDelay = 20ms;
  c.settleAfterConnect = 10ms;
  c.applyInitialWait = 20ms;
  c.applyPollInterval = 20ms;
  c.applyPollDeadline = 300ms;
  c.closePause = 10ms;
  c.applyStaticIpWait = 20ms;
  return c;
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
    o.addressInUse = [](QString) -> QCoro::Task<bool> { co_return false; };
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

}  // namespace
}  // namespace brelo::avbp
