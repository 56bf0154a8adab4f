#pragma once
// A switch-automated bench on loopback for the wizard's run and gate tests: a
// fabric switch and two lanset units of the KX-VA861 line (an encoder and a
// decoder) whose factory and planned addresses all lie on 127.0.212.0/24, and
// controller options that point every orchestrator and bench read at them.
// The wizard's own waits run on the fake clock; the orchestrator's settles
// return at once and are only noted. Every test has application directories
// and a preference store of its own, so a job the wizard saves stays in it.
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "fakes/fabric_switch_fake.h"
#include "fakes/lanset_unit_fake.h"
#include "common/secret_store.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "feature/devices/kx515/va861_http_client.h"
#include "feature/devices/kx515/va861_http_transport.h"
#include "feature/tools/av_bulk_provision/endpoint/provision_fixture.h"
#include "feature/tools/av_bulk_provision/endpoint/provisioner_515590.h"
#include "feature/tools/av_bulk_provision/job/job_registry.h"
#include "feature/tools/av_bulk_provision/orchestrator/provision_run_lock.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "support/test_support.h"
#include "wizard_clock.h"

namespace brelo::avbp::test {

inline QString runIp(int n) { return QStringLiteral("127.0.212.%1").arg(n); }

class WizardRunBench : public ::testing::Test {
 protected:
  static QString switchIp() { return runIp(1); }
  static QString encoderFactory() { return runIp(11); }
  static QString decoderFactory() { return runIp(12); }
  static QString encoderAddress() { return runIp(21); }
  static QString decoderAddress() { return runIp(31); }
  // Where a unit waits while it is not cabled to the port under test.
  static QString parking() { return runIp(99); }

  void SetUp() override {
    using namespace std::chrono_literals;
    DeviceData::resetForTests();
    brelo::test::run(DeviceData::initDatabase());
    SecretStore::resetCache();
    SecretStore::resetUnreadable();
    AppData::removeNow(jobKey());
    kx515::Va861Transport::setLocalAddressesForTests(QStringList{runIp(5)});
    DefaultIdentities::setFactoryIpForTests(EndpointModel::kx515, DeviceRole::encoder, encoderFactory());
    DefaultIdentities::setFactoryIpForTests(EndpointModel::kx590, DeviceRole::decoder, decoderFactory());
    ProvisionRunLock::resetForTests();
    ASSERT_TRUE(m_switch.listen());
    ASSERT_TRUE(m_units.listen());
    m_units.placeUnit(1, decoderFactory());
    m_units.unit(1).mac = QStringLiteral("00:0B:78:00:60:02");
    m_units.unit(0).moveDelay = 0ms;
    m_units.unit(1).moveDelay = 0ms;
  }
  void TearDown() override {
    kx515::Va861Transport::setLocalAddressesForTests(std::nullopt);
    DefaultIdentities::resetForTests();
    ProvisionRunLock::resetForTests();
    AppData::removeNow(jobKey());
    brelo::test::resetProcessWide();
  }
  static QString jobKey() { return QString::fromLatin1(JobRegistry::kPreferenceKey); }

  // A live run of ports 1 (encoder) and 2 (decoder); port 3 is the uplink.
  static ProvisionJob liveJob() {
    ProvisionJob::Init init;
    init.id = QStringLiteral("1700000000212");
    init.endpointProductLine = EndpointProductLine::kx861;
    init.switchModel = SwitchModel::kx266;
    init.portCount = 3;
    init.portIsolationMode = PortIsolationMode::switchAutomated;
    init.criticalPorts = QList<int>{3};
    init.portPlan = port_plan::defaultPortPlan(3);
    init.ipPools = IpPoolConfig{encoderAddress(), runIp(29), decoderAddress(), runIp(39)};
    ProvisionJob job(init);
    job.dryRun = false;
    job.fastMode = true;
    job.switchIp = switchIp();
    job.portPlan[0].role = PortPlanRole::encoder;
    job.portPlan[1].role = PortPlanRole::decoder;
    return job;
  }

  // A preview of `ports` working ports, every one role-open.
  static ProvisionJob previewJob(int ports) {
    ProvisionJob job = liveJob();
    job.dryRun = true;
    job.portCount = ports + 1;
    job.criticalPorts = QList<int>{ports + 1};
    job.portPlan = port_plan::defaultPortPlan(ports + 1);
    return job;
  }

  AvBulkProvisionControllerOptions options() {
    using namespace std::chrono_literals;
    AvBulkProvisionControllerOptions o = m_clock.apply();
    o.orchestrator.switchApiFactory = {[this](SwitchModel model, SwitchApiOptions options) {
      options.delay = m_engineWaits.delay();
      return SwitchApi::forModel(model, std::move(options));
    }};
    o.orchestrator.endpointProvisionerFactory = {[this](EndpointModel, DeviceRole) -> std::unique_ptr<AvEndpointProvisioner> {
      kx515::Va861HttpClient client;
      client.getTimeout = 1000ms;
      client.postTimeout = 1000ms;
      return std::make_unique<AvEndpointProvisioner515590>(client, m_engineWaits.delay(), m_ping.fn());
    }};
    o.orchestrator.persist = [this](const ProvisionJob& job) -> QCoro::Task<void> {
      m_persisted.push_back(job.phase);
      if (m_onPersist) m_onPersist(job);
      co_return;
    };
    o.orchestrator.delay = m_engineWaits.delay();
    o.orchestrator.addressInUse = [](QString) -> QCoro::Task<bool> { co_return false; };
    o.benchProbe.lansetReadTimeout = 1000ms;
    return o;
  }

  std::unique_ptr<AvBulkProvisionController> controller(ProvisionJob job) {
    auto c = std::make_unique<AvBulkProvisionController>(options());
    c->job = std::move(job);
    c->initialized = true;
    return c;
  }

  const DeviceRegistryEntry* rowOf(const AvBulkProvisionController& c, int port) const {
    for (const auto& e : c.job.registry)
      if (e.port == port) return &e;
    return nullptr;
  }

  brelo::test::TempAppDirs m_dirs;
  brelo::test::FabricSwitchFake m_switch{switchIp(), 1};
  // The encoder at its factory address and the decoder moved to its own in
  // SetUp; then the addresses they take, and the parking place.
  brelo::test::LansetUnitFake m_units{
      {encoderFactory(), decoderFactory(), encoderAddress(), decoderAddress(), parking()}, 2};
  WizardClock m_clock;
  RecordedWaits m_engineWaits;
  ScriptedPing m_ping;
  std::vector<JobPhase> m_persisted;
  // Runs inside every save of the job; may throw to fail that save.
  std::function<void(const ProvisionJob&)> m_onPersist;
};

}  // namespace brelo::avbp::test
