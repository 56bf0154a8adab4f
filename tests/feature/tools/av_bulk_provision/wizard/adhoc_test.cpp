// Ad hoc bench provisioning of single units outside a port plan (a lanset
// unit on loopback found at its factory address first), the numbering of
// bench devices and its serialisation, the manual-connect answer, and the
// queue of channel ids typed for the mvTp bench.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QSignalSpy>

#include "data/device_data.h"
#include "fakes/iptv_unit_fake.h"
#include "fakes/lanset_unit_fake.h"
#include "feature/devices/kx515/va861_http_client.h"
#include "feature/devices/kx515/va861_http_transport.h"
#include "feature/tools/av_bulk_provision/bench/bench_job_fixture.h"
#include "feature/tools/av_bulk_provision/endpoint/provision_fixture.h"
#include "feature/tools/av_bulk_provision/endpoint/provisioner_515590.h"
#include "services/net/local_ipv4.h"
#include "support/test_support.h"
#include "wizard_clock.h"

namespace brelo::avbp {
namespace adhoc_test {

namespace {

using namespace std::chrono_literals;
using brelo::test::LansetUnitFake;
using brelo::test::run;
using brelo::test::TempAppDirs;
using kx515::Va861HttpClient;
using kx515::Va861Transport;
using test::registryRow;

const QString kEncoderFactory = QStringLiteral("127.0.195.11");
const QString kDecoderFactory = QStringLiteral("127.0.195.12");
const QString kEncoderAddress = QStringLiteral("127.0.195.21");
const QString kDecoderAddress = QStringLiteral("127.0.195.31");

// mvTp traffic of the KX-VI794 line stays on loopback, where nothing answers.
void keepMvTpOnLoopback(Vi794Network& n) {
  n.commandGroup = n.presenceGroup = n.factoryAddress = n.broadcastAddress = QStringLiteral("127.0.199.250");
}

DeviceRegistryEntry rowAtPort(int port, ProvisioningStatus status = ProvisioningStatus::provisioned) {
  DeviceRegistryEntry row = registryRow(QStringLiteral("row%1").arg(port), DeviceRole::encoder, QString(),
                                        std::nullopt, status);
  row.port = port;
  return row;
}

class WizardAdHocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    run(DeviceData::initDatabase());
    Va861Transport::setLocalAddressesForTests(QStringList{QStringLiteral("127.0.195.5")});
    LocalIpv4Platform::setInterfaceQuery([](bool) { return QList<PlatformIpv4Interface>{}; });
    DefaultIdentities::setFactoryIpForTests(EndpointModel::kx515, DeviceRole::encoder, kEncoderFactory);
    DefaultIdentities::setFactoryIpForTests(EndpointModel::kx590, DeviceRole::decoder, kDecoderFactory);
  }
  void TearDown() override {
    Va861Transport::setLocalAddressesForTests(std::nullopt);
    LocalIpv4Platform::reset();
    DefaultIdentities::resetForTests();
    DeviceData::resetForTests();
  }

  // A live KX-861 bench job in the ad hoc lane (manual cabling, no plan).
  std::unique_ptr<AvBulkProvisionController> controller() {
    AvBulkProvisionControllerOptions o;
    o.orchestrator.endpointProvisionerFactory = {
        [this](EndpointModel, DeviceRole) -> std::unique_ptr<AvEndpointProvisioner> {
          ++m_provisionersMade;
          Va861HttpClient client;
          client.getTimeout = 1000ms;
          client.postTimeout = 1000ms;
          return std::make_unique<AvEndpointProvisioner515590>(client, m_waits.delay(), m_ping.fn());
        }};
    o.orchestrator.persist = [](const ProvisionJob&) -> QCoro::Task<void> { co_return; };
    o.orchestrator.delay = m_waits.delay();
    o.orchestrator.addressInUse = [](QString) -> QCoro::Task<bool> { co_return false; };
    o.benchProbe.lansetReadTimeout = 1000ms;
    keepMvTpOnLoopback(o.benchProbe.vi794Network);
    keepMvTpOnLoopback(o.sweep.vi794Network);
    keepMvTpOnLoopback(o.orchestrator.vi794Network);
    auto c = std::make_unique<AvBulkProvisionController>(m_clock.apply(o));
    ProvisionJob::Init init;
    init.id = QStringLiteral("1700000000195");
    init.endpointProductLine = EndpointProductLine::kx861;
    init.portIsolationMode = PortIsolationMode::manualPhysical;
    init.ipPools = IpPoolConfig{kEncoderAddress, QStringLiteral("127.0.195.29"), kDecoderAddress,
                                QStringLiteral("127.0.195.39")};
    c->job = ProvisionJob(init);
    c->job.usePortPlanTemplate = false;
    c->job.dryRun = false;
    return c;
  }

