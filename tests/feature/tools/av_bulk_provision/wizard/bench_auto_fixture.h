#pragma once
// A live KX-861 bench for auto bench: lanset units on loopback at the two
// factory addresses and in the two pools, the wizard's clock faked, and the
// lane orchestrators' provisioners pointed at the fakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "data/device_data.h"
#include "fakes/lanset_unit_fake.h"
#include "feature/devices/kx515/va861_http_client.h"
#include "feature/devices/kx515/va861_http_transport.h"
#include "feature/tools/av_bulk_provision/endpoint/provision_fixture.h"
#include "feature/tools/av_bulk_provision/endpoint/provisioner_515590.h"
#include "feature/tools/av_bulk_provision/orchestrator/provision_run_lock.h"
#include "services/net/local_ipv4.h"
#include "support/test_support.h"
#include "wizard_clock.h"

namespace brelo::avbp::test {

using namespace std::chrono_literals;

inline const QString kBenchEncoderFactory = QStringLiteral("127.0.197.11");
inline const QString kBenchDecoderFactory = QStringLiteral("127.0.197.12");
// Where a unit waits off the bench until the test cables it.
inline const QString kBenchShelf = QStringLiteral("127.0.197.13");
inline const QString kBenchEncoderPool1 = QStringLiteral("127.0.197.21");
inline const QString kBenchEncoderPool2 = QStringLiteral("127.0.197.22");
inline const QString kBenchEncoderPoolLast = QStringLiteral("127.0.197.29");
inline const QString kBenchDecoderPool1 = QStringLiteral("127.0.197.31");
inline const QString kBenchDecoderPoolLast = QStringLiteral("127.0.197.39");

// mvTp traffic of the KX-VI794 line stays on loopback.
inline void keepBenchMvTpOnLoopback(Vi794Network& n, const QString& at = QStringLiteral("127.0.197.250")) {
  n.commandGroup = n.presenceGroup = n.factoryAddress = n.broadcastAddress = at;
}

class BenchAutoFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    brelo::test::run(DeviceData::initDatabase());
    kx515::Va861Transport::setLocalAddressesForTests(QStringList{QStringLiteral("127.0.197.5")});
    LocalIpv4Platform::setInterfaceQuery([](bool) { return QList<PlatformIpv4Interface>{}; });
    DefaultIdentities::setFactoryIpForTests(EndpointModel::kx515, DeviceRole::encoder, kBenchEncoderFactory);
    DefaultIdentities::setFactoryIpForTests(EndpointModel::kx590, DeviceRole::decoder, kBenchDecoderFactory);
    ProvisionRunLock::resetForTests();
  }
  void TearDown() override {
    ProvisionRunLock::resetForTests();
    kx515::Va861Transport::setLocalAddressesForTests(std::nullopt);
    LocalIpv4Platform::reset();
    DefaultIdentities::resetForTests();
    DeviceData::resetForTests();
  }

  AvBulkProvisionControllerOptions benchOptions() {
    AvBulkProvisionControllerOptions o;
    o.orchestrator.endpointProvisionerFactory = {
        [this](EndpointModel, DeviceRole) -> std::unique_ptr<AvEndpointProvisioner> {
          kx515::Va861HttpClient client;
          client.getTimeout = 1000ms;
          client.postTimeout = 1000ms;
          return std::make_unique<AvEndpointProvisioner515590>(client, m_waits.delay(), m_ping.fn());
        }};
    o.orchestrator.persist = [](const ProvisionJob&) -> QCoro::Task<void> { co_return; };
    o.orchestrator.delay = m_waits.delay();
    o.orchestrator.addressInUse = [](QString) -> QCoro::Task<bool> { co_return false; };
    o.benchProbe.lansetReadTimeout = 500ms;
    keepBenchMvTpOnLoopback(o.benchProbe.vi794Network);
    keepBenchMvTpOnLoopback(o.sweep.vi794Network);
    keepBenchMvTpOnLoopback(o.orchestrator.vi794Network);
    return o;
  }

  // A live KX-861 job in the ad hoc pair lane (manual cabling, no plan).
  std::unique_ptr<AvBulkProvisionController> controller(
      const std::function<void(AvBulkProvisionControllerOptions&)>& tweak = {}) {
    AvBulkProvisionControllerOptions o = benchOptions();
    if (tweak) tweak(o);
    auto c = std::make_unique<AvBulkProvisionController>(m_clock.apply(o));
    ProvisionJob::Init init;
    init.id = QStringLiteral("1700000000197");
    init.endpointProductLine = EndpointProductLine::kx861;
    init.portIsolationMode = PortIsolationMode::manualPhysical;
    init.ipPools = IpPoolConfig{kBenchEncoderPool1, kBenchEncoderPoolLast, kBenchDecoderPool1, kBenchDecoderPoolLast};
    c->job = ProvisionJob(init);
    c->job.usePortPlanTemplate = false;
    c->job.dryRun = false;
    c->job.fastMode = false;  // every unit is confirmed at its new address
    return c;
  }

  // Every unit moves to its new address at once.
  static void movesAtOnce(brelo::test::LansetUnitFake& units, int count) {
    for (int i = 0; i < count; ++i) units.unit(i).moveDelay = 0ms;
  }

  static const DeviceRegistryEntry* entryAt(const AvBulkProvisionController& c, const QString& ip) {
    for (const DeviceRegistryEntry& e : c.job.registry)
      if (e.assignedIp == ip) return &e;
    return nullptr;
  }

  static int countStatus(const AvBulkProvisionController& c, ProvisioningStatus status) {
    int n = 0;
    for (const DeviceRegistryEntry& e : c.job.registry) n += e.status == status ? 1 : 0;
    return n;
  }

  // Log lines carry a time stamp in front.
  static bool logHas(const AvBulkProvisionController& c, const QString& line) {
    return std::any_of(c.job.logLines.cbegin(), c.job.logLines.cend(), [&](const QString& l) { return l.endsWith(line); });
  }

  static std::string logOf(const AvBulkProvisionController& c) { return c.job.logLines.join('\n').toStdString(); }

  brelo::test::TempAppDirs m_dirs;
  WizardClock m_clock;
  RecordedWaits m_waits;
  ScriptedPing m_ping;
};

}  // namespace brelo::avbp::test
