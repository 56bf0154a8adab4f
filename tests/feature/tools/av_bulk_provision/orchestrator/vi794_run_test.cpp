// A manual-cabling run of KX-VI794 decoders against one mvTp unit on
// loopback: the channel picked by scan, the allocate, the wait for the new
// address, every wait at 0.
#include <gtest/gtest.h>

#include "common/json.h"
#include "fakes/udp_peer_fake.h"
#include "feature/tools/av_bulk_provision/endpoint/provision_fixture.h"
#include "feature/tools/av_bulk_provision/endpoint/vi794/provisioner_vi794.h"
#include "feature/tools/av_bulk_provision/orchestrator/provisioning_orchestrator.h"
#include "services/mvtp/mvtp_codec.h"
#include "services/net/local_ipv4.h"
#include "support/test_support.h"

namespace brelo::avbp {
namespace vi794_run_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::run;
using brelo::test::UdpPeerFake;

const QString kUnit = QStringLiteral("127.0.186.2");

class Vi794RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalIpv4Platform::setInterfaceQuery([](bool) { return QList<PlatformIpv4Interface>{}; });
    DefaultIdentities::setFactoryIpForTests(EndpointModel::kx552, DeviceRole::decoder, kUnit);
    for (quint16 p : {13000, 13001, 13002, 13003, 8002, 1180}) ASSERT_EQ(m_unit.bind(QHostAddress(kUnit), p), p);
    // One decoder channel still at its factory address, answering every scan.
    Json scan = Json::object();
    scan["cmd"] = "scan";
    scan["mac"] = "AABBCCDDEEFF";
    scan["ip"] = "[192.168.0.200]:0|112";
    scan["type"] = "24";
    m_unit.answerMvtp(scan);
    m_unit.registerWithServer(QStringLiteral("AABBCCDDEEFF"));

    ProvisionJob::Init init;
    init.id = QStringLiteral("1700000000794");
    init.endpointProductLine = EndpointProductLine::kx552tr;
    init.switchModel = SwitchModel::kx266;
    init.portCount = 4;
    init.portIsolationMode = PortIsolationMode::manualPhysical;
    init.criticalPorts = QList<int>{4};
    init.portPlan = port_plan::defaultPortPlan(4);
    init.ipPools = IpPoolConfig{QStringLiteral("127.0.186.21"), QStringLiteral("127.0.186.29"),
                                QStringLiteral("127.0.186.31"), QStringLiteral("127.0.186.39")};
    m_job.emplace(init);
    m_job->dryRun = false;
    m_job->switchIp = QStringLiteral("127.0.186.1");
    m_job->portPlan[0].role = PortPlanRole::decoder;
    m_job->portPlan[1].role = PortPlanRole::decoder;
  }
  void TearDown() override {
    LocalIpv4Platform::reset();
    DefaultIdentities::resetForTests();
  }

  static Vi794Network network() {
    Vi794Network n;
    n.commandGroup = n.presenceGroup = n.factoryAddress = n.broadcastAddress = kUnit;
    n.echoWait = 150ms;
    n.sendSettle = 5ms;
    n.schdGap = 10ms;
    return n;
  }
  ProvisioningOrchestrator orchestrator(std::chrono::milliseconds assignWait = 6000ms) {
    ProvisioningOrchestrator::Options o;
    o.vi794AssignWait = assignWait;
    o.endpointProvisionerFactory = {[this](EndpointModel, DeviceRole) -> std::unique_ptr<AvEndpointProvisioner> {
      Vi794Seams seams;
      seams.timings.ackWindow = 300ms;
      seams.timings.scanListen = 200ms;
      seams.timings.verifyScanListen = 200ms;
      seams.delay = m_waits.delay();
      seams.ping = m_ping.fn();
      return std::make_unique<AvEndpointProvisionerVi794>(Vi794UdpClient(QStringLiteral("127.0.186."), std::nullopt, network()),
                                                           seams);
    }};
    o.persist = [](const ProvisionJob&) -> QCoro::Task<void> { co_return; };
    o.delay = m_waits.delay();
    o.addressInUse = [](QString) -> QCoro::Task<bool> { co_return false; };
    o.vi794Network = network();
    o.vi794ScanListen = 200ms;
    o.vi794Ping = m_runPing.fn();
    return ProvisioningOrchestrator(*m_job, o);
  }
  QList<Json> allocates() const {
    QList<Json> out;
    for (const Json& j : m_unit.decodedOn(13003))
      if (j.value("cmd", Json("")) == "config" && j["params"][0].contains("additional param/dhcp")) out << j;
    return out;
  }

  UdpPeerFake m_unit;
  test::RecordedWaits m_waits;
  test::ScriptedPing m_ping;
  test::ScriptedPing m_runPing;
  std::optional<ProvisionJob> m_job;
};

