// A cabled run of KX-VA861 units against lanset units on loopback: a unit
// whose settings page cannot be read is still given its address.
#include <gtest/gtest.h>

#include "fakes/lanset_unit_fake.h"
#include "feature/devices/kx515/va861_http_client.h"
#include "feature/devices/kx515/va861_http_transport.h"
#include "feature/tools/av_bulk_provision/endpoint/provision_fixture.h"
#include "feature/tools/av_bulk_provision/endpoint/provisioner_515590.h"
#include "feature/tools/av_bulk_provision/orchestrator/provisioning_orchestrator.h"
#include "support/test_support.h"

namespace brelo::avbp {
namespace lanset_run_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::LansetUnitFake;
using brelo::test::run;
using kx515::Va861HttpClient;
using kx515::Va861Transport;

const QString kEncoderFactory = QStringLiteral("127.0.193.11");
const QString kDecoderFactory = QStringLiteral("127.0.193.12");
const QString kEncoderAddress = QStringLiteral("127.0.193.21");
const QString kDecoderAddress = QStringLiteral("127.0.193.31");

class LansetRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Va861Transport::setLocalAddressesForTests(QStringList{QStringLiteral("127.0.193.5")});
    DefaultIdentities::setFactoryIpForTests(EndpointModel::kx515, DeviceRole::encoder, kEncoderFactory);
    DefaultIdentities::setFactoryIpForTests(EndpointModel::kx590, DeviceRole::decoder, kDecoderFactory);
    ASSERT_TRUE(m_units.listen());
    m_units.placeUnit(1, kDecoderFactory);
    m_units.unit(1).mac = QStringLiteral("00:0B:78:00:60:02");
    m_units.unit(0).moveDelay = 0ms;
    m_units.unit(1).moveDelay = 0ms;

    ProvisionJob::Init init;
    init.id = QStringLiteral("1700000000861");
    init.endpointProductLine = EndpointProductLine::kx861;
    init.switchModel = SwitchModel::kx266;
    init.portCount = 4;
    init.portIsolationMode = PortIsolationMode::manualPhysical;
    init.criticalPorts = QList<int>{4};
    init.portPlan = port_plan::defaultPortPlan(4);
    init.ipPools = IpPoolConfig{kEncoderAddress, QStringLiteral("127.0.193.29"), kDecoderAddress,
                                QStringLiteral("127.0.193.39")};
    m_job.emplace(init);
    m_job->dryRun = false;
    m_job->fastMode = true;
    m_job->switchIp = QStringLiteral("127.0.193.1");
    m_job->portPlan[0].role = PortPlanRole::encoder;
    m_job->portPlan[1].role = PortPlanRole::decoder;
  }
  void TearDown() override {
    Va861Transport::setLocalAddressesForTests(std::nullopt);
    DefaultIdentities::resetForTests();
  }

  ProvisioningOrchestrator orchestrator() {
    ProvisioningOrchestrator::Options o;
    o.endpointProvisionerFactory = {[this](EndpointModel, DeviceRole) -> std::unique_ptr<AvEndpointProvisioner> {
      Va861HttpClient client;
      client.getTimeout = 1000ms;
      client.postTimeout = 1000ms;
      return std::make_unique<AvEndpointProvisioner515590>(client, m_waits.delay(), m_ping.fn());
    }};
    o.persist = [](const ProvisionJob&) -> QCoro::Task<void> { co_return; };
    o.delay = m_waits.delay();
    o.addressInUse = [](QString) -> QCoro::Task<bool> { co_return false; };
    return ProvisioningOrchestrator(*m_job, o);
  }
  const DeviceRegistryEntry* rowOf(int port) const {
    for (const auto& e : m_job->registry)
      if (e.port == port) return &e;
    return nullptr;
  }
  QList<QByteArray> appliesTo(const QString& address) const {
    QList<QByteArray> out;
    for (const auto& r : m_units.requests())
      if (r.address == address && r.method == "POST" && r.path == "/tgi/lanset.tgi") out << r.body;
    return out;
  }

  // The encoder at its factory address, the decoder moved there in SetUp,
  // then the addresses they take.
  LansetUnitFake m_units{{kEncoderFactory, kDecoderFactory, kEncoderAddress, kDecoderAddress}, 2};
  test::RecordedWaits m_waits;
  test::ScriptedPing m_ping;
  std::optional<ProvisionJob> m_job;
};

