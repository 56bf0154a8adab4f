// The sweep findings operations of the wizard: acknowledging a host,
// moving a registry row to the address its unit answers at, adopting an
// unregistered unit; each re-classifies the last sweep, saves the whole job
// before it tells the pages, and does nothing while the registry may not
// change. Nothing here talks to the network.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include <QSignalSpy>

#include "feature/tools/av_bulk_provision/bench/bench_job_fixture.h"
#include "feature/tools/av_bulk_provision/bench/va861_sweep_classifier.h"
#include "state_fixture.h"
#include "wizard_clock.h"

namespace brelo::avbp {
namespace findings_test {

namespace {

using test::benchIp;
using test::benchJob;
using test::registryRow;
using test::run;

const QString kMacA = QStringLiteral("00:0b:78:1a:00:03");
const QString kMacB = QStringLiteral("00:0b:78:1a:00:12");
const QString kMacC = QStringLiteral("00:0b:78:1a:00:44");
const QString kForeignMac = QStringLiteral("3c:22:fb:00:00:01");

IpPoolSweepZone zoneOf(int octet) { return octet <= 10 ? IpPoolSweepZone::encoderPool : IpPoolSweepZone::decoderPool; }

// A unit of the line answering at `.octet` with its settings read.
IpPoolSweepEntry unitAt(int octet, const QString& mac, std::optional<DeviceRole> role = std::nullopt) {
  IpPoolSweepEntry e;
  e.ip = benchIp(octet);
  e.zone = zoneOf(octet);
  e.alive = true;
  e.latencyMs = 3;
  e.identity = Va861DeviceIdentity::fromNetworkReading(e.ip, mac, EndpointProductLine::kx861, role,
                                                       QStringLiteral("255.255.255.0"), e.zone);
  return e;
}

// Something that answered but whose reply gave nothing to read.
IpPoolSweepEntry undecodedAt(int octet) {
  IpPoolSweepEntry e;
  e.ip = benchIp(octet);
  e.zone = zoneOf(octet);
  e.alive = true;
  e.latencyMs = 5;
  return e;
}

// A unit of the line that answered without a MAC (a channel id too short to
// give one reads as the all-zero placeholder).
IpPoolSweepEntry macLessUnitAt(int octet, DeviceRole role) {
  IpPoolSweepEntry e = undecodedAt(octet);
  e.identity = Va861DeviceIdentity(kx515::Va861LanSettings{e.ip, QStringLiteral("255.255.255.0"),
                                                           QString::fromLatin1(kUnknownMac)},
                                   role, EndpointProductLineExt::modelFor(EndpointProductLine::kx861, role), false,
                                   true);
  return e;
}

IpPoolSweepEntry silentAt(int octet) {
  IpPoolSweepEntry e;
  e.ip = benchIp(octet);
  e.zone = zoneOf(octet);
  return e;
}

class FindingsTest : public test::StoredJobTest {
 protected:
  void SetUp() override {
    StoredJobTest::SetUp();
    m_c = std::make_unique<AvBulkProvisionController>(m_clock.apply());
    c().job = benchJob(EndpointProductLine::kx861);
    c().job.portIsolationMode = PortIsolationMode::manualPhysical;
    c().job.usePortPlanTemplate = false;
    c().job.dryRun = false;
  }
  void TearDown() override {
    m_c.reset();
    DefaultIdentities::resetForTests();
    StoredJobTest::TearDown();
  }


 public:
  // Also for the set-up steps of the case tables.
  AvBulkProvisionController& c() { return *m_c; }

  // The sweep as the controller would have stored it: classified against
  // the job as it stands.
  void sweep(QList<IpPoolSweepEntry> entries) {
    IpPoolSweepResult r;
    r.sweptAt = m_clock.wall;
    r.probeCount = int(entries.size());
    r.identified = true;
    r.entries = Va861SweepClassifier::apply(entries, c().job);
    c().poolSweepResult = r;
  }
  SweepHostDisposition dispositionAt(int octet) { return c().sweepEntryForIp(benchIp(octet))->disposition; }