TEST_F(Vi794RunTest, EachDecoderTakesTheNextUnusedChannelAndItsPlannedAddress) {
  m_runPing.downFor = 1;  // the new address answers on the second ping
  std::vector<OrchestratorEvent> events;
  ProvisioningOrchestrator o = orchestrator();
  run(o.runProvisioning([&](const OrchestratorEvent& e) { events.push_back(e); }));

  ASSERT_EQ(m_job->registry.size(), 2);
  const DeviceRegistryEntry& first = m_job->registry[0];
  EXPECT_EQ(first.port, 1);
  EXPECT_EQ(first.status, ProvisioningStatus::provisioned) << first.lastError.value_or(QString()).toStdString();
  EXPECT_EQ(first.assignedIp, QStringLiteral("127.0.186.31"));
  EXPECT_EQ(first.assignedMac, QStringLiteral("aa-bb-cc-dd-ee-ff-00-00"));  // the channel id, never setMac
  const QStringList lines = m_job->logLines;
  EXPECT_EQ(lines.filter(QStringLiteral("VI794 next channel aa-bb-cc-dd-ee-ff-00-00 (1 scanned, 0 already used)")).size(), 1);
  EXPECT_EQ(lines.filter(QString::fromUtf8("LAN apply: mvTp allocate aa-bb-cc-dd-ee-ff-00-00 @ 192.168.0.200 → "
                                           "127.0.186.31 (mcast 230.0.0.15:13003)"))
                .size(),
            1);
  EXPECT_EQ(lines.filter(QString::fromUtf8("Waiting for 127.0.186.31 to answer ping…")).size(), 1);
  EXPECT_EQ(lines.filter(QStringLiteral("Assigned IP 127.0.186.31 reachable")).size(), 1);
  EXPECT_EQ(m_runPing.asked.mid(0, 2), (QStringList{"127.0.186.31", "127.0.186.31"}));
  EXPECT_EQ(std::count(m_waits.waits.begin(), m_waits.waits.end(), 400ms), 1);  // one pause between the two pings

  // The second port's scan finds only the channel already provisioned.
  EXPECT_EQ(m_job->registry[1].port, 2);
  EXPECT_EQ(lines.filter(QStringLiteral("VI794 scan: all discovered channels already in registry")).size(), 1);
  EXPECT_EQ(m_job->phase, JobPhase::ready);

  const QList<Json> sent = allocates();
  ASSERT_FALSE(sent.isEmpty());
  EXPECT_EQ(sent.first()["mac"], "aa-bb-cc-dd-ee-ff-00-00");
  EXPECT_EQ(sent.first()["params"][1]["additional param/ip"], "[127.0.186.31]:0|112");
}


TEST_F(Vi794RunTest, AnAbortDuringTheAddressWaitFailsThePortAndEndsTheRun) {
  m_runPing.up = false;
  m_job->portPlan[1].role = PortPlanRole::skip;
  std::vector<OrchestratorEvent> events;
  ProvisioningOrchestrator o = orchestrator();
  OrchestratorEventSink sink = [&](const OrchestratorEvent& e) {
    events.push_back(e);
    if (const auto* l = std::get_if<OrchestratorLogEvent>(&e); l && l->line.startsWith(QStringLiteral("Waiting for ")))
      o.abort();
  };
  run(o.runProvisioning(sink));
  ASSERT_EQ(m_job->registry.size(), 1);
  EXPECT_EQ(m_job->registry[0].status, ProvisioningStatus::failed);
  EXPECT_EQ(m_job->registry[0].lastError, QStringLiteral("Abort while waiting for 127.0.186.31"));
  EXPECT_TRUE(m_runPing.asked.isEmpty());  // the flag is read before the first ping
  EXPECT_EQ(m_job->portLedger.find(1)->status, PortLedgerStatus::failed);
  EXPECT_EQ(m_job->phase, JobPhase::aborted);
  EXPECT_TRUE(std::holds_alternative<OrchestratorAborted>(events.back()));
}

TEST_F(Vi794RunTest, AUnitSilentAtItsNewAddressIsNoFailureTheRunGoesOn) {
  m_runPing.up = false;
  m_job->portPlan[1].role = PortPlanRole::skip;
  std::vector<OrchestratorEvent> events;
  ProvisioningOrchestrator o = orchestrator(20ms);
  run(o.runProvisioning([&](const OrchestratorEvent& e) { events.push_back(e); }));

  ASSERT_EQ(m_job->registry.size(), 1);
  EXPECT_EQ(m_job->registry[0].status, ProvisioningStatus::provisioned)
      << m_job->registry[0].lastError.value_or(QString()).toStdString();
  EXPECT_EQ(m_job->portLedger.find(1)->status, PortLedgerStatus::provisioned);
  EXPECT_EQ(m_job->logLines
                .filter(QString::fromUtf8(
                    "Assigned IP 127.0.186.31 not reachable yet — continuing; confirm/verify will recheck"))
                .size(),
            1);
  // It kept asking until the limit, pausing between the pings.
  ASSERT_GE(m_runPing.asked.size(), 1);
  EXPECT_EQ(std::count(m_waits.waits.begin(), m_waits.waits.end(), 400ms), m_runPing.asked.size());
  int errors = 0;
  for (const auto& e : events) errors += std::holds_alternative<OrchestratorErrorEvent>(e) ? 1 : 0;
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(m_job->phase, JobPhase::ready);
}

}  // namespace
}  // namespace vi794_run_test
}  // namespace brelo::avbp
