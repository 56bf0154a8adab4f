#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

#include <algorithm>
#include <functional>
#include <set>

#include "common/async/start_detached.h"
#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/av_bulk_provision/job/job_registry.h"

namespace brelo::avbp {

namespace setup_edits_detail {

// While any of these runs, the pools and the run modes stay as they are.
bool setupLocked(const AvBulkProvisionController& c) {
  return c.running || c.isBenchProvisioning() || c.benchAutoRunning || c.poolSweepRunning;
}

PortPlanEntry* planEntry(ProvisionJob& job, int port) {
  for (PortPlanEntry& e : job.portPlan)
    if (e.port == port) return &e;
  return nullptr;
}

bool isCritical(const ProvisionJob& job, int port) { return job.criticalPorts.contains(port); }

// Gives every non-critical entry that `inScope` selects the role, and drops
// the progress of exactly the ports that changed.
void assignRoles(ProvisionJob& job, PortPlanRole role, const std::function<bool(int)>& inScope) {
  QList<int> changed;
  for (PortPlanEntry& e : job.portPlan) {
    if (!inScope(e.port) || isCritical(job, e.port) || e.role == role) continue;
    e = PortPlanEntry{e.port, role, e.installerLabel};
    changed.append(e.port);
  }
  if (!changed.isEmpty()) job.invalidatePortProgressForPlanChange(changed);
}

void applySwitchControlDefaults(ProvisionJob& job) {
  if (job.criticalPorts.isEmpty()) job.criticalPorts = defaultCriticalPortsForPortCount(job.portCount);
  job.usePortPlanTemplate = true;
  if (job.portPlan.isEmpty()) job.portPlan = port_plan::defaultPortPlan(job.portCount);
}

void applyManualCablingDefaults(ProvisionJob& job) {
  job.criticalPorts.clear();
  job.usePortPlanTemplate = false;
  job.portPlan.clear();
}

}  // namespace setup_edits_detail

void AvBulkProvisionController::_batchEdit(const std::function<void()>& edit) {
  _batchEditing = true;
  try {
    edit();
  } catch (...) {
    _batchEditing = false;
    throw;
  }
  job.touch();
  _batchEditing = false;
  _notifyNow();
}

// ---- switch, product line and modes ----

void AvBulkProvisionController::setSwitchIp(const QString& ip) {
  job.switchIp = ip.trimmed();
  job.touch();
  _notifyThrottled();
}

void AvBulkProvisionController::setSwitchModel(std::optional<SwitchModel> model) {
  _batchEdit([&] {
    job.switchModel = model;
    if (!model) {
      job.switchIp.clear();
      job.invalidatePortProgressForPlanChange();
      return;
    }
    job.portCount = SwitchModelExt::portCount(*model);
    job.portPlan = port_plan::defaultPortPlan(job.portCount);
    job.invalidatePortProgressForPlanChange();
    if (job.portIsolationMode == PortIsolationMode::switchAutomated)
      job.criticalPorts = defaultCriticalPortsForPortCount(job.portCount);
    suggestManualIsolationIfNeeded();
  });
}

void AvBulkProvisionController::setEndpointProductLine(EndpointProductLine line) {
  if (!EndpointProductLineExt::supportsProvisioning(line)) return;
  _batchEdit([&] {
    job.endpointProductLine = line;
    job.ipPools = IpPoolConfig::defaultFor(line);
    job.portIsolationMode = EndpointProductLineExt::defaultPortIsolationMode(line);
    if (job.portIsolationMode == PortIsolationMode::switchAutomated)
      setup_edits_detail::applySwitchControlDefaults(job);
    else
      setup_edits_detail::applyManualCablingDefaults(job);
    job.invalidatePortProgressForPlanChange();
  });
}

void AvBulkProvisionController::setPortIsolationMode(PortIsolationMode mode) {
  _batchEdit([&] {
    const PortIsolationMode previous = job.portIsolationMode;
    job.portIsolationMode = mode;
    if (mode == PortIsolationMode::switchAutomated) {
      setup_edits_detail::applySwitchControlDefaults(job);
      // The same plan on the same switch: what was done stays done.
      if (previous == PortIsolationMode::switchAutomated) return;
    } else {
      setup_edits_detail::applyManualCablingDefaults(job);
    }
    job.invalidatePortProgressForPlanChange();
  });
}

void AvBulkProvisionController::suggestManualIsolationIfNeeded() {
  if (job.switchModel && !switchPortControlAvailable() && job.portIsolationMode == PortIsolationMode::switchAutomated)
    setPortIsolationMode(PortIsolationMode::manualPhysical);
}

void AvBulkProvisionController::setIpPools(const IpPoolConfig& pools) {
  if (setup_edits_detail::setupLocked(*this)) return;
  _batchEdit([&] { job.ipPools = pools; });
}

void AvBulkProvisionController::resetIpPoolsToDefaults() {
  if (setup_edits_detail::setupLocked(*this)) return;
  _batchEdit([&] { job.ipPools = IpPoolConfig::defaultFor(job.endpointProductLine); });
}

void AvBulkProvisionController::setFastMode(bool on) {
  if (setup_edits_detail::setupLocked(*this)) return;
  _batchEdit([&] { job.fastMode = on; });
}

void AvBulkProvisionController::setDryRun(bool on) {
  if (setup_edits_detail::setupLocked(*this)) return;
  const bool leavingPreview = job.dryRun && !on;
  _batchEdit([&] {
    job.dryRun = on;
    if (leavingPreview) _discardDryRunProgress();
  });
  // A live job must not come back as a preview after a restart.
  if (leavingPreview) startDetached(JobRegistry::saveJob(job), QStringLiteral("AvBulkProvision save after leaving preview"));
}

// ---- port plan ----

void AvBulkProvisionController::setPortInstallerLabel(int port, const QString& label) {
  PortPlanEntry* entry = setup_edits_detail::planEntry(job, port);
  if (!entry) return;
  const QString text = label.trimmed();
  *entry = text.isEmpty() ? entry->copyWith(std::nullopt, std::nullopt, /*clearInstallerLabel=*/true)
                          : entry->copyWith(std::nullopt, text);
  job.touch();
  _notifyThrottled();
}

void AvBulkProvisionController::cyclePortRole(int port) {
  if (setup_edits_detail::isCritical(job, port)) return;
  const PortPlanEntry* entry = setup_edits_detail::planEntry(job, port);
  if (!entry) return;
  switch (entry->role) {
    case PortPlanRole::encoder:
      setPortPlanRole(port, PortPlanRole::decoder);
      return;
    case PortPlanRole::decoder:
      setPortPlanRole(port, PortPlanRole::skip);
      return;
    case PortPlanRole::skip:
      setPortPlanRole(port, PortPlanRole::encoder);
      return;
  }
}

void AvBulkProvisionController::setPortPlanRole(int port, PortPlanRole role) {
  if (setup_edits_detail::isCritical(job, port)) return;
  PortPlanEntry* entry = setup_edits_detail::planEntry(job, port);
  if (!entry || entry->role == role) return;
  *entry = entry->copyWith(role);
  job.invalidatePortProgressForPlanChange(QList<int>{port});
  job.touch();
  _notifyThrottled();
}

void AvBulkProvisionController::setPortRangeRole(int from, int to, PortPlanRole role) {
  _batchEdit([&] {
    setup_edits_detail::assignRoles(job, role, [from, to](int port) { return from <= port && port <= to; });
  });
}

void AvBulkProvisionController::setAllPortRoles(PortPlanRole role) {
  _batchEdit([&] { setup_edits_detail::assignRoles(job, role, [](int) { return true; }); });
}

void AvBulkProvisionController::clearAllNonCriticalPorts() { setAllPortRoles(PortPlanRole::skip); }

// ---- ports to provision (kept as their complement, the critical ports) ----

void AvBulkProvisionController::toggleProvisionPort(int port) {
  if (port < 1 || port > job.portCount) return;
  const QList<int> working = port_plan::isolationPortsForJob(job.criticalPorts, job.portCount);
  std::set<int> ports(working.begin(), working.end());
  if (!ports.erase(port)) ports.insert(port);
  setProvisionPorts(QList<int>(ports.begin(), ports.end()));
}

void AvBulkProvisionController::setProvisionPorts(const QList<int>& ports) {
  QList<int> critical;
  for (int p = 1; p <= job.portCount; ++p)
    if (!ports.contains(p)) critical.append(p);
  setCriticalPorts(critical);
}

void AvBulkProvisionController::selectAllProvisionPorts() {
  QList<int> all;
  for (int p = 1; p <= job.portCount; ++p) all.append(p);
  setProvisionPorts(all);
}

void AvBulkProvisionController::deselectAllProvisionPorts() { setProvisionPorts({}); }

void AvBulkProvisionController::resetProvisionPortsToDefault() {
  setCriticalPorts(defaultCriticalPortsForPortCount(job.portCount));
}

void AvBulkProvisionController::setCriticalPorts(const QList<int>& ports) {
  QList<int> sorted = ports;
  std::sort(sorted.begin(), sorted.end());
  _batchEdit([&] {
    if (sorted == job.criticalPorts) return;
    job.criticalPorts = sorted;
    job.invalidatePortProgressForPlanChange();
  });
}

// ---- mode queries ----

bool AvBulkProvisionController::usesManualCabling() const {
  return job.portIsolationMode == PortIsolationMode::manualPhysical;
}

bool AvBulkProvisionController::usesAdHocManualProvisioning() const {
  return PortIsolation::usesAdHocManualProvisioning(job);
}

bool AvBulkProvisionController::usesAdHocPairProvisioning() const {
  return usesAdHocManualProvisioning() && EndpointProductLineExt::usesDistinctFactoryIpsPerRole(job.endpointProductLine);
}

bool AvBulkProvisionController::usesVi794MacBench() const {
  return usesAdHocManualProvisioning() && job.endpointProductLine == EndpointProductLine::kx552tr;
}

bool AvBulkProvisionController::usesBenchAuto() const { return usesAdHocPairProvisioning() || usesVi794MacBench(); }

bool AvBulkProvisionController::switchPortControlAvailable() const {
  return AvBulkProvisionFeatures::isSwitchPortControlReady(job.switchModel);
}

bool AvBulkProvisionController::isBenchProvisioning() const {
  return benchAutoPhase == BenchAutoPhase::provisioning || !_benchLanesInFlight.empty();
}

bool AvBulkProvisionController::isProvisionWriteInFlight() const {
  if (isBenchProvisioning()) return true;
  const bool atGate = awaitingFactoryDetect || awaitingPortContinue || awaitingManualConnect;
  return running && !atGate && !showPortReviewCard();
}

}  // namespace brelo::avbp