  // The stored job is the controller's, every field of it.
  bool savedWhole() {
    const std::optional<ProvisionJob> stored = storedJob();
    return stored && *stored == JobRegistry::decodeStored(JobRegistry::encodeForStorage(c().job));
  }
  // Records, at each notification, whether the whole job was already saved.
  void watchSaves() {
    QObject::connect(m_c.get(), &AvBulkProvisionController::changed, [this] { m_savedAtNotify << savedWhole(); });
  }
  bool savedBeforeEveryNotify() const {
    return !m_savedAtNotify.isEmpty() && !m_savedAtNotify.contains(false);
  }

  test::WizardClock m_clock;
  std::unique_ptr<AvBulkProvisionController> m_c;
  QList<bool> m_savedAtNotify;
};

TEST_F(FindingsTest, AFindingIsAdoptedAndAnotherAcknowledged) {
  DeviceRegistryEntry first = registryRow(QStringLiteral("e1"), DeviceRole::encoder, benchIp(1), kMacC,
                                          ProvisioningStatus::verified);
  first.port = 1;
  DeviceRegistryEntry second = registryRow(QStringLiteral("e2"), DeviceRole::encoder, benchIp(2),
                                           QStringLiteral("00:0b:78:1a:00:45"), ProvisioningStatus::verified);
  second.port = 2;
  c().job.registry = {first, second};
  c().job.verificationPassed = true;
  c().job.resultsAcknowledged = true;
  c()._benchEncoderCooling = true;
  c()._benchEncoderConfirmIp = benchIp(3);
  c()._benchDecoderConfirmIp = benchIp(14);
  sweep({unitAt(1, kMacC), unitAt(2, QStringLiteral("00:0b:78:1a:00:45")), unitAt(3, kMacA, DeviceRole::encoder),
         unitAt(12, kMacB, DeviceRole::decoder), silentAt(13)});
  ASSERT_EQ(dispositionAt(3), SweepHostDisposition::unregisteredVa861);
  ASSERT_EQ(dispositionAt(12), SweepHostDisposition::unregisteredVa861);
  ASSERT_EQ(c().poolSweepResult->actionableEntries().size(), 2);
  watchSaves();
  const qint64 revision = c().poolSweepRevision;

  run(c().adoptSweepHost(benchIp(3)));

  ASSERT_EQ(c().job.registry.size(), 3);
  const DeviceRegistryEntry& adopted = c().job.registry.last();
  const EndpointModel model = EndpointProductLineExt::modelFor(EndpointProductLine::kx861, DeviceRole::encoder);
  const DefaultIdentity factory = DefaultIdentities::forModel(model, DeviceRole::encoder);
  EXPECT_EQ(adopted.id, QStringLiteral("adopt_") + QString::number(m_clock.wall.toMSecsSinceEpoch()));
  EXPECT_EQ(adopted.endpointModel, model);
  EXPECT_EQ(adopted.defaultIp, benchIp(55));
  EXPECT_EQ(adopted.role, DeviceRole::encoder);
  EXPECT_EQ(adopted.port, 3);
  EXPECT_EQ(adopted.defaultIp, factory.ip);
  EXPECT_EQ(adopted.defaultMac, factory.mac);
  EXPECT_EQ(adopted.assignedIp, benchIp(3));
  EXPECT_EQ(adopted.assignedMac, kMacA);
  EXPECT_EQ(adopted.vlanBefore, 1);
  EXPECT_EQ(adopted.vlanAfter, 1);
  EXPECT_EQ(adopted.encoderIndex, 3);  // two encoder rows before it
  EXPECT_EQ(adopted.multicastGroup, std::nullopt);
  EXPECT_EQ(adopted.status, ProvisioningStatus::provisioned);
  EXPECT_EQ(adopted.lastError, std::nullopt);
  EXPECT_EQ(adopted.updatedAt, m_clock.wall);
  EXPECT_TRUE(c().job.logLines.last().endsWith(
      QString::fromUtf8("Adopted Encoder at 127.0.190.3 \u00b7 MAC 00:0b:78:1a:00:03 from subnet sweep")));
  // A row that is only provisioned ends the pass the job had.
  EXPECT_FALSE(c().job.verificationPassed);
  EXPECT_FALSE(c().job.resultsAcknowledged);
  EXPECT_EQ(c().runDoneCount, 3);
  // The lane waiting for that unit at its new address has it; its cooling
  // flag and the other lane are left alone.
  EXPECT_EQ(c()._benchEncoderConfirmIp, std::nullopt);
  EXPECT_TRUE(c()._benchEncoderCooling);
  EXPECT_EQ(c()._benchDecoderConfirmIp, benchIp(14));
  EXPECT_EQ(dispositionAt(3), SweepHostDisposition::inRegistry);
  EXPECT_GT(c().poolSweepRevision, revision);
  EXPECT_TRUE(savedBeforeEveryNotify());

  m_clock.advance(std::chrono::seconds(5));
  m_savedAtNotify.clear();
  run(c().acknowledgeSweepHost(benchIp(12)));

  ASSERT_EQ(c().job.acknowledgedBenchHosts.size(), 1);
  const AcknowledgedBenchHost& host = c().job.acknowledgedBenchHosts[0];
  EXPECT_EQ(host.ip, benchIp(12));
  EXPECT_EQ(host.mac, kMacB);
  EXPECT_EQ(host.role, DeviceRole::decoder);
  EXPECT_EQ(host.acknowledgedAt, m_clock.wall);
  EXPECT_EQ(host.label, std::nullopt);
  EXPECT_TRUE(c().job.logLines.last().endsWith(QStringLiteral("Acknowledged bench host at 127.0.190.12")));
  EXPECT_EQ(dispositionAt(12), SweepHostDisposition::acknowledged);
  EXPECT_TRUE(c().poolSweepResult->actionableEntries().isEmpty());
  EXPECT_EQ(c().job.registry.size(), 3);
  EXPECT_TRUE(savedBeforeEveryNotify());
}

TEST_F(FindingsTest, AnAdoptedRowTakesTheNextBenchDeviceNumberAndItsRolesNumbering) {
  struct Case {
    const char* name;
    DeviceRole role;
    QList<int> encoderPorts;  // registry rows already there
    QList<int> decoderPorts;
    qint64 lastReserved;
    int port;
    std::optional<int> encoderIndex;
  };
  const Case cases[] = {
      {"empty registry", DeviceRole::encoder, {}, {}, 0, 1, 1},
      {"after two encoders on high ports", DeviceRole::encoder, {4, 7}, {2}, 0, 8, 3},
      {"a decoder", DeviceRole::decoder, {4, 7}, {2}, 0, 8, std::nullopt},
      {"a number already handed to a lane", DeviceRole::decoder, {1}, {}, 10, 11, std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c().job.registry.clear();
    int n = 30;
    for (int port : k.encoderPorts) {
      DeviceRegistryEntry r = registryRow(QStringLiteral("e%1").arg(port), DeviceRole::encoder, benchIp(n),
                                          QStringLiteral("00:0b:78:1b:00:%1").arg(n), ProvisioningStatus::provisioned);
      r.port = port;
      c().job.registry << r;
      ++n;
    }
    for (int port : k.decoderPorts) {
      DeviceRegistryEntry r = registryRow(QStringLiteral("d%1").arg(port), DeviceRole::decoder, benchIp(n),
                                          QStringLiteral("00:0b:78:1b:00:%1").arg(n), ProvisioningStatus::provisioned);
      r.port = port;
      c().job.registry << r;
      ++n;
    }
    c()._benchDeviceIndexSeq = k.lastReserved;
    sweep({unitAt(k.role == DeviceRole::encoder ? 5 : 15, kMacA, k.role)});
    const QString ip = benchIp(k.role == DeviceRole::encoder ? 5 : 15);

    run(c().adoptSweepHost(ip));

    ASSERT_EQ(c().job.registry.size(), k.encoderPorts.size() + k.decoderPorts.size() + 1);
    EXPECT_EQ(c().job.registry.last().assignedIp, ip);
    EXPECT_EQ(c().job.registry.last().role, k.role);
    EXPECT_EQ(c().job.registry.last().port, k.port);
    EXPECT_EQ(c().job.registry.last().encoderIndex, k.encoderIndex);
  }
}

TEST_F(FindingsTest, AdoptionsWithinOneMillisecondGetIdsOfTheirOwn) {
  sweep({unitAt(3, kMacA, DeviceRole::encoder), unitAt(12, kMacB, DeviceRole::decoder)});
  run(c().adoptSweepHost(benchIp(3)));
  run(c().adoptSweepHost(benchIp(12)));  // the clock has not moved
  ASSERT_EQ(c().job.registry.size(), 2);
  EXPECT_TRUE(c().job.registry[0].id.startsWith(QStringLiteral("adopt_")));
  EXPECT_TRUE(c().job.registry[1].id.startsWith(QStringLiteral("adopt_")));
  EXPECT_NE(c().job.registry[0].id, c().job.registry[1].id);

  // Removing one of them leaves the other.
  run(c().removeRegistryEntry(c().job.registry[0].id));
  ASSERT_EQ(c().job.registry.size(), 1);
  EXPECT_EQ(c().job.registry[0].assignedIp, benchIp(12));
}

TEST_F(FindingsTest, AdoptLeavesTheJobAloneWhenThereIsNothingToAdopt) {
  struct Case {
    const char* name;
    std::function<void(FindingsTest&)> set;
  };
  const Case cases[] = {
      {"no sweep result", [](FindingsTest&) {}},
      {"a reply that did not decode", [](FindingsTest& t) { t.sweep({undecodedAt(3)}); }},
      {"an address not swept", [](FindingsTest& t) { t.sweep({unitAt(4, kMacA)}); }},
      {"an address a row holds",
       [](FindingsTest& t) {
         t.c().job.registry = {registryRow(QStringLiteral("e1"), DeviceRole::encoder, benchIp(3), kMacC,
                                           ProvisioningStatus::failed)};
         t.sweep({unitAt(3, kMacA)});
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c().job.registry.clear();
    c().poolSweepResult.reset();
    k.set(*this);
    const ProvisionJob before = c().job;
    QSignalSpy notified(m_c.get(), &AvBulkProvisionController::changed);
    run(c().adoptSweepHost(benchIp(3)));
    EXPECT_EQ(c().job, before);
    EXPECT_EQ(notified.count(), 0);
    EXPECT_FALSE(storedJob());
  }
}

TEST_F(FindingsTest, NothingChangesWhileTheRegistryIsBusy) {
  struct Block {
    const char* name;
    std::function<void(AvBulkProvisionController&)> set;
  };
  const Block blocks[] = {
      {"auto bench watching",
       [](AvBulkProvisionController& c) {
         c.benchAutoRunning = true;
         c.benchAutoPhase = BenchAutoPhase::polling;
       }},
      {"a lane provisioning", [](AvBulkProvisionController& c) { c._benchLanesInFlight.insert(DeviceRole::decoder); }},
      {"a run between its gates", [](AvBulkProvisionController& c) { c.running = true; }},
  };
  struct Operation {
    const char* name;
    std::function<QCoro::Task<void>(AvBulkProvisionController&)> start;
  };
  const Operation operations[] = {
      {"acknowledge", [](AvBulkProvisionController& c) { return c.acknowledgeSweepHost(benchIp(12)); }},
      {"adopt", [](AvBulkProvisionController& c) { return c.adoptSweepHost(benchIp(12)); }},
      {"reconcile", [](AvBulkProvisionController& c) { return c.reconcileSweepRegistryIp(benchIp(6), QStringLiteral("e1")); }},
  };
  c().job.registry = {registryRow(QStringLiteral("e1"), DeviceRole::encoder, benchIp(4), kMacA,
                                  ProvisioningStatus::failed)};
  sweep({silentAt(4), unitAt(6, kMacA), unitAt(12, kMacB)});
  ASSERT_EQ(dispositionAt(6), SweepHostDisposition::registryMacElsewhere);
  const ProvisionJob job = c().job;
  const QList<IpPoolSweepEntry> entries = c().poolSweepResult->entries;
  const qint64 revision = c().poolSweepRevision;
  for (const Block& b : blocks) {
    for (const Operation& op : operations) {
      SCOPED_TRACE(std::string(b.name) + " / " + op.name);
      b.set(c());
      ASSERT_TRUE(c().isRegistryMutationBlocked());
      QSignalSpy notified(m_c.get(), &AvBulkProvisionController::changed);
      run(op.start(c()));
      EXPECT_EQ(c().job, job);
      EXPECT_EQ(c().poolSweepResult->entries, entries);
      EXPECT_EQ(c().poolSweepRevision, revision);
      EXPECT_EQ(notified.count(), 0);
      EXPECT_FALSE(storedJob());
      c().benchAutoRunning = false;
      c().benchAutoPhase = BenchAutoPhase::idle;
      c()._benchLanesInFlight.clear();
      c().running = false;
    }
  }

  // Auto bench paused on an error leaves the registry to the installer.
  c().benchAutoRunning = true;
  c().benchAutoPhase = BenchAutoPhase::error;
  ASSERT_FALSE(c().isRegistryMutationBlocked());
  run(c().acknowledgeSweepHost(benchIp(12)));
  EXPECT_EQ(c().job.acknowledgedBenchHosts.size(), 1);
  EXPECT_TRUE(savedWhole());
}

TEST_F(FindingsTest, AcknowledgingAnAddressAgainKeepsOnlyTheLaterRecord) {
  sweep({unitAt(12, kMacB, DeviceRole::decoder), unitAt(14, kMacC, DeviceRole::decoder)});
  run(c().acknowledgeSweepHost(benchIp(14)));
  run(c().acknowledgeSweepHost(benchIp(12)));
  m_clock.advance(std::chrono::minutes(3));
  run(c().acknowledgeSweepHost(benchIp(12)));

  ASSERT_EQ(c().job.acknowledgedBenchHosts.size(), 2);
  EXPECT_EQ(c().job.acknowledgedBenchHosts[0].ip, benchIp(14));
  EXPECT_EQ(c().job.acknowledgedBenchHosts[1].ip, benchIp(12));
  EXPECT_EQ(c().job.acknowledgedBenchHosts[1].acknowledgedAt, m_clock.wall);
  EXPECT_TRUE(savedWhole());
}

TEST_F(FindingsTest, AHostAcknowledgedWithoutAReadableMacHidesOnlyItself) {
  struct Case {
    const char* name;
    QList<IpPoolSweepEntry> swept;  // the acknowledged host is .12, .13 a host like it
    bool withResult;
    std::optional<DeviceRole> role;
  };
  const Case cases[] = {
      {"a reply that did not decode", {undecodedAt(12), undecodedAt(13)}, true, std::nullopt},
      {"a unit without a MAC",
       {macLessUnitAt(12, DeviceRole::decoder), macLessUnitAt(13, DeviceRole::decoder)},
       true,
       DeviceRole::decoder},
      {"no sweep result", {}, false, std::nullopt},
  };
  watchSaves();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    c().job.acknowledgedBenchHosts.clear();
    c().poolSweepResult.reset();
    if (k.withResult) sweep(k.swept);
    m_savedAtNotify.clear();

    run(c().acknowledgeSweepHost(benchIp(12)));

    ASSERT_EQ(c().job.acknowledgedBenchHosts.size(), 1);
    EXPECT_EQ(c().job.acknowledgedBenchHosts[0].ip, benchIp(12));
    EXPECT_EQ(c().job.acknowledgedBenchHosts[0].mac, std::nullopt);
    EXPECT_EQ(c().job.acknowledgedBenchHosts[0].role, k.role);
    EXPECT_TRUE(savedBeforeEveryNotify());
    if (!k.withResult) {
      EXPECT_FALSE(c().poolSweepResult);
      continue;
    }
    EXPECT_EQ(dispositionAt(12), SweepHostDisposition::acknowledged);
    // The other host read the same way still needs a look.
    EXPECT_TRUE(c().sweepEntryForIp(benchIp(13))->needsAction());
  }
}

TEST_F(FindingsTest, AUnitWithoutAReadableMacIsAdoptedWithoutOne) {
  sweep({macLessUnitAt(12, DeviceRole::decoder), macLessUnitAt(13, DeviceRole::decoder)});
  ASSERT_EQ(dispositionAt(12), SweepHostDisposition::unregisteredVa861);
  run(c().adoptSweepHost(benchIp(12)));

  ASSERT_EQ(c().job.registry.size(), 1);
  EXPECT_EQ(c().job.registry[0].assignedIp, benchIp(12));
  EXPECT_EQ(c().job.registry[0].assignedMac, std::nullopt);
  EXPECT_TRUE(c().job.logLines.last().endsWith(QStringLiteral("Adopted Decoder at 127.0.190.12 from subnet sweep")));
  EXPECT_EQ(dispositionAt(12), SweepHostDisposition::inRegistry);
  // The other MAC-less unit is not taken for the adopted one.
  EXPECT_EQ(dispositionAt(13), SweepHostDisposition::unregisteredVa861);
  EXPECT_TRUE(savedWhole());
}

TEST_F(FindingsTest, ReconcileMovesARowToTheAddressItsUnitAnswersAt) {
  struct Case {
    const char* name;
    IpPoolSweepEntry live;  // at .6
    QString mac;            // the row's MAC afterwards
    SweepHostDisposition disposition;
  };
  const Case cases[] = {
      {"the unit read with its MAC", unitAt(6, kMacA), kMacA, SweepHostDisposition::inRegistry},
      {"the live MAC differs from the row's", unitAt(6, kMacB), kMacB, SweepHostDisposition::inRegistry},
      // The row keeps its MAC, which the placeholder read does not match.
      {"a unit without a MAC", macLessUnitAt(6, DeviceRole::encoder), kMacA,
       SweepHostDisposition::registryMacMismatch},
      {"a reply that did not decode", undecodedAt(6), kMacA, SweepHostDisposition::inRegistry},
  };
  watchSaves();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    DeviceRegistryEntry moved =
        registryRow(QStringLiteral("e1"), DeviceRole::encoder, benchIp(4), kMacA, ProvisioningStatus::failed);
    moved.port = 1;
    moved.lastError = QStringLiteral("Unit silent at new IP (127.0.190.4)");
    DeviceRegistryEntry kept =
        registryRow(QStringLiteral("d1"), DeviceRole::decoder, benchIp(11), kMacC, ProvisioningStatus::verified);
    kept.port = 2;
    c().job.registry = {moved, kept};
    c().job.verificationPassed = true;
    c().runDoneCount = 0;
    c().currentPort = 1;
    sweep({unitAt(4, kMacA), k.live, unitAt(11, kMacC)});
    // The unit has left the old address since the sweep.
    c().poolSweepResult->entries[0].alive = false;
    c().poolSweepResult->entries[0].identity.reset();
    m_savedAtNotify.clear();
    m_clock.advance(std::chrono::seconds(1));

    run(c().reconcileSweepRegistryIp(benchIp(6), QStringLiteral("e1")));

    const DeviceRegistryEntry& row = c().job.registry[0];
    EXPECT_EQ(row.id, QStringLiteral("e1"));
    EXPECT_EQ(row.assignedIp, benchIp(6));
    EXPECT_EQ(row.assignedMac, k.mac);
    EXPECT_EQ(row.status, ProvisioningStatus::provisioned);
    EXPECT_EQ(row.lastError, std::nullopt);
    EXPECT_EQ(row.updatedAt, m_clock.wall);
    EXPECT_EQ(row.port, 1);
    EXPECT_EQ(c().job.registry[1], kept);
    EXPECT_TRUE(c().job.logLines.last().endsWith(QStringLiteral("Reconciled Encoder to live IP 127.0.190.6")));
    EXPECT_FALSE(c().job.verificationPassed);
    EXPECT_EQ(c().runDoneCount, 2);
    EXPECT_EQ(c().currentPort, std::nullopt);
    // Both addresses are judged afresh: the new one holds the row, the old
    // one nothing.
    const IpPoolSweepEntry now = *c().sweepEntryForIp(benchIp(6));
    EXPECT_EQ(now.registryRole, DeviceRole::encoder);
    EXPECT_EQ(now.registryStatus, ProvisioningStatus::provisioned);
    EXPECT_EQ(now.linkedRegistryId, QStringLiteral("e1"));
    EXPECT_EQ(now.disposition, k.disposition);
    const IpPoolSweepEntry old = *c().sweepEntryForIp(benchIp(4));
    EXPECT_EQ(old.registryRole, std::nullopt);
    EXPECT_EQ(old.linkedRegistryId, std::nullopt);
    EXPECT_EQ(old.disposition, SweepHostDisposition::dead);
    EXPECT_TRUE(savedBeforeEveryNotify());
  }
}

TEST_F(FindingsTest, ReconcilingARowThatIsGoneDoesNothing) {
  c().job.registry = {registryRow(QStringLiteral("e1"), DeviceRole::encoder, benchIp(4), kMacA,
                                  ProvisioningStatus::failed)};
  sweep({silentAt(4), unitAt(6, kMacA)});
  const ProvisionJob before = c().job;
  QSignalSpy notified(m_c.get(), &AvBulkProvisionController::changed);
  run(c().reconcileSweepRegistryIp(benchIp(6), QStringLiteral("e9")));
  EXPECT_EQ(c().job, before);
  EXPECT_EQ(notified.count(), 0);
  EXPECT_FALSE(storedJob());
}

TEST_F(FindingsTest, SweepEntryForIpTakesTheFirstEntryOfTheLastResult) {
  EXPECT_EQ(c().sweepEntryForIp(benchIp(3)), std::nullopt);
  IpPoolSweepEntry again = unitAt(3, kMacB);
  sweep({unitAt(3, kMacA), again});
  ASSERT_TRUE(c().sweepEntryForIp(benchIp(3)));
  EXPECT_EQ(c().sweepEntryForIp(benchIp(3))->identity->lanSettings.mac, kMacA);
  EXPECT_EQ(c().sweepEntryForIp(benchIp(9)), std::nullopt);
}

TEST_F(FindingsTest, AFailedSaveIsKeptForThePanelAndTheNextSaveClearsIt) {
  sweep({unitAt(3, kMacA, DeviceRole::encoder), unitAt(12, kMacB, DeviceRole::decoder)});
  JobRegistry::setAfterWriteHookForTests([] { throw std::runtime_error("disk full"); });
  QSignalSpy notified(m_c.get(), &AvBulkProvisionController::changed);

  run(c().acknowledgeSweepHost(benchIp(12)));  // nothing escapes

  EXPECT_EQ(c().sweepFindingsError(), QStringLiteral("Acknowledge failed: disk full"));
  EXPECT_EQ(c().job.acknowledgedBenchHosts.size(), 1);  // still in the open job
  EXPECT_EQ(notified.count(), 1);

  JobRegistry::setAfterWriteHookForTests({});
  run(c().adoptSweepHost(benchIp(3)));
  EXPECT_EQ(c().sweepFindingsError(), std::nullopt);
  EXPECT_TRUE(savedWhole());  // the acknowledgement is saved with it
}

}  // namespace
}  // namespace findings_test
}  // namespace brelo::avbp
