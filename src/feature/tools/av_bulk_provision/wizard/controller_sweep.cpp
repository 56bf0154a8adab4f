#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

#include <exception>
#include <map>

#include <QMetaObject>
#include <QPointer>

#include "common/async/start_detached.h"
#include "common/error_text.h"
#include "common/network_info.h"
#include "feature/tools/av_bulk_provision/bench/va861_sweep_classifier.h"
#include "feature/tools/network_scanner/import/scanner_session_store.h"

namespace brelo::avbp {

namespace sweep_detail {

const QString kSweepBenchAutoBusy = QStringLiteral("Stop or dismiss auto bench before scanning the subnet.");
const QString kSweepWriteInFlight = QStringLiteral("Wait until the current provision step finishes before scanning.");
const QString kDiscoveryNoHosts = QStringLiteral("No hosts responded on ");
const QString kDiscoverySubnetFallback = QStringLiteral("subnet");
const QString kDiscoveryStopped = QStringLiteral("Scan stopped");
// The simulated sweep's answer time for a unit that is there.
constexpr int kSimulatedLatencyMs = 1;
constexpr std::chrono::milliseconds kPreviewSweepDelay{250};

// A continuation of the sweep started under `generation` may still act.
bool sweepCurrent(const QPointer<AvBulkProvisionController>& self, qint64 generation) {
  return self && !self->_disposed && self->_poolSweepGeneration == generation;
}

bool alive(const QPointer<AvBulkProvisionController>& self) { return self && !self->_disposed; }

}  // namespace sweep_detail

QCoro::Task<void> AvBulkProvisionController::startPoolSubnetSweep() {
  if (poolSweepRunning) co_return;
  if (benchAutoRunning || benchAutoPhase == BenchAutoPhase::error) {
    poolSweepError = sweep_detail::kSweepBenchAutoBusy;
    _notifyNow();
    co_return;
  }
  if (isProvisionWriteInFlight()) {
    poolSweepError = sweep_detail::kSweepWriteInFlight;
    _notifyNow();
    co_return;
  }

  const qint64 generation = ++_poolSweepGeneration;
  const QPointer<AvBulkProvisionController> self(this);
  poolSweepError.reset();
  poolSweepRunning = true;
  poolSweepIdentifying = false;
  poolSweepDone = 0;
  // The channel-first sweep of the mvTp line counts its own progress.
  poolSweepTotal = job.endpointProductLine == EndpointProductLine::kx552tr
                       ? 1
                       : IpPoolSubnetSweep::buildTargetIps(job).size();
  _notifyNow();

  if (job.dryRun) {
    co_await delay(sweep_detail::kPreviewSweepDelay);
    if (!sweep_detail::sweepCurrent(self, generation) || !poolSweepRunning) co_return;
    poolSweepResult = _simulatePoolSweepResult();
    ++poolSweepRevision;
    poolSweepRunning = false;
    poolSweepDone = poolSweepTotal;
    _notifyNow();
    co_return;
  }

  try {
    co_await triggerLocalNetworkPermission();
  } catch (...) {
    // The permission request only makes the network information exist;
    // a sweep without it still reads as nothing found.
  }
  if (!sweep_detail::sweepCurrent(self, generation) || !poolSweepRunning) co_return;

  auto sweep = std::make_shared<IpPoolSubnetSweep>(options().sweep);
  _poolSweep = sweep;
  const std::function<void()> onIdentifying = [self, generation] {
    if (!sweep_detail::sweepCurrent(self, generation) || !self->poolSweepRunning) return;
    self->poolSweepIdentifying = true;
    self->_notifyThrottled();
  };
  const std::function<void(int, int)> onProgress = [self, generation](int done, int total) {
    if (!sweep_detail::sweepCurrent(self, generation) || !self->poolSweepRunning) return;
    self->poolSweepDone = done;
    self->poolSweepTotal = total;
    self->poolSweepIdentifying = done >= total && total > 0;
    self->_notifyThrottled();
  };

  std::exception_ptr failure;
  try {
    ProvisionJob snapshot = job;
    IpPoolSweepResult result = co_await sweep->run(std::move(snapshot), onIdentifying, onProgress);
    // A cancel that kept the generation still takes the partial result.
    if (sweep_detail::sweepCurrent(self, generation)) {
      poolSweepResult = std::move(result);
      ++poolSweepRevision;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure && sweep_detail::sweepCurrent(self, generation)) poolSweepError = exceptionMessage(failure);
  if (_poolSweep == sweep) _poolSweep.reset();
  if (!sweep_detail::sweepCurrent(self, generation)) co_return;
  poolSweepRunning = false;
  poolSweepIdentifying = false;
  _notifyNow();
}

void AvBulkProvisionController::cancelPoolSubnetSweep(bool discardPendingResult) {
  if (!poolSweepRunning && !_poolSweep) return;
  if (discardPendingResult) ++_poolSweepGeneration;
  if (_poolSweep) _poolSweep->cancel();
  poolSweepRunning = false;
  poolSweepIdentifying = false;
  _notifyNow();
}

void AvBulkProvisionController::maybeAutoStartPoolSubnetSweep() {
  if (_poolSweepAutoStarted || resumePending) return;
  if (!_shouldAutoStartPoolSubnetSweepOnStep(currentStep)) return;
  if (poolSweepRunning || running || benchAutoRunning || benchAutoPhase == BenchAutoPhase::error) return;
  if (poolSweepResult) {
    // The earlier result stays on the map; the installer rescans by hand.
    _poolSweepAutoStarted = true;
    return;
  }
  if (IpPoolSubnetSweep::buildTargetIps(job).isEmpty()) return;
  _poolSweepAutoStarted = true;
  startDetached(startPoolSubnetSweep(), QStringLiteral("automatic pool sweep"));
}

void AvBulkProvisionController::_schedulePoolSubnetSweepIfNeeded() {
  if (!_shouldAutoStartPoolSubnetSweepOnStep(currentStep)) return;
  // After the step change has finished its own updates.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!_disposed) maybeAutoStartPoolSubnetSweep();
      },
      Qt::QueuedConnection);
}

