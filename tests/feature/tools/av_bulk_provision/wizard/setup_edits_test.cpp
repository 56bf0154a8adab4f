// Setup edits of the wizard: what each changes, what progress it drops, what
// it refuses, and how listeners hear of it.
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "state_fixture.h"
#include "wizard_clock.h"

namespace brelo::avbp {
namespace setup_edits_test {

namespace {

using namespace std::chrono_literals;
using test::row;
constexpr auto E = PortPlanRole::encoder;
constexpr auto D = PortPlanRole::decoder;
constexpr auto S = PortPlanRole::skip;

// A controller on the fake clock with a job that has recorded progress on
// ports 1 to 3.
struct EditRig {
  test::WizardClock clock;
  AvBulkProvisionController c{clock.apply()};
  QSignalSpy spy{&c, &AvBulkProvisionController::changed};

  explicit EditRig(ProvisionJob job = test::switchJob({E, D, E})) {
    c.job = std::move(job);
    addProgress();
  }
  void addProgress() {
    c.job.registry = {row(1, DeviceRole::encoder, ProvisioningStatus::provisioned, test::loIp(40, 1)),
                      row(2, DeviceRole::decoder, ProvisioningStatus::provisioned, test::loIp(41, 1)),
                      row(3, DeviceRole::encoder, ProvisioningStatus::failed, test::loIp(40, 2))};
    for (int p : {1, 2, 3}) {
      PortLedgerEntry e;
      e.port = p;
      e.status = PortLedgerStatus::provisioned;
      c.job.portLedger.put(e);
    }
    c.job.reclaimablePoolIps.clear();
  }
  QList<int> registryPorts() const {
    QList<int> out;
    for (const DeviceRegistryEntry& r : c.job.registry) out << r.port;
    return out;
  }
  QList<int> ledgerPorts() const {
    QList<int> out;
    for (const PortLedgerEntry& e : c.job.portLedger.values()) out << e.port;
    return out;
  }
  bool progressKept() const { return registryPorts() == QList<int>{1, 2, 3} && ledgerPorts() == QList<int>{1, 2, 3}; }
  bool progressCleared() const { return c.job.registry.isEmpty() && c.job.portLedger.isEmpty(); }
  // Puts updatedAt in the past so a touch shows.
  void ageJob() { c.job.updatedAt = QDateTime(QDate(2001, 1, 1), QTime(0, 0)); }
  bool touched() const { return c.job.updatedAt.date().year() > 2001; }
};

// ---- batch edits ----

TEST(WizardSetupEdits, ABatchEditNotifiesOnceAtItsEndAndNotAtAllWhenItThrows) {
  EditRig s;
  s.ageJob();
  s.c._batchEdit([&] {
    s.c.job.fastMode = false;
    s.c._notifyNow();  // suppressed inside the batch
    s.c._notifyThrottled();
    EXPECT_TRUE(s.c._batchEditing);
  });
  EXPECT_EQ(s.spy.count(), 1);
  EXPECT_TRUE(s.touched());
  EXPECT_FALSE(s.c._batchEditing);

  s.ageJob();
  EXPECT_THROW(s.c._batchEdit([&] {
    s.c.job.dryRun = false;
    throw std::runtime_error("edit failed");
  }),
               std::runtime_error);
  EXPECT_FALSE(s.c._batchEditing);
  EXPECT_EQ(s.spy.count(), 1);
  EXPECT_FALSE(s.touched());
  EXPECT_FALSE(s.c.job.dryRun);  // as far as the edit got
  // Notifications work again afterwards.
  s.c._notifyNow();
  EXPECT_EQ(s.spy.count(), 2);
}

TEST(WizardSetupEdits, KeystrokeEditsNotifyThroughTheThrottle) {
  EditRig s;
  s.c.setSwitchIp(QStringLiteral("  switch-a.local "));
  EXPECT_EQ(s.c.job.switchIp, QStringLiteral("switch-a.local"));
  EXPECT_EQ(s.spy.count(), 1);
  s.c.setSwitchIp(QStringLiteral("127.0.0.2"));
  s.c.setPortInstallerLabel(1, QStringLiteral("Room A"));
  s.c.setPortPlanRole(4, E);
  EXPECT_EQ(s.spy.count(), 1);  // inside the window: one trailing delivery
  EXPECT_TRUE(s.spy.wait(2000));
  EXPECT_EQ(s.spy.count(), 2);
  EXPECT_TRUE(s.progressKept());  // a new address keeps what was done
}

// ---- switch model ----

TEST(WizardSetupEdits, SwitchModelSetsPortsAndPlanAndDropsProgress) {
  struct Case {
    const char* name;
    std::optional<SwitchModel> model;
    int ports;
    QList<int> critical;
    PortIsolationMode mode;
    int notifications;
  };
  const Case cases[] = {
      {"kx266", SwitchModel::kx266, 48, {47, 48}, PortIsolationMode::switchAutomated, 1},
      {"kx627", SwitchModel::kx627, 24, {23, 24}, PortIsolationMode::switchAutomated, 1},
      // No port control: the port count is set, then manual cabling takes over.
      {"kx519", SwitchModel::kx519, 24, {}, PortIsolationMode::manualPhysical, 2},
      {"kx765", SwitchModel::kx765, 48, {}, PortIsolationMode::manualPhysical, 2},
      {"kx325", SwitchModel::kx325, 24, {}, PortIsolationMode::manualPhysical, 2},
      {"kx254", SwitchModel::kx254, 48, {}, PortIsolationMode::manualPhysical, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ProvisionJob job = test::switchJob({E, D, E});
    job.switchModel = SwitchModel::kx627;
    job.portCount = 24;
    job.criticalPorts = {1};
    job.portPlan = port_plan::defaultPortPlan(24);
    job.portPlan[0].role = E;
    EditRig s(job);
    s.c.setSwitchModel(k.model);
    EXPECT_EQ(s.c.job.switchModel, k.model);
    EXPECT_EQ(s.c.job.portCount, k.ports);
    EXPECT_EQ(s.c.job.criticalPorts, k.critical);
    EXPECT_EQ(s.c.job.portIsolationMode, k.mode);
    if (k.mode == PortIsolationMode::switchAutomated) {
      EXPECT_EQ(s.c.job.portPlan, port_plan::defaultPortPlan(k.ports));
    } else {
      EXPECT_TRUE(s.c.job.portPlan.isEmpty());
      EXPECT_FALSE(s.c.job.usePortPlanTemplate);
    }
    EXPECT_TRUE(s.progressCleared());
    EXPECT_EQ(s.c.job.reclaimablePoolIps, (QStringList{test::loIp(40, 1), test::loIp(41, 1), test::loIp(40, 2)}));
    EXPECT_EQ(s.c.job.switchIp, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(s.spy.count(), k.notifications);
  }
}

TEST(WizardSetupEdits, NoSwitchModelClearsTheAddressAndProgressButKeepsPortsAndPlan) {
  EditRig s;
  const QList<PortPlanEntry> plan = s.c.job.portPlan;
  s.c.setSwitchModel(std::nullopt);
  EXPECT_EQ(s.c.job.switchModel, std::nullopt);
  EXPECT_EQ(s.c.job.switchIp, QString());
  EXPECT_EQ(s.c.job.portCount, 48);
  EXPECT_EQ(s.c.job.portPlan, plan);
  EXPECT_EQ(s.c.job.criticalPorts, (QList<int>{47, 48}));
  EXPECT_TRUE(s.progressCleared());
  EXPECT_EQ(s.spy.count(), 1);
}

TEST(WizardSetupEdits, SwitchModelInManualCablingKeepsTheModeAndItsEmptyCriticalPorts) {
  EditRig s(test::manualJob(EndpointProductLine::kx861, true, {E, D}));
  s.c.setSwitchModel(SwitchModel::kx266);
  EXPECT_EQ(s.c.job.portIsolationMode, PortIsolationMode::manualPhysical);
  EXPECT_TRUE(s.c.job.criticalPorts.isEmpty());
  EXPECT_EQ(s.c.job.portCount, 48);
  EXPECT_EQ(s.c.job.portPlan.size(), 48);
  EXPECT_TRUE(s.progressCleared());
}

// ---- product line and isolation mode ----

TEST(WizardSetupEdits, ProductLineSetsItsPoolsAndModeAndRefusesLinesWithoutProvisioning) {
  for (EndpointProductLine unsupported :
       {EndpointProductLine::kx344, EndpointProductLine::kx826, EndpointProductLine::kx901}) {
    EditRig s;
    const ProvisionJob before = s.c.job;
    s.c.setEndpointProductLine(unsupported);
    EXPECT_EQ(s.c.job, before);
    EXPECT_EQ(s.spy.count(), 0);
  }
  struct Case {
    EndpointProductLine line;
    IpPoolConfig pools;
  };
  const Case cases[] = {
      {EndpointProductLine::kx861, {"192.168.168.57", "192.168.168.126", "192.168.168.127", "192.168.168.253"}},
      {EndpointProductLine::kx755, {"192.168.1.13", "192.168.1.126", "192.168.1.127", "192.168.1.253"}},
      {EndpointProductLine::kx552tr, {"169.254.8.10", "169.254.8.100", "169.254.20.1", "169.254.20.100"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(enumName(k.line).toStdString());
    EditRig s;
    s.c.setEndpointProductLine(k.line);
    EXPECT_EQ(s.c.job.endpointProductLine, k.line);
    EXPECT_EQ(s.c.job.ipPools, k.pools);
    EXPECT_EQ(s.c.job.portIsolationMode, PortIsolationMode::manualPhysical);
    EXPECT_TRUE(s.c.job.criticalPorts.isEmpty());
    EXPECT_TRUE(s.c.job.portPlan.isEmpty());
    EXPECT_FALSE(s.c.job.usePortPlanTemplate);
    EXPECT_TRUE(s.progressCleared());
    EXPECT_EQ(s.spy.count(), 1);
  }
}

TEST(WizardSetupEdits, IsolationModeChangesKeepProgressOnlyFromSwitchControlToSwitchControl) {
  struct Case {
    const char* name;
    PortIsolationMode from;
    PortIsolationMode to;
    bool kept;
  };
  const Case cases[] = {
      {"switch to switch", PortIsolationMode::switchAutomated, PortIsolationMode::switchAutomated, true},
      {"switch to manual", PortIsolationMode::switchAutomated, PortIsolationMode::manualPhysical, false},
      {"manual to manual", PortIsolationMode::manualPhysical, PortIsolationMode::manualPhysical, false},
      {"manual to switch", PortIsolationMode::manualPhysical, PortIsolationMode::switchAutomated, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EditRig s(k.from == PortIsolationMode::switchAutomated ? test::switchJob({E, D, E})
                                                          : test::manualJob(EndpointProductLine::kx861, true, {E, D}));
    s.c.job.portCount = 24;
    s.c.setPortIsolationMode(k.to);
    EXPECT_EQ(s.c.job.portIsolationMode, k.to);
    EXPECT_EQ(s.progressKept(), k.kept);
    EXPECT_EQ(s.progressCleared(), !k.kept);
    if (k.to == PortIsolationMode::switchAutomated) {
      EXPECT_TRUE(s.c.job.usePortPlanTemplate);
      EXPECT_FALSE(s.c.job.criticalPorts.isEmpty());
      EXPECT_FALSE(s.c.job.portPlan.isEmpty());
    } else {
      EXPECT_FALSE(s.c.job.usePortPlanTemplate);
      EXPECT_TRUE(s.c.job.criticalPorts.isEmpty());
      EXPECT_TRUE(s.c.job.portPlan.isEmpty());
    }
    EXPECT_EQ(s.spy.count(), 1);
  }
  // Into switch control from an empty manual job: the defaults of its port count.
  EditRig empty(test::manualJob());
  empty.c.setPortIsolationMode(PortIsolationMode::switchAutomated);
  EXPECT_EQ(empty.c.job.criticalPorts, (QList<int>{23, 24}));
  EXPECT_EQ(empty.c.job.portPlan, port_plan::defaultPortPlan(24));
}

TEST(WizardSetupEdits, ManualCablingIsSuggestedOnlyForAChosenSwitchWithoutPortControl) {
  struct Case {
    std::optional<SwitchModel> model;
    PortIsolationMode mode;
    PortIsolationMode after;
  };
  const Case cases[] = {
      {SwitchModel::kx519, PortIsolationMode::switchAutomated, PortIsolationMode::manualPhysical},
      {SwitchModel::kx266, PortIsolationMode::switchAutomated, PortIsolationMode::switchAutomated},
      {std::nullopt, PortIsolationMode::switchAutomated, PortIsolationMode::switchAutomated},
      {SwitchModel::kx519, PortIsolationMode::manualPhysical, PortIsolationMode::manualPhysical},
  };
  for (const Case& k : cases) {
    EditRig s;
    s.c.job.switchModel = k.model;
    s.c.job.portIsolationMode = k.mode;
    s.c.suggestManualIsolationIfNeeded();
    EXPECT_EQ(s.c.job.portIsolationMode, k.after);
    EXPECT_EQ(s.spy.count(), k.after != k.mode ? 1 : 0);
    EXPECT_EQ(s.progressKept(), k.after == k.mode);
  }
}

// ---- the setup lock ----

TEST(WizardSetupEdits, PoolsAndRunModesStayWhileRunBenchOrSweepWork) {
  const std::pair<const char*, std::function<void(AvBulkProvisionController&)>> locks[] = {
      {"run", [](AvBulkProvisionController& c) { c.running = true; }},
      {"bench auto", [](AvBulkProvisionController& c) { c.benchAutoRunning = true; }},
      {"bench phase provisioning", [](AvBulkProvisionController& c) { c.benchAutoPhase = BenchAutoPhase::provisioning; }},
      {"bench lane", [](AvBulkProvisionController& c) { c._benchLanesInFlight.insert(DeviceRole::decoder); }},
      {"sweep", [](AvBulkProvisionController& c) { c.poolSweepRunning = true; }},
  };
  const std::pair<const char*, std::function<void(AvBulkProvisionController&)>> edits[] = {
      {"setIpPools", [](AvBulkProvisionController& c) { c.setIpPools(test::loopbackPools(5)); }},
      {"resetIpPoolsToDefaults", [](AvBulkProvisionController& c) { c.resetIpPoolsToDefaults(); }},
      {"setFastMode", [](AvBulkProvisionController& c) { c.setFastMode(false); }},
      {"setDryRun", [](AvBulkProvisionController& c) { c.setDryRun(false); }},
  };
  for (const auto& [lockName, lock] : locks) {
    for (const auto& [editName, edit] : edits) {
      SCOPED_TRACE(std::string(lockName) + " / " + editName);
      ProvisionJob job = test::switchJob({E});
      job.dryRun = true;
      EditRig s(job);
      lock(s.c);
      const ProvisionJob before = s.c.job;
      edit(s.c);
      EXPECT_EQ(s.c.job, before);
      EXPECT_EQ(s.spy.count(), 0);
    }
  }
  // A gate open on a run does not unlock them; other edits are not locked.
  EditRig s;
  s.c.running = true;
  s.c.awaitingFactoryDetect = true;
  s.c.setFastMode(false);
  EXPECT_TRUE(s.c.job.fastMode);
  s.c.setAllPortRoles(D);
  EXPECT_EQ(s.c.job.portPlan[0].role, D);
}

TEST(WizardSetupEdits, PoolEditsReplaceWithoutValidatingOrDroppingProgress) {
  EditRig s;
  const IpPoolConfig reversed{test::loIp(40, 9), test::loIp(40, 1), "300.1.1.1", test::loIp(41, 2)};
  s.c.setIpPools(reversed);
  EXPECT_EQ(s.c.job.ipPools, reversed);
  EXPECT_TRUE(s.progressKept());
  s.c.resetIpPoolsToDefaults();
  EXPECT_EQ(s.c.job.ipPools, IpPoolConfig::defaultFor(EndpointProductLine::kx755));
  s.c.setFastMode(false);
  EXPECT_FALSE(s.c.job.fastMode);
  EXPECT_EQ(s.spy.count(), 3);
}

class WizardDryRunTest : public test::StoredJobTest {};

TEST_F(WizardDryRunTest, LeavingPreviewSavesTheJobAndEnteringOrStayingLiveSavesNothing) {
  {
    EditRig s;  // a live job
    s.c.setDryRun(false);
    s.c.setDryRun(true);
    EXPECT_TRUE(s.c.job.dryRun);
    EXPECT_TRUE(s.progressKept());  // entering preview discards nothing
    EXPECT_EQ(s.spy.count(), 2);
  }
  EXPECT_FALSE(AppData::getNow(key()));

  ProvisionJob preview = test::switchJob({E}, /*dryRun=*/true);
  EditRig s(preview);
  s.c.setDryRun(false);
  EXPECT_FALSE(s.c.job.dryRun);
  ASSERT_TRUE(test::waitUntil([&] { return storedJob().has_value(); }));
  EXPECT_EQ(storedJob()->id, preview.id);
  EXPECT_FALSE(storedJob()->dryRun);
  EXPECT_EQ(s.spy.count(), 1);
}

// ---- port plan ----

TEST(WizardSetupEdits, CyclingARoleGoesEncoderDecoderSkipAndLeavesCriticalPortsAlone) {
  EditRig s;
  s.c.cyclePortRole(47);  // critical (and skip)
  s.c.cyclePortRole(99);  // no entry
  EXPECT_EQ(s.c.job.portPlan[46].role, S);
  EXPECT_EQ(s.spy.count(), 0);

  QList<PortPlanRole> seen;
  for (int i = 0; i < 3; ++i) {
    s.c.cyclePortRole(4);
    seen << s.c.job.portPlan[3].role;
  }
  EXPECT_EQ(seen, (QList<PortPlanRole>{E, D, S}));
  EXPECT_TRUE(s.progressKept());  // port 4 had no progress

  s.c.cyclePortRole(1);  // encoder to decoder drops port 1 alone
  EXPECT_EQ(s.c.job.portPlan[0].role, D);
  EXPECT_EQ(s.registryPorts(), (QList<int>{2, 3}));
  EXPECT_EQ(s.ledgerPorts(), (QList<int>{2, 3}));
  EXPECT_EQ(s.c.job.reclaimablePoolIps, QStringList{test::loIp(40, 1)});
}

TEST(WizardSetupEdits, SettingTheSameRoleOrARoleOnACriticalPortChangesNothing) {
  EditRig s;
  s.c.job.portPlan[46].role = E;  // a critical port that kept a role
  s.ageJob();
  s.c.setPortPlanRole(1, E);
  s.c.setPortPlanRole(47, D);
  s.c.setPortPlanRole(0, D);
  EXPECT_TRUE(s.progressKept());
  EXPECT_EQ(s.c.job.portPlan[46].role, E);
  EXPECT_FALSE(s.touched());
  EXPECT_EQ(s.spy.count(), 0);
}

TEST(WizardSetupEdits, RangeAndAllRoleEditsDropExactlyThePortsThatChanged) {
  struct Case {
    const char* name;
    std::function<void(AvBulkProvisionController&)> edit;
    QList<PortPlanRole> firstFour;
    QList<int> kept;
  };
  const Case cases[] = {
      {"range 2-4 encoder", [](auto& c) { c.setPortRangeRole(2, 4, E); }, {E, E, E, E}, {1, 3}},
      {"reversed range", [](auto& c) { c.setPortRangeRole(4, 2, D); }, {E, D, E, S}, {1, 2, 3}},
      {"range beyond the plan", [](auto& c) { c.setPortRangeRole(60, 90, D); }, {E, D, E, S}, {1, 2, 3}},
      {"all decoders", [](auto& c) { c.setAllPortRoles(D); }, {D, D, D, D}, {2}},
      {"clear all", [](auto& c) { c.clearAllNonCriticalPorts(); }, {S, S, S, S}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EditRig s;
    s.c.job.portPlan[1].installerLabel = QStringLiteral("Lobby");
    s.c.job.portPlan[46].role = E;  // critical: never changed by bulk edits
    k.edit(s.c);
    QList<PortPlanRole> firstFour;
    for (int i = 0; i < 4; ++i) firstFour << s.c.job.portPlan[i].role;
    EXPECT_EQ(firstFour, k.firstFour);
    EXPECT_EQ(s.c.job.portPlan[46].role, E);
    EXPECT_EQ(s.c.job.portPlan[1].installerLabel, QStringLiteral("Lobby"));
    EXPECT_EQ(s.registryPorts(), k.kept);
    EXPECT_EQ(s.ledgerPorts(), k.kept);
    EXPECT_EQ(s.spy.count(), 1);
  }
}

TEST(WizardSetupEdits, InstallerLabelsAreTrimmedAndBlankRemovesThem) {
  EditRig s;
  s.c.setPortInstallerLabel(47, QStringLiteral("  Uplink  "));  // critical ports take labels too
  EXPECT_EQ(s.c.job.portPlan[46].installerLabel, QStringLiteral("Uplink"));
  s.c.setPortInstallerLabel(47, QStringLiteral("   "));
  EXPECT_EQ(s.c.job.portPlan[46].installerLabel, std::nullopt);
  const ProvisionJob before = s.c.job;
  s.c.setPortInstallerLabel(49, QStringLiteral("Nowhere"));  // the switch has no port 49
  EXPECT_EQ(s.c.job, before);
  EXPECT_TRUE(s.progressKept());
}

// ---- ports to provision ----

TEST(WizardSetupEdits, ProvisionPortSelectionIsKeptAsCriticalPorts) {
  struct Case {
    const char* name;
    std::function<void(AvBulkProvisionController&)> edit;
    QList<int> critical;
    bool reset;
    bool edits = true;  // touches the job and notifies once
  };
  QList<int> allPorts;
  for (int p = 1; p <= 48; ++p) allPorts << p;
  const Case cases[] = {
      {"toggle port 0", [](auto& c) { c.toggleProvisionPort(0); }, {47, 48}, false, false},
      {"toggle port 49", [](auto& c) { c.toggleProvisionPort(49); }, {47, 48}, false, false},
      {"toggle a working port", [](auto& c) { c.toggleProvisionPort(5); }, {5, 47, 48}, true},
      {"toggle a critical port", [](auto& c) { c.toggleProvisionPort(48); }, {47}, true},
      {"same critical ports unsorted", [](auto& c) { c.setCriticalPorts({48, 47}); }, {47, 48}, false},
      {"deselect all", [](auto& c) { c.deselectAllProvisionPorts(); }, allPorts, true},
      {"select all", [](auto& c) { c.selectAllProvisionPorts(); }, {}, true},
      {"ports outside the switch are dropped",
       [](auto& c) {
         QList<int> ports{0, -3, 60};
         for (int p = 1; p <= 46; ++p) ports << p;
         c.setProvisionPorts(ports);
       },
       {47, 48},
       false},
      {"reset to default", [](auto& c) { c.resetProvisionPortsToDefault(); }, {47, 48}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EditRig s;
    s.ageJob();
    k.edit(s.c);
    EXPECT_EQ(s.c.job.criticalPorts, k.critical);
    EXPECT_EQ(s.progressCleared(), k.reset);
    EXPECT_EQ(s.progressKept(), !k.reset);
    // An unchanged selection still counts as an edit; a refused toggle does not.
    EXPECT_EQ(s.spy.count(), k.edits ? 1 : 0);
    EXPECT_EQ(s.touched(), k.edits);
  }
  EditRig fromNone;
  fromNone.c.job.criticalPorts = {};
  fromNone.c.resetProvisionPortsToDefault();
  EXPECT_EQ(fromNone.c.job.criticalPorts, (QList<int>{47, 48}));
  EXPECT_TRUE(fromNone.progressCleared());
}

// ---- mode queries ----

TEST(WizardSetupEdits, ModeQueriesFollowLineModeAndTemplate) {
  struct Case {
    EndpointProductLine line;
    PortIsolationMode mode;
    bool usePlan;
    bool adHoc, pair, vi794;
  };
  const auto M = PortIsolationMode::manualPhysical;
  const auto A = PortIsolationMode::switchAutomated;
  const Case cases[] = {
      {EndpointProductLine::kx861, M, false, true, true, false},
      {EndpointProductLine::kx755, M, false, true, true, false},
      {EndpointProductLine::kx552tr, M, false, true, false, true},
      {EndpointProductLine::kx861, M, true, false, false, false},
      {EndpointProductLine::kx552tr, M, true, false, false, false},
      {EndpointProductLine::kx755, A, false, false, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(enumName(k.line).toStdString() + " " + enumName(k.mode).toStdString() + (k.usePlan ? " plan" : ""));
    AvBulkProvisionController c;
    c.job = test::manualJob(k.line, k.usePlan);
    c.job.portIsolationMode = k.mode;
    EXPECT_EQ(c.usesManualCabling(), k.mode == M);
    EXPECT_EQ(c.usesAdHocManualProvisioning(), k.adHoc);
    EXPECT_EQ(c.usesAdHocPairProvisioning(), k.pair);
    EXPECT_EQ(c.usesVi794MacBench(), k.vi794);
    EXPECT_EQ(c.usesBenchAuto(), k.pair || k.vi794);
  }
  AvBulkProvisionController c;
  const std::pair<std::optional<SwitchModel>, bool> control[] = {
      {SwitchModel::kx266, true}, {SwitchModel::kx627, true}, {SwitchModel::kx519, false}, {std::nullopt, false}};
  for (const auto& [model, ready] : control) {
    c.job.switchModel = model;
    EXPECT_EQ(c.switchPortControlAvailable(), ready);
  }
}

TEST(WizardSetupEdits, AProvisionWriteIsInFlightOnlyBetweenGatesOrOnTheBench) {
  struct Case {
    const char* name;
    std::function<void(AvBulkProvisionController&)> set;
    bool bench;
    bool write;
  };
  const Case cases[] = {
      {"idle", [](auto&) {}, false, false},
      {"run between gates", [](auto& c) { c.running = true; }, false, true},
      {"run at factory detect", [](auto& c) { c.running = c.awaitingFactoryDetect = true; }, false, false},
      {"run at port continue", [](auto& c) { c.running = c.awaitingPortContinue = true; }, false, false},
      {"run at manual connect", [](auto& c) { c.running = c.awaitingManualConnect = true; }, false, false},
      {"gate open without a run", [](auto& c) { c.awaitingFactoryDetect = true; }, false, false},
      {"bench provisioning", [](auto& c) { c.benchAutoPhase = BenchAutoPhase::provisioning; }, true, true},
      {"bench lane in flight", [](auto& c) { c._benchLanesInFlight.insert(DeviceRole::encoder); }, true, true},
      {"bench polling", [](auto& c) { c.benchAutoPhase = BenchAutoPhase::polling; }, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AvBulkProvisionController c;
    k.set(c);
    EXPECT_EQ(c.isBenchProvisioning(), k.bench);
    EXPECT_EQ(c.isProvisionWriteInFlight(), k.write);
  }
}

}  // namespace
}  // namespace setup_edits_test
}  // namespace brelo::avbp
