// The verification pass and the save to boot, against a fabric switch and
// KX-709/834 units on loopback (Telnet 9999).
#include <gtest/gtest.h>

#include "fakes/fabric_switch_fake.h"
#include "fakes/iptv_unit_fake.h"
#include "feature/tools/av_bulk_provision/endpoint/provision_fixture.h"
#include "feature/tools/av_bulk_provision/endpoint/provisioner_709834.h"
#include "feature/tools/av_bulk_provision/orchestrator/provisioning_orchestrator.h"
#include "support/test_support.h"

namespace brelo::avbp {
namespace verification_test {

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

const QString kSwitch = QStringLiteral("127.0.189.1");
const QString kEncoder = QStringLiteral("127.0.189.11");
const QString kDecoder = QStringLiteral("127.0.189.12");
const QString kMac = QStringLiteral("aa:bb:cc:00:11:22");

DeviceRegistryEntry row(const QString& id, DeviceRole role, int port, std::optional<QString> ip, ProvisioningStatus status,
                        int vlanAfter = 1) {
  DeviceRegistryEntry e;
  e.id = id;
  e.role = role;
  e.endpointModel = role == DeviceRole::encoder ? EndpointModel::kx709 : EndpointModel::kx834;
  e.port = port;
  e.assignedIp = ip;
  e.assignedMac = kMac;
  e.vlanAfter = vlanAfter;
  e.status = status;
  if (role == DeviceRole::encoder) e.multicastGroup = 1;
  return e;
}

class VerificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Ip755TelnetPacer::gap = 0ms;
    Ip755TelnetPacer::resetForTests();
    ASSERT_TRUE(m_switch.listen());
    ASSERT_TRUE(m_units.listen());
    m_units.unit(0).groupId = 1;
    ProvisionJob::Init init;
    init.id = QStringLiteral("1700000000003");
    init.endpointProductLine = EndpointProductLine::kx755;
    init.switchModel = SwitchModel::kx266;
    init.portCount = 28;
    init.portIsolationMode = PortIsolationMode::switchAutomated;
    init.criticalPorts = QList<int>{27, 28};
    init.portPlan = port_plan::defaultPortPlan(28);
    m_job.emplace(init);
    m_job->dryRun = false;
    m_job->switchIp = kSwitch;
    m_job->switchUsername = QString();
    m_job->routingMode = RoutingMode::switchBasedRouting;
  }
  void TearDown() override {
    Ip755TelnetPacer::gap = 1000ms;
    Ip755TelnetPacer::resetForTests();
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
    return ProvisioningOrchestrator(*m_job, o);
  }

  FabricSwitchFake m_switch{kSwitch, 1};
  IptvUnitFake m_units{{kEncoder, kDecoder}};
  RecordedWaits m_waits;
  std::optional<ProvisionJob> m_job;
  std::vector<JobPhase> m_persisted;
  std::vector<OrchestratorEvent> m_events;
  OrchestratorEventSink m_sink = [this](const OrchestratorEvent& e) { m_events.push_back(e); };
};

TEST_F(VerificationTest, EncodersAreCheckedOnVlanOneAndPutBackThenTheSwitchIsSaved) {
  m_job->registry = {row("e1", DeviceRole::encoder, 1, kEncoder, ProvisioningStatus::provisioned, 101),
                     row("d2", DeviceRole::decoder, 2, kDecoder, ProvisioningStatus::failed),
                     row("s3", DeviceRole::decoder, 3, std::nullopt, ProvisioningStatus::skipped)};
  ProvisioningOrchestrator o = orchestrator();
  run(o.runVerification(m_sink));
  EXPECT_EQ(m_switch.unit(0).sets, (QStringList{"cmd=set&target=vlan&select=1&vlanAlias=vlan1&enabled=true",
                                                "cmd=set&target=ports&select=1&pvid=1&mode=access",
                                                "cmd=set&target=vlan&select=101&vlanAlias=vlan101&enabled=true",
                                                "cmd=set&target=ports&select=1&pvid=101&mode=access"}));
  EXPECT_EQ(m_switch.port(0, 1).pvid, 101);
  EXPECT_EQ(m_job->registry[0].status, ProvisioningStatus::verified);
  EXPECT_EQ(m_job->registry[1].status, ProvisioningStatus::verified);  // a failed unit with an address is re-checked
  EXPECT_EQ(m_job->registry[2].status, ProvisioningStatus::skipped);
  EXPECT_EQ(m_job->portLedger.find(1)->status, PortLedgerStatus::verified);
  EXPECT_EQ(m_job->portLedger.find(1)->vlanAfter, 101);
  EXPECT_TRUE(m_job->verificationPassed);
  EXPECT_EQ(m_job->phase, JobPhase::ready);
  EXPECT_EQ(m_persisted, std::vector<JobPhase>{JobPhase::ready});
  EXPECT_TRUE(m_job->logLines.filter(QStringLiteral("Verify encoder port 1 on VLAN 001")).size() == 1);
  EXPECT_TRUE(std::holds_alternative<OrchestratorLogEvent>(m_events[m_events.size() - 2]));
  EXPECT_EQ(std::get<OrchestratorLogEvent>(m_events[m_events.size() - 2]).line, VerificationPass::kPassed);

  // Checking again a job whose units are all verified still passes.
  m_events.clear();
  run(o.runVerification(m_sink));
  EXPECT_TRUE(m_job->verificationPassed);
  EXPECT_EQ(m_job->phase, JobPhase::ready);

  EXPECT_TRUE(run(o.saveToBoot(m_sink)));
  EXPECT_EQ(m_switch.unit(0).saves, 1);
  EXPECT_TRUE(m_job->savedToBoot);
  EXPECT_EQ(m_job->phase, JobPhase::complete);
  EXPECT_EQ(m_job->logLines.last().section(QLatin1Char(' '), 1), ProvisioningOrchestrator::kSavedToBoot);
  EXPECT_EQ(m_job->switchMutationLog.entries.last().action, QStringLiteral("disconnect"));
}