bool AvBulkProvisionController::_shouldAutoStartPoolSubnetSweepOnStep(int step) const {
  if (step == 3) return usesAdHocPairProvisioning() || usesVi794MacBench() || usesManualCabling();
  if (step == 4) return usesBenchAuto();
  return false;
}

IpPoolSweepResult AvBulkProvisionController::_simulatePoolSweepResult() const {
  const QStringList targets = IpPoolSubnetSweep::buildTargetIps(job);
  std::map<QString, const DeviceRegistryEntry*> byAddress;
  for (const DeviceRegistryEntry& row : job.registry) {
    if (row.assignedIp && !row.assignedIp->isEmpty()) byAddress.emplace(*row.assignedIp, &row);
  }
  QList<IpPoolSweepEntry> entries;
  entries.reserve(targets.size());
  for (const QString& ip : targets) {
    IpPoolSweepEntry e;
    e.ip = ip;
    e.zone = IpPoolSubnetSweep::zoneFor(ip, job);
    const auto row = byAddress.find(ip);
    const bool held = row != byAddress.end();
    e.alive = e.zone == IpPoolSweepZone::factoryEncoder || e.zone == IpPoolSweepZone::factoryDecoder || held;
    if (e.alive) e.latencyMs = sweep_detail::kSimulatedLatencyMs;
    if (held) {
      e.registryRole = row->second->role;
      e.registryStatus = row->second->status;
    }
    e.disposition = SweepHostDisposition::dead;
    entries.append(std::move(e));
  }
  IpPoolSweepResult result;
  result.sweptAt = now();
  result.entries = Va861SweepClassifier::apply(entries, job);
  result.probeCount = int(targets.size());
  result.simulated = true;
  return result;
}