TEST_F(LansetRunTest, AnUnreadableSettingsPageStillGetsTheAddressWithAPoolMac) {
  m_units.unit(0).page = LansetUnitFake::PageStyle::noMac;  // the detect GET finds no unit
  std::vector<OrchestratorEvent> events;
  ProvisioningOrchestrator o = orchestrator();
  run(o.runProvisioning([&](const OrchestratorEvent& e) { events.push_back(e); }));

  ASSERT_TRUE(rowOf(1) && rowOf(2));
  EXPECT_EQ(rowOf(1)->status, ProvisioningStatus::provisioned) << rowOf(1)->lastError.value_or(QString()).toStdString();
  EXPECT_EQ(rowOf(1)->assignedIp, kEncoderAddress);
  const QString mac = rowOf(1)->assignedMac.value_or(QString());
  // The units share their factory MACs, so the pool's is the one sent.
  EXPECT_NE(mac, QStringLiteral("00:0b:78:00:60:01"));
  EXPECT_NE(mac, QStringLiteral("00:0b:78:00:60:02"));
  EXPECT_EQ(appliesTo(kEncoderFactory),
            QList<QByteArray>{"IP=127.0.193.21&MK=255.255.255.0&MA=" + mac.toLatin1()});
  EXPECT_EQ(m_units.unitAt(kEncoderAddress), 0);

  const QStringList lines = m_job->logLines;
  EXPECT_EQ(lines.filter(QString::fromUtf8(
                             "Detect GET failed at 127.0.193.11 — proceeding with defaults (POST will confirm)."))
                .size(),
            1);
  EXPECT_EQ(lines.filter(QStringLiteral("LAN apply: POST http://127.0.193.11/tgi/lanset.tgi IP=127.0.193.21 "
                                        "MK=255.255.255.0 MA=") +
                         mac)
                .size(),
            1);

  // The decoder's page read normally: no fallback for it, and its own pool MAC.
  EXPECT_EQ(rowOf(2)->status, ProvisioningStatus::provisioned);
  EXPECT_EQ(lines.filter(QStringLiteral("Detect GET failed")).size(), 1);
  EXPECT_NE(rowOf(2)->assignedMac.value_or(mac), mac);
  EXPECT_EQ(appliesTo(kDecoderFactory).size(), 1);
  EXPECT_EQ(m_job->phase, JobPhase::ready);
  for (const auto& e : events) EXPECT_FALSE(std::holds_alternative<OrchestratorErrorEvent>(e));
}

TEST_F(LansetRunTest, AUnitThatRefusesTheApplyFailsItsPortAndTheRunGoesOn) {
  m_units.unit(0).page = LansetUnitFake::PageStyle::noMac;
  m_units.unit(0).applyBody = "<html>denied</html>";
  ProvisioningOrchestrator o = orchestrator();
  run(o.runProvisioning([](const OrchestratorEvent&) {}));

  // The fallback does not pass a refused POST for a success.
  ASSERT_TRUE(rowOf(1) && rowOf(2));
  EXPECT_EQ(rowOf(1)->status, ProvisioningStatus::failed);
  EXPECT_TRUE(rowOf(1)->lastError->startsWith(QStringLiteral("LAN apply rejected at http://127.0.193.11/tgi/lanset.tgi")))
      << rowOf(1)->lastError->toStdString();
  EXPECT_EQ(m_job->portLedger.find(1)->status, PortLedgerStatus::failed);
  EXPECT_EQ(rowOf(2)->status, ProvisioningStatus::provisioned);
  EXPECT_EQ(m_job->phase, JobPhase::ready);
}

}  // namespace
}  // namespace lanset_run_test
}  // namespace brelo::avbp
