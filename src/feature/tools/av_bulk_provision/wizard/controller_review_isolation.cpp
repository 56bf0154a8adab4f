#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

#include "feature/tools/av_bulk_provision/wizard/hand_switch_lock.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <QPointer>

#include "common/async/start_detached.h"
#include "common/error_text.h"
#include "feature/tools/av_bulk_provision/orchestrator/port_provision_script.h"

namespace brelo::avbp {

namespace review_detail {

const QString kRestoreAllPreview = QStringLiteral("Preview: restore all (no switch ops)");
const QString kRestoreAllRunning = QStringLiteral("Stop the run before restoring all ports.");
const QString kRestoringWorkingPorts = QStringLiteral("Restoring working ports…");
const QString kRestoredPortsPrefix = QStringLiteral("Restored ports ");
const QString kAllWorkingPortsOpen = QStringLiteral("All working ports open");
const QString kRestoreAllLogPrefix = QStringLiteral("Restore all: ");
const QString kRestoreAllFailedPrefix = QStringLiteral("Restore all failed: ");
const QString kWatchCloseRestored = QStringLiteral("Restored working ports after review watch…");
const QString kWatchCloseFailedPrefix = QStringLiteral("Review watch close switch ops failed: ");

bool alive(const QPointer<AvBulkProvisionController>& self) { return self && !self->_disposed; }

QList<PortPlanEntry> reviewPortPlan(const AvBulkProvisionController& c) {
  return PortProvisionScript(c.job).portsForRun();
}

QList<int> workingPorts(const AvBulkProvisionController& c) {
  return port_plan::isolationPortsForJob(c.job.criticalPorts, c.job.portCount);
}

QString joinPorts(const QList<int>& ports) {
  QStringList parts;
  parts.reserve(ports.size());
  for (int p : ports) parts << QString::number(p);
  return parts.join(QStringLiteral(", "));
}

}  // namespace review_detail

std::optional<PortPlanEntry> AvBulkProvisionController::portReviewEntry() const {
  const QList<PortPlanEntry> ports = review_detail::reviewPortPlan(*this);
  if (ports.isEmpty()) return std::nullopt;
  const qint64 index = std::clamp<qint64>(_reviewPortIndex, 0, ports.size() - 1);
  return ports.at(index);
}

bool AvBulkProvisionController::showPortReviewCard() const {
  return _portReviewMode && !running && !awaitingFactoryDetect && !awaitingPortContinue &&
         !review_detail::reviewPortPlan(*this).isEmpty();
}

void AvBulkProvisionController::enterPortReviewMode() {
  const QList<PortPlanEntry> ports = review_detail::reviewPortPlan(*this);
  if (ports.isEmpty()) return;
  qint64 index = 0;
  for (qsizetype i = 0; i < ports.size(); ++i) {
    if (!job.portLedgerDone(ports.at(i).port)) {
      index = i;
      break;
    }
  }
  _portReviewMode = true;
  _reviewPortIndex = index;
  _reviewProbeReachable.reset();
  _notifyNow();
  setIsolationFocusPort(ports.at(index).port);
  _schedulePortReviewProbe();
}

void AvBulkProvisionController::exitPortReviewMode() {
  _portReviewMode = false;
  _reviewProbeReachable.reset();
  ++_reviewProbeGeneration;
  startDetached(closeReviewPortWatch(), QStringLiteral("review watch close"));
  _notifyNow();
}

QCoro::Task<void> AvBulkProvisionController::_awaitExitPortReviewMode() {
  const QPointer<AvBulkProvisionController> self(this);
  _portReviewMode = false;
  _reviewProbeReachable.reset();
  ++_reviewProbeGeneration;
  co_await closeReviewPortWatch();
  if (!review_detail::alive(self)) co_return;
  _notifyNow();
}

void AvBulkProvisionController::_schedulePortReviewProbe() {
  const std::optional<PortPlanEntry> entry = portReviewEntry();
  if (!entry) return;
  const std::optional<QString> expected = job.expectedIpForPort(entry->port);
  const qint64 generation = ++_reviewProbeGeneration;
  if (!expected || expected->isEmpty()) {
    _reviewProbeReachable.reset();
    return;
  }
  startDetached(_runPortReviewProbe(entry->port, *expected, generation), QStringLiteral("port review probe"));
}

QCoro::Task<void> AvBulkProvisionController::_runPortReviewProbe(int port, QString expectedIp, qint64 generation) {
  const QPointer<AvBulkProvisionController> self(this);
  bool reachable = false;
  try {
    const ProvisionJob snapshot = job;
    reachable = co_await BenchFactoryProber::isAssignedLive(snapshot, expectedIp, options().benchProbe);
  } catch (...) {
    reachable = false;  // a probe that fails reads as a unit that does not answer
  }
  if (!review_detail::alive(self) || !_portReviewMode || _reviewProbeGeneration != generation || reviewWatchPort) co_return;
  const std::optional<PortPlanEntry> entry = portReviewEntry();
  if (!entry || entry->port != port) co_return;
  _reviewProbeReachable = reachable;
  job.recordPortLedgerProbe(port, reachable);
  _persistJobUnawaited();
  _notifyNow();
}

QCoro::Task<void> AvBulkProvisionController::closeReviewPortWatch() {
  // The watch's hold of the run lock goes when this close ends, also when the
  // controller is gone by then.
  const std::shared_ptr<HandSwitchLock> watchLock = std::exchange(_reviewWatchLock, nullptr);
  ++_reviewWatchGeneration;
  const std::optional<int> watched = std::exchange(reviewWatchPort, std::nullopt);
  _reviewWatchStatus.reset();
  _reviewWatchHint.reset();
  if (!watched && !_isolationSession) {
    _workingPortsIsolated = false;
    co_return;
  }
  const QPointer<AvBulkProvisionController> self(this);
  reviewWatchBusy = true;
  _notifyNow();

  // Held here: the session must outlive its own disconnect even when a
  // second close drops the controller's reference meanwhile.
  const std::shared_ptr<SwitchSession> session = _isolationSession;
  if (!job.dryRun && session) {
    std::exception_ptr failure;
    try {
      SwitchApi& api = session->requireConnected();
      const QList<int> working = review_detail::workingPorts(*this);
      if (!working.isEmpty()) {
        co_await api.enablePorts(working);
        if (!review_detail::alive(self)) co_return;
        co_await _reviewWatchSettle(review_detail::kWatchCloseRestored);
        if (!review_detail::alive(self)) co_return;
        _markPortsStatus(working, PortIsolationUiStatus::open);
      } else if (watched) {
        co_await api.setPortEnabled(*watched, false);
        if (!review_detail::alive(self)) co_return;
        const QString parked = QStringLiteral("Port %1 re-isolated…").arg(*watched);
        co_await _reviewWatchSettle(parked);
        if (!review_detail::alive(self)) co_return;
        _markPortsStatus({*watched}, PortIsolationUiStatus::isolated);
      }
    } catch (...) {
      failure = std::current_exception();
    }
    if (!review_detail::alive(self)) co_return;
    if (failure) job.appendLog(review_detail::kWatchCloseFailedPrefix + exceptionMessage(failure));
    try {
      co_await session->disconnect();
    } catch (...) {
      // The switch may be gone already; nothing is left to undo on it.
    }
    if (!review_detail::alive(self)) co_return;
  }
  if (_isolationSession == session) _isolationSession.reset();
  _workingPortsIsolated = false;
  reviewWatchBusy = false;
  _notifyNow();
  if (_portReviewMode) _schedulePortReviewProbe();
}

QCoro::Task<void> AvBulkProvisionController::_reviewWatchSettle(QString text) {
  _reviewWatchStatus = std::move(text);
  _notifyNow();
  co_await delay(options().isolationSettleDelay);
}

void AvBulkProvisionController::setIsolationFocusPort(int port) {
  isolationFocusPort = port;
  _notifyNow();
}

QCoro::Task<void> AvBulkProvisionController::restoreAllPorts() {
  if (job.portIsolationMode != PortIsolationMode::switchAutomated || !job.switchSetupComplete()) co_return;
  if (isolationBusy || reviewWatchBusy || reviewWatchPort) co_return;
  if (running) {
    // Opening every working port mid-run would put several factory-fresh
    // units on the one factory address at once, gate open or not.
    isolationMessage = review_detail::kRestoreAllRunning;
    _notifyNow();
    co_return;
  }
  const QList<int> working = review_detail::workingPorts(*this);
  if (job.dryRun) {
    isolationMessage = review_detail::kRestoreAllPreview;
    _markPortsStatus(working, PortIsolationUiStatus::open);
    _notifyNow();
    co_return;
  }

  const QPointer<AvBulkProvisionController> self(this);
  isolationBusy = true;
  isolationMessage = review_detail::kRestoringWorkingPorts;
  _markPortsStatus(working, PortIsolationUiStatus::busy);
  _notifyNow();

  std::exception_ptr failure;
  try {
    SwitchApi* api = co_await _requireIsolationApi();
    if (!review_detail::alive(self)) co_return;
    if (!working.isEmpty()) {
      co_await api->enablePorts(working);
      if (!review_detail::alive(self)) co_return;
      const QString restored = review_detail::kRestoredPortsPrefix + review_detail::joinPorts(working);
      co_await _isolationSettle(restored);
      if (!review_detail::alive(self)) co_return;
    }
    _markPortsStatus(working, PortIsolationUiStatus::open);
    _workingPortsIsolated = false;
    isolationMessage = review_detail::kAllWorkingPortsOpen;
    job.appendLog(review_detail::kRestoreAllLogPrefix + review_detail::joinPorts(working));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!review_detail::alive(self)) co_return;
  if (failure) {
    const QString text = review_detail::kRestoreAllFailedPrefix + exceptionMessage(failure);
    isolationMessage = text;
    job.appendLog(text);
    _markPortsStatus(working, PortIsolationUiStatus::error);
  }
  isolationBusy = false;
  _notifyNow();
}

QCoro::Task<void> AvBulkProvisionController::_ensureIsolationSession() {
  if (!_isolationSession) {
    _isolationSession = std::make_shared<SwitchSession>(job, options().orchestrator.switchApiFactory);
  }
  const std::shared_ptr<SwitchSession> session = _isolationSession;
  co_await session->connect();
}

QCoro::Task<SwitchApi*> AvBulkProvisionController::_requireIsolationApi() {
  const QPointer<AvBulkProvisionController> self(this);
  co_await _ensureIsolationSession();
  if (!self || !_isolationSession) throw SwitchStateError(SwitchSession::kNotConnected);
  co_return &_isolationSession->requireConnected();
}

QCoro::Task<void> AvBulkProvisionController::_isolationSettle(QString text) {
  isolationMessage = std::move(text);
  _notifyNow();
  co_await delay(options().isolationSettleDelay);
}

void AvBulkProvisionController::_markPortsStatus(const QList<int>& ports, PortIsolationUiStatus status) {
  for (int port : ports) portIsolationStatus[port] = status;
}

void AvBulkProvisionController::_syncIsolationStatusAfterOrchestratorBatch(bool isolated) {
  if (job.portIsolationMode != PortIsolationMode::switchAutomated) return;
  _markPortsStatus(review_detail::workingPorts(*this), isolated ? PortIsolationUiStatus::isolated : PortIsolationUiStatus::open);
  _workingPortsIsolated = isolated;
}

void AvBulkProvisionController::_clearIsolationStatusMap() {
  portIsolationStatus.clear();
  isolationMessage.reset();
}

}  // namespace brelo::avbp
