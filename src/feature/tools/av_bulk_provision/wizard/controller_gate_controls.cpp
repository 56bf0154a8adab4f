// The installer's hand on a run and on the switch: Next, Previous and Resume
// auto at the gates, and the isolation controls (isolate one port or all of
// them, open one port, read the states back). The controls talk to the switch
// through the wizard's own isolation session; each holds `isolationBusy`
// while it works and shows every failure in `isolationMessage`.
#include <exception>
#include <functional>

#include <QPointer>

#include "common/error_text.h"
#include "feature/tools/av_bulk_provision/orchestrator/port_provision_script.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "feature/tools/av_bulk_provision/wizard/hand_switch_lock.h"
#include "feature/tools/av_bulk_provision/provision_text.h"

namespace brelo::avbp {

namespace gate_controls_detail {

using Controller = AvBulkProvisionController;

// A port whose PVID is one of these is parked on its own isolation VLAN.
constexpr int kFirstIsolationVlan = 3801;
constexpr int kLastIsolationVlan = 3852;

const char* const kFetching = "Fetching port %1…";
const char* const kFetchSettle = "Port %1 open on management";
const char* const kFetched = "Port %1 open";
const char* const kFetchLog = "Fetch port %1";
const char* const kFetchFailed = "Fetch port %1 failed: ";
const char* const kUplinkReachable = "Port %1 is uplink — already reachable";
const char* const kIsolating = "Isolating port %1…";
const char* const kIsolatedPort = "Port %1 isolated";
const char* const kIsolateLog = "Isolate port %1";
const char* const kIsolateFailed = "Isolate port %1 failed: ";
const char* const kUplinkNotIsolated = "Port %1 is uplink — not isolated";
const char* const kIsolatingAll = "Isolating working ports…";
const char* const kIsolatedPortsPrefix = "Isolated ports ";
const char* const kAllIsolated = "All working ports isolated";
const char* const kIsolateAllLog = "Isolate all: ";
const char* const kIsolateAllFailed = "Isolate all failed: ";
const char* const kRefreshing = "Refreshing port isolation status…";
const char* const kRefreshed = "Port isolation status refreshed";
const char* const kRefreshFailed = "Status refresh failed: ";
const char* const kRefreshFailedLog = "Port isolation status refresh failed: ";
const char* const kResumeBlocked = "Resume auto blocked — fetch port %1 failed. Fetch manually, then try again.";
const char* const kResumeSkipping = "Auto queue resumed from port %1 — skipping finished ports ahead…";
const char* const kResumeWatching = "Auto queue resumed from port %1 — watching for %2…";
const char* const kUnknownPort = "?";
const char* const kEitherFactoryIp = "either factory IP";


bool alive(const QPointer<Controller>& self) { return self && !self->_disposed; }

QList<int> workingPorts(const Controller& c) {
  return port_plan::isolationPortsForJob(c.job.criticalPorts, c.job.portCount);
}

// Opening or isolating the focus port: its texts, the switch call and the state the port ends in.
struct OnePortStep {
  const char* busy;
  const char* settle;
  const char* done;
  const char* log;
  const char* failed;
  PortIsolationUiStatus endsAs;
  std::function<QCoro::Task<void>(SwitchApi&, int)> call;
};

// Holds `isolationBusy` around one port's switch call and shows how it went; false when it
// failed or the wizard went away meanwhile.
QCoro::Task<bool> runOnePortStep(Controller& c, int port, OnePortStep step) {
  const QPointer<Controller> self(&c);
  c.isolationBusy = true;
  c._markPortsStatus({port}, PortIsolationUiStatus::busy);
  c.isolationMessage = provisionText(step.busy, port);
  c._notifyNow();

  std::exception_ptr failure;
  try {
    SwitchApi* api = co_await c._requireIsolationApi();
    if (!alive(self)) co_return false;
    co_await step.call(*api, port);
    if (!alive(self)) co_return false;
    co_await c._isolationSettle(provisionText(step.settle, port));
    if (!alive(self)) co_return false;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive(self)) co_return false;
  if (failure) {
    const QString line = provisionText(step.failed, port) + exceptionMessage(failure);
    c._markPortsStatus({port}, PortIsolationUiStatus::error);
    c.isolationMessage = line;
    c.job.appendLog(line);
  } else {
    c._markPortsStatus({port}, step.endsAs);
    if (step.endsAs == PortIsolationUiStatus::isolated) c._workingPortsIsolated = true;
    c.isolationMessage = provisionText(step.done, port);
    c.job.appendLog(provisionText(step.log, port));
  }
  c.isolationBusy = false;
  c._notifyNow();
  co_return !failure;
}

QString gateJoinPorts(const QList<int>& ports) {
  QStringList parts;
  parts.reserve(ports.size());
  for (int p : ports) parts << QString::number(p);
  return parts.join(QStringLiteral(", "));
}

bool atEitherGate(const Controller& c) { return c.awaitingFactoryDetect || c.awaitingPortContinue; }

// What both hand controls need: a live switch job whose hand isolation and
// review watch are idle.
bool handControlsIdle(const Controller& c) {
  return c.job.portIsolationMode == PortIsolationMode::switchAutomated && c.job.switchSetupComplete() &&
         !c.job.dryRun && !c.isolationBusy && !c.reviewWatchBusy && !c.reviewWatchPort;
}

bool detectGatePending(const Controller& c) {
  return c._factoryDetectCompleter && c._factoryDetectCompleter->isPending();
}

bool continueGatePending(const Controller& c) {
  return c._portContinueCompleter && c._portContinueCompleter->isPending();
}

bool registryHasFailedRow(const Controller& c, int port) {
  for (const DeviceRegistryEntry& e : c.job.registry)
    if (e.port == port && e.status == ProvisioningStatus::failed) return true;
  return false;
}

// Shows why a hand operation may not touch the switch now.
void showRefusal(Controller& c, const QString& refusal) {
  c.isolationMessage = refusal;
  c._notifyNow();
}

}  // namespace gate_controls_detail

PortIsolationUiStatus AvBulkProvisionController::isolationStatusFor(int port) const {
  const auto it = portIsolationStatus.find(port);
  return it == portIsolationStatus.end() ? PortIsolationUiStatus::unknown : it->second;
}

PortIsolationUiStatus AvBulkProvisionController::focusIsolationStatus() const {
  return isolationFocusPort ? isolationStatusFor(*isolationFocusPort) : PortIsolationUiStatus::unknown;
}

bool AvBulkProvisionController::canUseIsolationControls() const {
  using namespace gate_controls_detail;
  // The engine owns the switch while a run is between gates.
  return handControlsIdle(*this) && !(running && !atEitherGate(*this));
}

bool AvBulkProvisionController::canAttemptFetchPort() const {
  using namespace gate_controls_detail;
  if (!handControlsIdle(*this)) return false;
  if (running && !atEitherGate(*this)) return _portReviewMode;
  return true;
}

bool AvBulkProvisionController::canFetchFocusPort() const {
  return canAttemptFetchPort() && isolationFocusPort.has_value();
}

std::optional<int> AvBulkProvisionController::previewAutoSecondsRemaining() const {
  if (!previewAutoDeadline) return std::nullopt;
  const qint64 ms = now().msecsTo(*previewAutoDeadline);
  if (ms <= 0) return 0;
  return int((ms + 999) / 1000);
}

void AvBulkProvisionController::nextSwitchPort() {
  using namespace gate_controls_detail;
  _cancelPreviewAutoTimer();
  if (awaitingPortContinue && continueGatePending(*this)) {
    manualTargeting = true;
    _portContinueCompleter->answer(PortContinueAction::next);
  } else if (awaitingFactoryDetect && detectGatePending(*this)) {
    manualTargeting = true;
    _factoryDetectCompleter->answer(FactoryDetectSkipped{});
  }
}

void AvBulkProvisionController::previousSwitchPort() {
  using namespace gate_controls_detail;
  _cancelPreviewAutoTimer();
  if (gateIndex <= 1) return;
  if (awaitingPortContinue && continueGatePending(*this)) {
    manualTargeting = true;
    _portContinueCompleter->answer(PortContinueAction::previous);
  } else if (awaitingFactoryDetect && detectGatePending(*this)) {
    manualTargeting = true;
    _factoryDetectCompleter->answer(FactoryDetectGoPrevious{});
  }
}

QCoro::Task<void> AvBulkProvisionController::resumeFactoryDetectAuto() {
  using namespace gate_controls_detail;
  if (awaitingPortContinue) {
    if (continueGatePending(*this)) {
      manualTargeting = false;
      _portContinueCompleter->answer(PortContinueAction::resumeAuto);
    }
    co_return;
  }
  if (!awaitingFactoryDetect) co_return;

  const std::optional<int> port = gatePort;
  const bool live = !job.dryRun;
  if (port && live) {
    const QPointer<AvBulkProvisionController> self(this);
    // Opening the port takes switch round trips; the gate may close meanwhile.
    const qint64 gate = _factoryDetectGeneration;
    setIsolationFocusPort(*port);
    const bool open = co_await _ensureFocusPortOpen();
    if (!alive(self)) co_return;
    if (_factoryDetectGeneration != gate || !awaitingFactoryDetect || gatePort != port) co_return;
    if (!open) {
      gateStatusLine = provisionText(kResumeBlocked, *port);
      _notifyNow();
      co_return;
    }
  }

  manualTargeting = false;
  if (port && live && job.portLedgerDone(*port) && !registryHasFailedRow(*this, *port)) {
    if (detectGatePending(*this)) {
      gateStatusLine = provisionText(kResumeSkipping, *port);
      _notifyNow();
      _factoryDetectCompleter->answer(FactoryDetectSkipped{});
    } else {
      _notifyNow();
    }
    co_return;
  }
  if (!live) {
    const std::optional<PortProvisionStep> step = port ? PortProvisionScript(job).stepForPort(*port) : std::nullopt;
    _armPreviewFactoryDetectTimer(step.value_or(PortProvisionStep{}), int(gateIndex));
    _notifyNow();
    co_return;
  }
  const QString from = port ? QString::number(*port) : provisionText(kUnknownPort);
  const QString target =
      gateExpectedFactoryIp && !gateExpectedFactoryIp->isEmpty() ? *gateExpectedFactoryIp : provisionText(kEitherFactoryIp);
  gateStatusLine = provisionText(kResumeWatching).arg(from, target);
  _notifyNow();
}

QCoro::Task<bool> AvBulkProvisionController::fetchFocusPort() {
  using namespace gate_controls_detail;
  if (!isolationFocusPort || !canAttemptFetchPort()) co_return false;
  const int port = *isolationFocusPort;
  if (!workingPorts(*this).contains(port)) {
    isolationMessage = provisionText(kUplinkReachable, port);
    _notifyNow();
    co_return true;
  }
  const HandSwitchLock lock;
  if (lock.refusal()) {
    showRefusal(*this, *lock.refusal());
    co_return false;
  }

  const OnePortStep step{kFetching, kFetchSettle, kFetched, kFetchLog, kFetchFailed, PortIsolationUiStatus::open,
                         [](SwitchApi& api, int p) { return api.enablePort(p); }};
  co_return co_await runOnePortStep(*this, port, step);
}

QCoro::Task<bool> AvBulkProvisionController::_ensureFocusPortOpen() {
  if (!isolationFocusPort) co_return false;
  const QPointer<AvBulkProvisionController> self(this);
  if (focusIsolationStatus() == PortIsolationUiStatus::unknown) {
    co_await refreshPortIsolationStatus();
    if (!gate_controls_detail::alive(self)) co_return false;
  }
  if (focusIsolationStatus() == PortIsolationUiStatus::open) co_return true;
  const bool fetched = co_await fetchFocusPort();
  co_return fetched;
}

QCoro::Task<void> AvBulkProvisionController::refreshPortIsolationStatus() {
  using namespace gate_controls_detail;
  if (job.portIsolationMode != PortIsolationMode::switchAutomated || !job.switchSetupComplete() || job.dryRun ||
      isolationBusy)
    co_return;
  const HandSwitchLock lock;
  if (lock.refusal()) {
    showRefusal(*this, *lock.refusal());
    co_return;
  }

  const QPointer<AvBulkProvisionController> self(this);
  isolationBusy = true;
  isolationMessage = provisionText(kRefreshing);
  _notifyNow();

  std::exception_ptr failure;
  try {
    SwitchApi* api = co_await _requireIsolationApi();
    if (!alive(self)) co_return;
    const SwitchPortSnapshot snapshot = co_await api->getPortSnapshot();
    if (!alive(self)) co_return;
    const QList<int> working = workingPorts(*this);
    for (const SwitchPortState& state : snapshot.ports) {
      if (!working.contains(state.portNumber)) continue;
      const bool parked =
          (state.pvid >= kFirstIsolationVlan && state.pvid <= kLastIsolationVlan) || !state.enabled;
      portIsolationStatus[state.portNumber] = parked ? PortIsolationUiStatus::isolated : PortIsolationUiStatus::open;
    }
    for (int p : working) portIsolationStatus.try_emplace(p, PortIsolationUiStatus::unknown);
    isolationMessage = provisionText(kRefreshed);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive(self)) co_return;
  if (failure) {
    const QString e = exceptionMessage(failure);
    isolationMessage = provisionText(kRefreshFailed) + e;
    job.appendLog(provisionText(kRefreshFailedLog) + e);
  }
  isolationBusy = false;
  _notifyNow();
}

QCoro::Task<void> AvBulkProvisionController::isolateFocusPort() {
  using namespace gate_controls_detail;
  if (!isolationFocusPort || !canUseIsolationControls()) co_return;
  const int port = *isolationFocusPort;
  if (!workingPorts(*this).contains(port)) {
    isolationMessage = provisionText(kUplinkNotIsolated, port);
    _notifyNow();
    co_return;
  }
  const HandSwitchLock lock;
  if (lock.refusal()) {
    showRefusal(*this, *lock.refusal());
    co_return;
  }

  const OnePortStep step{kIsolating, kIsolatedPort, kIsolatedPort, kIsolateLog, kIsolateFailed,
                         PortIsolationUiStatus::isolated, [](SwitchApi& api, int p) { return api.setPortEnabled(p, false); }};
  co_await runOnePortStep(*this, port, step);
}

QCoro::Task<void> AvBulkProvisionController::isolateAll() {
  using namespace gate_controls_detail;
  if (!canUseIsolationControls()) co_return;
  const HandSwitchLock lock;
  if (lock.refusal()) {
    showRefusal(*this, *lock.refusal());
    co_return;
  }

  const QPointer<AvBulkProvisionController> self(this);
  const QList<int> working = workingPorts(*this);
  const QString list = gateJoinPorts(working);
  isolationBusy = true;
  isolationMessage = provisionText(kIsolatingAll);
  _markPortsStatus(working, PortIsolationUiStatus::busy);
  _notifyNow();

  std::exception_ptr failure;
  try {
    SwitchApi* api = co_await _requireIsolationApi();
    if (!alive(self)) co_return;
    if (!working.isEmpty()) {
      co_await api->disablePorts(working);
      if (!alive(self)) co_return;
      co_await _isolationSettle(provisionText(kIsolatedPortsPrefix) + list);
      if (!alive(self)) co_return;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive(self)) co_return;
  if (failure) {
    const QString line = provisionText(kIsolateAllFailed) + exceptionMessage(failure);
    isolationMessage = line;
    job.appendLog(line);
    _markPortsStatus(working, PortIsolationUiStatus::error);
  } else {
    _markPortsStatus(working, PortIsolationUiStatus::isolated);
    _workingPortsIsolated = true;
    isolationMessage = provisionText(kAllIsolated);
    job.appendLog(provisionText(kIsolateAllLog) + list);
  }
  isolationBusy = false;
  _notifyNow();
}

}  // namespace brelo::avbp