  TempAppDirs m_dirs;
  test::WizardClock m_clock;
  test::RecordedWaits m_waits;
  test::ScriptedPing m_ping;
  int m_provisionersMade = 0;
};

// ---- provisioning one unit ----

TEST_F(WizardAdHocTest, APairLaneUnitFoundAtItsFactoryAddressIsProvisionedAsTheNextDevice) {
  LansetUnitFake units({kEncoderFactory, kEncoderAddress}, 1);
  units.unit(0).moveDelay = 0ms;
  units.unit(0).mac = QStringLiteral("00:0B:78:00:60:01");
  ASSERT_TRUE(units.listen());
  auto c = controller();
  c->job.registry = {rowAtPort(4)};
  QList<bool> runningSeen;
  QObject::connect(c.get(), &AvBulkProvisionController::changed, c.get(), [&] { runningSeen << c->running; });

  run(c->provisionAdHocDevice(DeviceRole::encoder));

  const DeviceRegistryEntry* row = nullptr;
  for (const DeviceRegistryEntry& e : c->job.registry)
    if (e.port == 5) row = &e;
  ASSERT_TRUE(row) << c->job.logLines.join('\n').toStdString();
  EXPECT_EQ(row->status, ProvisioningStatus::provisioned) << row->lastError.value_or(QString()).toStdString();
  EXPECT_EQ(row->role, DeviceRole::encoder);
  EXPECT_EQ(row->assignedIp, kEncoderAddress);
  EXPECT_EQ(units.unitAt(kEncoderAddress), 0);
  EXPECT_EQ(c->_benchDeviceIndexSeq, 5);
  EXPECT_FALSE(c->running);
  EXPECT_FALSE(c->currentRole);
  EXPECT_FALSE(c->currentPort);
  ASSERT_FALSE(runningSeen.isEmpty());
  EXPECT_TRUE(runningSeen.first());
  EXPECT_FALSE(runningSeen.last());
}

TEST_F(WizardAdHocTest, AnAdHocDeviceWaitsForTheInstallerToConnectItWhenAsked) {
  LansetUnitFake units({kEncoderFactory, kEncoderAddress}, 1);
  units.unit(0).moveDelay = 0ms;
  ASSERT_TRUE(units.listen());
  auto c = controller();
  QCoro::Task<void> provision = c->_runAdHocDeviceProvision(true, DeviceRole::encoder);
  ASSERT_TRUE(brelo::test::waitUntil([&] { return c->awaitingManualConnect; }));
  EXPECT_TRUE(c->running);
  EXPECT_EQ(c->currentRole, DeviceRole::encoder);
  EXPECT_TRUE(units.requests().isEmpty());  // nothing is sent before the installer confirms
  c->confirmManualPhysicalConnect();
  run(std::move(provision));
  ASSERT_EQ(c->job.registry.size(), 1);
  EXPECT_EQ(c->job.registry[0].port, 1);
  EXPECT_EQ(c->job.registry[0].status, ProvisioningStatus::provisioned)
      << c->job.registry[0].lastError.value_or(QString()).toStdString();
  EXPECT_EQ(units.unitAt(kEncoderAddress), 0);
  EXPECT_FALSE(c->awaitingManualConnect);
  EXPECT_FALSE(c->running);
}

TEST_F(WizardAdHocTest, APairLaneBenchMissIsLoggedAndNothingIsProvisioned) {
  struct Case {
    const char* name;
    bool unitPresent;
    LansetUnitFake::PageStyle page;
    DeviceRole role;
    QString line;
  };
  const std::vector<Case> cases = {
      {"no encoder answers", false, LansetUnitFake::PageStyle::unquoted, DeviceRole::encoder,
       QString::fromUtf8("[manual] No Encoder at 127.0.195.11 — check PC subnet and cable")},
      {"no decoder answers", false, LansetUnitFake::PageStyle::unquoted, DeviceRole::decoder,
       QString::fromUtf8("[manual] No Decoder at 127.0.195.12 — check PC subnet and cable")},
      // A settings page without a MAC is no unit to the bench read.
      {"an encoder page without a MAC", true, LansetUnitFake::PageStyle::noMac, DeviceRole::encoder,
       QString::fromUtf8("[manual] No Encoder at 127.0.195.11 — check PC subnet and cable")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    LansetUnitFake units({kEncoderFactory}, k.unitPresent ? 1 : 0);
    if (k.unitPresent) units.unit(0).page = k.page;
    ASSERT_TRUE(units.listen());
    auto c = controller();
    QSignalSpy spy(c.get(), &AvBulkProvisionController::changed);
    EXPECT_NO_THROW(run(c->_provisionAdHocBenchDeviceManual(k.role)));
    ASSERT_FALSE(c->job.logLines.isEmpty());
    EXPECT_TRUE(c->job.logLines.last().endsWith(k.line)) << c->job.logLines.last().toStdString();
    EXPECT_TRUE(c->job.registry.isEmpty());
    EXPECT_EQ(m_provisionersMade, 0);
    EXPECT_EQ(c->_benchDeviceIndexSeq, 0);  // no number was used up
    EXPECT_FALSE(c->running);
    EXPECT_EQ(spy.count(), 1);
  }
}

TEST_F(WizardAdHocTest, AdHocRequestsOutsideTheirLaneOrDuringOtherWorkAreIgnored) {
  struct Case {
    const char* name;
    std::function<void(AvBulkProvisionController&)> arrange;
  };
  const std::vector<Case> cases = {
      {"a run is active", [](AvBulkProvisionController& c) { c.running = true; }},
      {"a bench unit is being provisioned",
       [](AvBulkProvisionController& c) { c.benchAutoPhase = BenchAutoPhase::provisioning; }},
      {"a bench lane is in flight", [](AvBulkProvisionController& c) { c._benchLanesInFlight.insert(DeviceRole::decoder); }},
      {"the switch isolates ports",
       [](AvBulkProvisionController& c) { c.job.portIsolationMode = PortIsolationMode::switchAutomated; }},
      {"cabling by port plan", [](AvBulkProvisionController& c) { c.job.usePortPlanTemplate = true; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = controller();
    k.arrange(*c);
    const bool wasRunning = c->running;
    QSignalSpy spy(c.get(), &AvBulkProvisionController::changed);
    run(c->provisionAdHocDevice(DeviceRole::encoder));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(c->running, wasRunning);
    EXPECT_TRUE(c->job.logLines.isEmpty());
    EXPECT_FALSE(c->_orchestrator);
  }
}

TEST_F(WizardAdHocTest, APreviewAdHocDeviceIsSimulatedWithoutAskingTheBench) {
  LansetUnitFake units({kEncoderFactory}, 1);
  ASSERT_TRUE(units.listen());
  auto c = controller();
  c->job.dryRun = true;
  run(c->provisionAdHocDevice(DeviceRole::decoder));
  EXPECT_TRUE(units.requests().isEmpty());
  ASSERT_EQ(c->job.registry.size(), 1);
  EXPECT_EQ(c->job.registry[0].port, 1);
  EXPECT_EQ(c->job.registry[0].role, DeviceRole::decoder);
  EXPECT_FALSE(c->awaitingManualConnect);  // a preview never waits for the installer
  EXPECT_FALSE(c->running);
}

TEST_F(WizardAdHocTest, AUnitWhoseMacCannotBeReadIsLoggedAndNotProvisioned) {
  // A KX-755 encoder answers the bench peek over Telnet but refuses its MAC.
  kx709::Ip755TelnetPacer::gap = 0ms;
  kx709::Ip755TelnetPacer::resetForTests();
  DefaultIdentities::setFactoryIpForTests(EndpointModel::kx709, DeviceRole::encoder, kEncoderFactory);
  DefaultIdentities::setFactoryIpForTests(EndpointModel::kx709, DeviceRole::decoder, kDecoderFactory);
  brelo::test::IptvUnitFake units({kEncoderFactory}, 23);
  units.unit(0).refuse = QStringList{QStringLiteral("get_mac_address")};
  ASSERT_TRUE(units.listen());
  AvBulkProvisionControllerOptions o;
  o.benchProbe.benchPollClient = [] { return test::quickClient(); };
  o.benchProbe.provisioningClient = [] { return test::quickClient(); };
  AvBulkProvisionController c(m_clock.apply(o));
  c.job = controller()->job;
  c.job.endpointProductLine = EndpointProductLine::kx755;
  run(c._provisionAdHocBenchDeviceManual(DeviceRole::encoder));
  kx709::Ip755TelnetPacer::gap = 1000ms;
  kx709::Ip755TelnetPacer::resetForTests();
  ASSERT_FALSE(c.job.logLines.isEmpty());
  EXPECT_TRUE(c.job.logLines.last().endsWith(
      QStringLiteral("[manual] Detected Encoder at 127.0.195.11 but could not read MAC")))
      << c.job.logLines.last().toStdString();
  EXPECT_TRUE(c.job.registry.isEmpty());
  EXPECT_FALSE(c.running);
}

// ---- device numbers ----

TEST_F(WizardAdHocTest, DeviceNumbersRiseAboveTheRegistryAndTheLastNumberGiven) {
  struct Case {
    QList<int> ports;
    qint64 sequence;
    int next;
  };
  const std::vector<Case> cases = {
      {{}, 0, 1},
      {{1, 2, 7}, 3, 8},   // the registry is ahead
      {{1, 2, 7}, 12, 13}, // the sequence is ahead (a removed device keeps its number)
      {{9, 3}, 9, 10},
  };
  for (const Case& k : cases) {
    auto c = controller();
    for (int p : k.ports) c->job.registry << rowAtPort(p);
    c->_benchDeviceIndexSeq = k.sequence;
    EXPECT_EQ(run(c->_reserveBenchDeviceIndex()), k.next);
    EXPECT_EQ(run(c->_reserveBenchDeviceIndex()), k.next + 1);
    EXPECT_EQ(c->_benchDeviceIndexSeq, k.next + 1);
  }

  auto c = controller();
  c->job.registry = {rowAtPort(2), rowAtPort(11, ProvisioningStatus::failed), rowAtPort(5)};
  c->_seedBenchDeviceIndexSeqFromRegistry();
  EXPECT_EQ(c->_benchDeviceIndexSeq, 11);
}

TEST_F(WizardAdHocTest, ReservationsStartedTogetherGetConsecutiveNumbersInCallOrder) {
  auto c = controller();
  c->job.registry = {rowAtPort(3)};
  QCoro::Task<int> a = c->_reserveBenchDeviceIndex();
  QCoro::Task<int> b = c->_reserveBenchDeviceIndex();
  QCoro::Task<int> d = c->_reserveBenchDeviceIndex();
  const int third = run(std::move(d));
  const int first = run(std::move(a));
  const int second = run(std::move(b));
  EXPECT_EQ(first, 4);
  EXPECT_EQ(second, 5);
  EXPECT_EQ(third, 6);
}

// ---- the manual-connect answer ----

TEST_F(WizardAdHocTest, ConfirmingTheConnectionAnswersOnlyAnOpenGate) {
  auto c = controller();
  c->confirmManualPhysicalConnect();  // no gate: nothing happens
  EXPECT_FALSE(c->_manualConnectCompleter);

  c->_manualConnectCompleter.emplace();
  const PendingAnswer<> gate = *c->_manualConnectCompleter;
  c->confirmManualPhysicalConnect();
  EXPECT_FALSE(gate.isPending());
  c->confirmManualPhysicalConnect();  // answered once only
  EXPECT_FALSE(gate.isPending());
}

// ---- the channel queue ----

TEST_F(WizardAdHocTest, QueuedChannelIdsAreNormalisedCheckedAndKeptInOrder) {
  auto c = controller();
  c->job.endpointProductLine = EndpointProductLine::kx552tr;
  c->job.registry = {
      registryRow("done", DeviceRole::decoder, QString(), QStringLiteral("00-0B-78-00-00-07-00-00"),
                  ProvisioningStatus::provisioned),
      registryRow("bad", DeviceRole::decoder, QString(), QStringLiteral("00-0b-78-00-00-08-00-00"),
                  ProvisioningStatus::failed),
  };
  const QString badId = QStringLiteral("Need 8-octet channel id (e.g. ");
  struct Case {
    QString text;
    bool queued;
    QString messageStart;  // empty: no message
  };
  const std::vector<Case> cases = {
      {QString(), false, QStringLiteral("Enter a channel id")},
      {QStringLiteral("   "), false, QStringLiteral("Enter a channel id")},
      {QStringLiteral(" 00:0B:78:12:34:56 "), true, QString()},  // a MAC: its decoder channel
      {QStringLiteral("00-0b-78-12-34-56-00-00"), false,
       QStringLiteral("Channel 00-0b-78-12-34-56-00-00 already queued or provisioned")},
      {QStringLiteral("000B78ABCDEF0001"), true, QString()},
      {QStringLiteral("0b:78:12"), false, badId},
      {QStringLiteral("00-0b-78-12-34-56-00-00-01-02"), false, badId},
      {QStringLiteral("zz-yy"), false, badId},
      {QStringLiteral("00:0b:78:00:00:07"), false,
       QStringLiteral("Channel 00-0b-78-00-00-07-00-00 already queued or provisioned")},
      {QStringLiteral("00:0b:78:00:00:08"), true, QString()},  // its unit failed: free again
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text.toStdString());
    const qsizetype logs = c->job.logLines.size();
    QSignalSpy spy(c.get(), &AvBulkProvisionController::changed);
    EXPECT_EQ(c->queueVi794ManualChannel(k.text), k.queued);
    EXPECT_EQ(spy.count(), 1);
    if (k.messageStart.isEmpty()) {
      EXPECT_FALSE(c->_vi794QueueMessage);
    } else {
      ASSERT_TRUE(c->_vi794QueueMessage);
      EXPECT_TRUE(c->_vi794QueueMessage->startsWith(k.messageStart)) << c->_vi794QueueMessage->toStdString();
    }
    EXPECT_EQ(c->job.logLines.size(), logs + (k.queued ? 1 : 0));
  }
  EXPECT_EQ(c->vi794ManualChannelQueue(),
            (QStringList{"00-0b-78-12-34-56-00-00", "00-0b-78-ab-cd-ef-00-01", "00-0b-78-00-00-08-00-00"}));
  EXPECT_TRUE(c->job.logLines.last().endsWith("[bench] Queued manual VI794 channel 00-0b-78-00-00-08-00-00"));

  // The example in the refusal is itself an id the queue takes.
  c->queueVi794ManualChannel(QStringLiteral("0b:78:12"));
  const QString message = *c->_vi794QueueMessage;
  ASSERT_TRUE(message.endsWith(')'));
  const QString example = message.mid(badId.size(), message.size() - badId.size() - 1);
  EXPECT_EQ(Vi794Allocate::normalizeChannelId(example), example);
  EXPECT_TRUE(c->queueVi794ManualChannel(example)) << example.toStdString();

  QSignalSpy spy(c.get(), &AvBulkProvisionController::changed);
  c->queueVi794ManualChannel(QString());
  c->clearVi794ManualChannelQueue();
  EXPECT_TRUE(c->vi794ManualChannelQueue().isEmpty());
  EXPECT_FALSE(c->_vi794QueueMessage);
  EXPECT_EQ(spy.count(), 2);
}

TEST_F(WizardAdHocTest, UsedChannelIdsAreTheNormalisedMacsOfRowsThatDidNotFail) {
  auto c = controller();
  c->job.registry = {
      registryRow("a", DeviceRole::decoder, QString(), QStringLiteral("00:0B:78:00:00:01"), ProvisioningStatus::verified),
      registryRow("b", DeviceRole::encoder, QString(), QStringLiteral("00-0b-78-00-00-02-00-01"),
                  ProvisioningStatus::pending),
      registryRow("c", DeviceRole::decoder, QString(), QStringLiteral("00-0b-78-00-00-03-00-00"),
                  ProvisioningStatus::failed),
      registryRow("d", DeviceRole::decoder, QString(), QString(), ProvisioningStatus::provisioned),
      registryRow("e", DeviceRole::decoder, QString(), std::nullopt, ProvisioningStatus::provisioned),
  };
  EXPECT_EQ(c->_vi794UsedChannelIds(),
            (QSet<QString>{"00-0b-78-00-00-01-00-00", "00-0b-78-00-00-02-00-01"}));
}

}  // namespace
}  // namespace adhoc_test
}  // namespace brelo::avbp