TEST_F(VerificationTest, FailuresAndMissingAddressesAbortAndBlockTheSave) {
  struct Case {
    const char* name;
    QList<DeviceRegistryEntry> registry;
    ProvisioningStatus first;
    std::optional<QString> error;
  };
  DeviceRegistryEntry noMac = row("e1", DeviceRole::encoder, 1, kEncoder, ProvisioningStatus::provisioned, 101);
  noMac.assignedMac.reset();
  const Case cases[] = {
      {"wrong MAC", {[] {
                       DeviceRegistryEntry e = row("e1", DeviceRole::encoder, 1, kEncoder, ProvisioningStatus::provisioned, 101);
                       e.assignedMac = QStringLiteral("aa:bb:cc:00:11:99");
                       return e;
                     }()},
       ProvisioningStatus::failed, QStringLiteral("Verification failed")},
      {"no MAC", {noMac}, ProvisioningStatus::failed, QStringLiteral("Missing assigned IP or MAC")},
      {"nothing verified", {row("s1", DeviceRole::decoder, 1, std::nullopt, ProvisioningStatus::skipped)},
       ProvisioningStatus::skipped, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_job->registry = c.registry;
    m_job->phase = JobPhase::ready;
    ProvisioningOrchestrator o = orchestrator();
    run(o.runVerification(m_sink));
    EXPECT_EQ(m_job->registry[0].status, c.first);
    EXPECT_EQ(m_job->registry[0].lastError, c.error);
    EXPECT_FALSE(m_job->verificationPassed);
    EXPECT_EQ(m_job->phase, JobPhase::aborted);
    EXPECT_FALSE(run(o.saveToBoot(m_sink)));
    EXPECT_EQ(m_job->logLines.last().section(QLatin1Char(' '), 1), ProvisioningOrchestrator::kSaveBlocked);
  }
  EXPECT_EQ(m_switch.unit(0).saves, 0);
}

TEST_F(VerificationTest, AnErrorDuringACheckPutsTheEncoderBackBeforeItPassesOn) {
  m_job->registry = {row("e1", DeviceRole::encoder, 1, kEncoder, ProvisioningStatus::provisioned, 101)};
  ProvisioningOrchestrator::Options opts;
  ProvisioningOrchestrator o = orchestrator();
  // A provisioner whose check throws.
  struct Throwing : AvEndpointProvisionerComingSoon {
    Throwing() : AvEndpointProvisionerComingSoon(QStringLiteral("x")) {}
    void adoptDetected(const EndpointDetection&) override {}
    QCoro::Task<EndpointVerification> verify(EndpointExpectation) override {
      throw ProvisionStateError(QStringLiteral("telnet gone"));
      co_return EndpointVerification::passed();
    }
  };
  opts.switchApiFactory = {[this](SwitchModel model, SwitchApiOptions options) {
    options.delay = m_waits.delay();
    return SwitchApi::forModel(model, std::move(options));
  }};
  opts.endpointProvisionerFactory = {[](EndpointModel, DeviceRole) -> std::unique_ptr<AvEndpointProvisioner> {
    return std::make_unique<Throwing>();
  }};
  opts.persist = [](const ProvisionJob&) -> QCoro::Task<void> { co_return; };
  ProvisioningOrchestrator throwing(*m_job, opts);
  EXPECT_EQ(run(errorOf(throwing.runVerification(m_sink))), QStringLiteral("telnet gone"));
  EXPECT_EQ(m_switch.port(0, 1).pvid, 101);
  EXPECT_EQ(m_job->phase, JobPhase::verifying);  // left for the caller to report
  EXPECT_EQ(m_job->switchMutationLog.entries.last().action, QStringLiteral("disconnect"));

  // A log-only switch receives nothing, so nothing claims it was saved.
  m_job->switchModel = SwitchModel::kx519;
  m_job->verificationPassed = true;
  m_job->phase = JobPhase::ready;
  EXPECT_EQ(run(errorOf(o.saveToBoot(m_sink))), QStringLiteral("saveToBoot is not supported on KX-TRV24"));
  EXPECT_FALSE(m_job->savedToBoot);
  EXPECT_EQ(m_job->phase, JobPhase::ready);
  EXPECT_EQ(m_job->logLines.filter(ProvisioningOrchestrator::kSavedToBoot).size(), 0);
}

TEST_F(VerificationTest, ADryRunTouchesNothing) {
  m_job->dryRun = true;
  m_job->registry = {row("e1", DeviceRole::encoder, 1, QStringLiteral("127.0.189.99"), ProvisioningStatus::provisioned, 101)};
  ProvisioningOrchestrator o = orchestrator();
  run(o.runVerification(m_sink));
  EXPECT_EQ(m_job->registry[0].status, ProvisioningStatus::verified);
  EXPECT_TRUE(run(o.saveToBoot(m_sink)));
  EXPECT_EQ(m_job->phase, JobPhase::complete);
  EXPECT_EQ(m_switch.server(0).requestCount(), 0);
  EXPECT_TRUE(m_units.unit(0).telnetLines.isEmpty());
  EXPECT_EQ(m_persisted, (std::vector<JobPhase>{JobPhase::ready, JobPhase::complete}));
}

}  // namespace
}  // namespace verification_test
}  // namespace brelo::avbp