QCoro::Task<void> AvBulkProvisionController::runQuickNetworkDiscovery() {
  if (discoveryRunning || running) co_return;
  const QPointer<AvBulkProvisionController> self(this);
  discoveryError.reset();
  discoveryStatus.reset();
  discoveryRunning = true;
  discoveryDone = 0;
  discoveryTotal = 0;
  _notifyNow();

  ProvisioningDiscoverResult result;
  try {
    co_await triggerLocalNetworkPermission();
    if (!sweep_detail::alive(self)) co_return;
    // Held here too: a new job may drop the controller's reference mid-scan.
    const std::shared_ptr<ProvisioningNetworkDiscover> discover = _networkDiscover;
    const std::function<void(int, int)> onProgress = [self](int done, int total) {
      if (!sweep_detail::alive(self)) return;
      self->discoveryDone = done;
      self->discoveryTotal = total;
      self->_notifyThrottled();
    };
    result = co_await discover->run(onProgress);
  } catch (...) {
    result = ProvisioningDiscoverResult{};
    result.error = exceptionMessage(std::current_exception());
  }
  if (!sweep_detail::alive(self)) co_return;
  discoveryRunning = false;

  if (!result.error) {
    co_await _refreshScannerSuggestions();
    if (!sweep_detail::alive(self)) co_return;
    const QString subnet = result.subnetLabel.value_or(sweep_detail::kDiscoverySubnetFallback);
    discoveryStatus = result.candidates.isEmpty()
                          ? sweep_detail::kDiscoveryNoHosts + subnet
                          : QStringLiteral("Found %1 on %2").arg(result.candidates.size()).arg(subnet);
  } else {
    discoveryError = result.error;
    discoveryStatus.reset();
  }
  _notifyNow();
}

void AvBulkProvisionController::cancelNetworkDiscovery() {
  if (!discoveryRunning) return;
  if (_networkDiscover) _networkDiscover->cancel();
  discoveryRunning = false;
  discoveryStatus = sweep_detail::kDiscoveryStopped;
  _notifyNow();
}

QCoro::Task<void> AvBulkProvisionController::openNetworkScanner() {
  const QPointer<AvBulkProvisionController> self(this);
  if (options().openScanner) {
    try {
      const std::function<QCoro::Task<void>()> open = options().openScanner;
      co_await open();
    } catch (...) {
      if (!sweep_detail::alive(self)) co_return;
      discoveryError = exceptionMessage(std::current_exception());
      _notifyNow();
      co_return;
    }
    if (!sweep_detail::alive(self)) co_return;
  }
  co_await loadScannerSuggestions();
  if (!sweep_detail::alive(self)) co_return;
  if (!scannerSuggestions.isEmpty()) {
    discoveryStatus = QStringLiteral("Loaded %1 from network scanner").arg(scannerSuggestions.size());
  }
  _notifyNow();
}

QCoro::Task<void> AvBulkProvisionController::loadScannerSuggestions() {
  const QPointer<AvBulkProvisionController> self(this);
  co_await _refreshScannerSuggestions();
  if (!sweep_detail::alive(self)) co_return;
  _notifyNow();
}

QCoro::Task<void> AvBulkProvisionController::_refreshScannerSuggestions() {
  const QPointer<AvBulkProvisionController> self(this);
  const std::optional<network_scanner::ScannerSessionSnapshot> session =
      co_await network_scanner::ScannerSessionStore::load();
  if (!sweep_detail::alive(self)) co_return;
  if (session) {
    scannerSuggestions = session->switchCandidateIps;
    _scannerSessionAt = session->savedAt;
  } else {
    scannerSuggestions.clear();
    _scannerSessionAt.reset();
  }
}

std::optional<QString> AvBulkProvisionController::scannerSessionLabel() const {
  if (!_scannerSessionAt) return std::nullopt;
  const QTime at = _scannerSessionAt->toLocalTime().time();
  return QStringLiteral("Last scan %1:%2 · %3 reachable")
      .arg(at.hour(), 2, 10, QLatin1Char('0'))
      .arg(at.minute(), 2, 10, QLatin1Char('0'))
      .arg(scannerSuggestions.size());
}

}  // namespace brelo::avbp
