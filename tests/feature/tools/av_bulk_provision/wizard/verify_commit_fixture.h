#pragma once
// Pieces the verification, commit and lifecycle tests share: a store of the
// test's own (the saved-job preference and the device list under the test
// process's temporary root), registry rows and a live switch-automated job on
// loopback, and the orchestrator seams that point at the loopback fakes.
#include <chrono>
#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <gtest/gtest.h>

#include "common/secret_store.h"
#include "data/app_data.h"
#include "data/device_data.h"
#include "feature/devices/kx709/ip755_telnet_client.h"
#include "feature/tools/av_bulk_provision/endpoint/provision_fixture.h"
#include "feature/tools/av_bulk_provision/endpoint/provisioner_709834.h"
#include "feature/tools/av_bulk_provision/job/job_registry.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "support/test_support.h"

namespace brelo::avbp::test {

inline const QString kUnitMac = QStringLiteral("aa:bb:cc:00:11:22");

inline DeviceRegistryEntry registryEntry(const QString& id, DeviceRole role, int port, std::optional<QString> ip,
                                         ProvisioningStatus status) {
  DeviceRegistryEntry e;
  e.id = id;
  e.role = role;
  e.endpointModel = role == DeviceRole::encoder ? EndpointModel::kx709 : EndpointModel::kx834;
  e.port = port;
  e.assignedIp = std::move(ip);
  e.assignedMac = kUnitMac;
  e.status = status;
  if (role == DeviceRole::encoder) e.multicastGroup = 1;
  return e;
}

inline PortLedgerEntry ledgerEntry(int port, PortLedgerStatus status) {
  PortLedgerEntry e;
  e.port = port;
  e.status = status;
  return e;
}

// Pools and factory addresses on loopback, so that nothing the wizard might
// probe on the way can leave the machine.
inline IpPoolConfig commitLoopbackPools() {
  return IpPoolConfig{QStringLiteral("127.0.229.20"), QStringLiteral("127.0.229.29"), QStringLiteral("127.0.229.30"),
                      QStringLiteral("127.0.229.39")};
}

// A live KX-755 job on a fabric switch at `switchIp`: six ports, 5 and 6
// critical, ports 1 and 2 planned encoder and decoder.
inline ProvisionJob liveSwitchJob(const QString& switchIp) {
  ProvisionJob::Init init;
  init.id = QStringLiteral("1700000000227");
  init.ipPools = commitLoopbackPools();
  init.endpointProductLine = EndpointProductLine::kx755;
  init.switchModel = SwitchModel::kx266;
  init.portCount = 6;
  init.portIsolationMode = PortIsolationMode::switchAutomated;
  init.criticalPorts = QList<int>{5, 6};
  init.portPlan = port_plan::defaultPortPlan(6);
  ProvisionJob job(init);
  job.portPlan[0].role = PortPlanRole::encoder;
  job.portPlan[1].role = PortPlanRole::decoder;
  job.dryRun = false;
  job.switchIp = switchIp;
  job.switchUsername = QString();
  return job;
}

// Switch APIs and KX-709/834 provisioners for the loopback fakes, every
// engine wait at once.
inline ProvisioningOrchestratorOptions loopbackOrchestrator(RecordedWaits& waits) {
  ProvisioningOrchestratorOptions o;
  o.switchApiFactory = {[&waits](SwitchModel model, SwitchApiOptions options) {
    options.delay = waits.delay();
    return SwitchApi::forModel(model, std::move(options));
  }};
  o.endpointProvisionerFactory = {[](EndpointModel, DeviceRole role) -> std::unique_ptr<AvEndpointProvisioner> {
    return std::make_unique<AvEndpointProvisioner709834>(role, quickClient());
  }};
  o.delay = waits.delay();
  o.addressInUse = [](QString) -> QCoro::Task<bool> { co_return false; };
  return o;
}

// The saved-job preference and the device list, fresh for every test.
class WizardStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kx709::Ip755TelnetPacer::gap = std::chrono::milliseconds(0);
    kx709::Ip755TelnetPacer::resetForTests();
    DefaultIdentities::setFactoryIpForTests(EndpointModel::kx709, DeviceRole::encoder, QStringLiteral("127.0.229.2"));
    DefaultIdentities::setFactoryIpForTests(EndpointModel::kx709, DeviceRole::decoder, QStringLiteral("127.0.229.3"));
    DeviceData::resetForTests();
    DeviceData::setRetryDelays({0, 0, 0});
    brelo::test::run(DeviceData::initDatabase());
    SecretStore::resetCache();
    SecretStore::resetUnreadable();
    AppData::removeNow(key());
  }
  void TearDown() override {
    AppData::removeNow(key());
    kx709::Ip755TelnetPacer::gap = std::chrono::milliseconds(1000);
    kx709::Ip755TelnetPacer::resetForTests();
    DefaultIdentities::resetForTests();
    brelo::test::resetProcessWide();
  }

  static QString key() { return QString::fromLatin1(JobRegistry::kPreferenceKey); }
  static std::optional<QString> storedText() { return AppData::getNow(key()); }
  static std::optional<ProvisionJob> storedJob() {
    const std::optional<QString> text = storedText();
    return text ? JobRegistry::decodeStored(*text) : std::nullopt;
  }
  static void store(const ProvisionJob& job) { brelo::test::run(JobRegistry::saveJob(job)); }

  // A controller that `dispose` deletes; the pointer empties when it is gone.
  static QPointer<AvBulkProvisionController> heapController(AvBulkProvisionControllerOptions options) {
    return QPointer<AvBulkProvisionController>(new AvBulkProvisionController(std::move(options)));
  }
  // Waits (bounded) for a deleteLater of the controller to be carried out.
  static bool waitDeleted(const QPointer<AvBulkProvisionController>& c,
                          std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return brelo::test::waitUntil(
        [&c] {
          QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
          return c.isNull();
        },
        limit);
  }

  brelo::test::TempAppDirs m_dirs;
};

}  // namespace brelo::avbp::test
