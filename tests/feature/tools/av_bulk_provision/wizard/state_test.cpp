// The controller's registry-derived state and its job saves.
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "state_fixture.h"
#include "wizard_clock.h"

namespace brelo::avbp {
namespace state_test {

namespace {

using test::row;

const QString kInterruptedLine = QStringLiteral("Marked interrupted in-flight registry rows as failed on resume");

int logLinesEndingWith(const ProvisionJob& job, const QString& text) {
  int n = 0;
  for (const QString& line : job.logLines)
    if (line.endsWith(text)) ++n;
  return n;
}

TEST(WizardState, SanitizingFailsRowsLeftProvisioningAndRecordsThemInTheLedger) {
  test::WizardClock clock;
  AvBulkProvisionController c(clock.apply());
  c.job = test::switchJob();
  DeviceRegistryEntry plain = row(3, DeviceRole::encoder, ProvisioningStatus::provisioning, test::loIp(40, 3));
  plain.assignedMac = QStringLiteral("00:0b:78:00:00:1f");
  plain.vlanAfter = 1;
  DeviceRegistryEntry withError = row(5, DeviceRole::decoder, ProvisioningStatus::provisioning);
  withError.lastError = QStringLiteral("LAN apply rejected");
  DeviceRegistryEntry done = row(1, DeviceRole::encoder, ProvisioningStatus::verified, test::loIp(40, 1));
  done.updatedAt = clock.wall.addDays(-1);
  c.job.registry = {done, plain, withError};
  c.job.verificationPassed = true;
  c.job.resultsAcknowledged = true;

  c._sanitizeInterruptedRegistry();

  ASSERT_EQ(c.job.registry.size(), 3);
  EXPECT_EQ(c.job.registry[0], done);  // in place, others untouched
  const DeviceRegistryEntry& a = c.job.registry[1];
  EXPECT_EQ(a.status, ProvisioningStatus::failed);
  EXPECT_EQ(a.lastError, QStringLiteral("Interrupted before provision finished"));
  EXPECT_EQ(a.updatedAt, clock.wall);
  EXPECT_EQ(a.assignedIp, test::loIp(40, 3));
  EXPECT_EQ(a.id, plain.id);
  const DeviceRegistryEntry& b = c.job.registry[2];
  EXPECT_EQ(b.status, ProvisioningStatus::failed);
  EXPECT_EQ(b.lastError, QStringLiteral("LAN apply rejected"));

  const PortLedgerEntry* ledger = c.job.portLedger.find(3);
  ASSERT_NE(ledger, nullptr);
  EXPECT_EQ(ledger->status, PortLedgerStatus::failed);
  EXPECT_EQ(ledger->plannedRole, DeviceRole::encoder);
  EXPECT_EQ(ledger->assignedIp, test::loIp(40, 3));
  EXPECT_EQ(ledger->assignedMac, QStringLiteral("00:0b:78:00:00:1f"));
  EXPECT_EQ(ledger->vlanAfter, 1);
  ASSERT_NE(c.job.portLedger.find(5), nullptr);
  EXPECT_EQ(c.job.portLedger.find(5)->plannedRole, DeviceRole::decoder);

  // The failed rows take the earlier pass away.
  EXPECT_FALSE(c.job.verificationPassed);
  EXPECT_FALSE(c.job.resultsAcknowledged);
  EXPECT_EQ(logLinesEndingWith(c.job, kInterruptedLine), 1);

  // A second pass finds nothing left to mend.
  const ProvisionJob after = c.job;
  c._sanitizeInterruptedRegistry();
  EXPECT_EQ(c.job, after);
}

TEST(WizardState, SanitizingACleanRegistryChangesNothing) {
  AvBulkProvisionController c;
  c.job = test::switchJob();
  c.job.registry = {row(1, DeviceRole::encoder, ProvisioningStatus::verified, test::loIp(40, 1)),
                    row(2, DeviceRole::decoder, ProvisioningStatus::failed)};
  c.job.verificationPassed = true;  // stale, but sanitizing only recomputes when it mends a row
  const ProvisionJob before = c.job;
  c._sanitizeInterruptedRegistry();
  EXPECT_EQ(c.job, before);
}

TEST(WizardState, VerificationFollowsTheRegistry) {
  using St = ProvisioningStatus;
  struct Case {
    const char* name;
    QList<ProvisioningStatus> rows;
    bool acknowledgedBefore;
    bool passed;
    bool acknowledgedAfter;
  };
  const Case cases[] = {
      {"empty registry", {}, true, false, false},
      {"all verified keeps the acknowledgement", {St::verified, St::verified}, true, true, true},
      {"all verified does not acknowledge by itself", {St::verified}, false, true, false},
      {"skipped rows do not count", {St::verified, St::skipped}, true, true, true},
      {"only skipped rows", {St::skipped, St::skipped}, true, false, false},
      {"a failed row", {St::verified, St::failed}, true, false, false},
      {"a failed row among skipped", {St::skipped, St::failed}, true, false, false},
      {"a row not yet verified", {St::verified, St::provisioned}, true, false, false},
      {"a pending row", {St::pending}, true, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AvBulkProvisionController c;
    c.job = test::manualJob();
    for (int i = 0; i < k.rows.size(); ++i) c.job.registry.append(row(i + 1, DeviceRole::encoder, k.rows[i]));
    c.job.verificationPassed = !k.passed;  // the helper must set it either way
    c.job.resultsAcknowledged = k.acknowledgedBefore;
    c._syncVerificationPassedFromRegistry();
    EXPECT_EQ(c.job.verificationPassed, k.passed);
    EXPECT_EQ(c.job.resultsAcknowledged, k.acknowledgedAfter);
  }
}

TEST(WizardState, RunProgressCountsFinishedRowsAndClearsTheCurrentPort) {
  AvBulkProvisionController c;
  c.job = test::manualJob();
  using St = ProvisioningStatus;
  int port = 0;
  for (St s : {St::provisioned, St::failed, St::verified, St::skipped, St::pending, St::provisioning, St::reset})
    c.job.registry.append(row(++port, DeviceRole::encoder, s));
  c.currentPort = 4;
  c.currentRole = DeviceRole::decoder;
  c.runDoneCount = 99;
  c._syncRunProgressFromJob();
  EXPECT_EQ(c.runDoneCount, 3);
  EXPECT_EQ(c.currentPort, std::nullopt);
  EXPECT_EQ(c.currentRole, std::nullopt);
}

TEST(WizardState, MaxRegistryDeviceIndex) {
  AvBulkProvisionController c;
  c.job = test::manualJob();
  EXPECT_EQ(c._maxRegistryDeviceIndex(), 0);
  c.job.registry = {row(4, DeviceRole::encoder, ProvisioningStatus::failed),
                    row(11, DeviceRole::decoder, ProvisioningStatus::provisioned),
                    row(2, DeviceRole::encoder, ProvisioningStatus::verified)};
  EXPECT_EQ(c._maxRegistryDeviceIndex(), 11);
}

class WizardPersistTest : public test::StoredJobTest {
 protected:
  // Saves `earlier` and runs `whileItWrites` during its write, while the
  // registry's queue is still held: a save asked for then waits its turn.
  static void saveEarlierJobAround(const std::function<void()>& whileItWrites) {
    ProvisionJob earlier = test::manualJob();
    earlier.id = QStringLiteral("111");
    bool once = true;
    JobRegistry::setAfterWriteHookForTests([&] {
      if (std::exchange(once, false)) whileItWrites();
    });
    test::run(JobRegistry::saveJob(earlier));
    JobRegistry::setAfterWriteHookForTests({});
  }
};

TEST_F(WizardPersistTest, AQueuedSaveLandsOnlyWhileItsJobIsStillTheCurrentOne) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "still current");
    AppData::removeNow(key());
    AvBulkProvisionController c;
    c.job = test::switchJob();
    std::optional<QCoro::Task<void>> save;
    saveEarlierJobAround([&] {
      save.emplace(c._persistJob());
      if (replaced) ++c._jobGeneration;  // the wizard moved on to another job
    });
    ASSERT_TRUE(save);
    test::run(std::move(*save));
    ASSERT_TRUE(storedJob());
    EXPECT_EQ(storedJob()->id, replaced ? QStringLiteral("111") : c.job.id);
  }
}

TEST_F(WizardPersistTest, ASaveWhoseJobIsReplacedWhileItWritesIsRemovedAgain) {
  AvBulkProvisionController c;
  c.job = test::switchJob();
  JobRegistry::setAfterWriteHookForTests([&c] { ++c._jobGeneration; });
  test::run(c._persistJob());
  EXPECT_FALSE(AppData::getNow(key()));
}

TEST_F(WizardPersistTest, ASaveLeftRunningWhenTheControllerGoesStillLands) {
  const QString id = test::switchJob().id;
  saveEarlierJobAround([] {
    auto* c = new AvBulkProvisionController;
    c->job = test::switchJob();
    c->_persistJobUnawaited();
    delete c;  // the page closed right after an edit
  });
  EXPECT_TRUE(test::waitUntil([&] { return storedJob() && storedJob()->id == id; }));
}

}  // namespace
}  // namespace state_test
}  // namespace brelo::avbp
