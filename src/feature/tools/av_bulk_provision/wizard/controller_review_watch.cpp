// The review watch: after a run, the installer pages through the run ports
// and may open one of them alone on the management VLAN while the wizard
// probes the factory addresses once a second. Paging while watching moves
// the watch in one step. Opening, moving and closing hold `reviewWatchBusy`;
// `_reviewWatchGeneration` keeps at most one poll loop writing the lines.
#include <algorithm>
#include <exception>

#include <QPointer>

#include "common/async/start_detached.h"
#include "common/error_text.h"
#include "feature/tools/av_bulk_provision/orchestrator/port_provision_script.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "feature/tools/av_bulk_provision/wizard/hand_switch_lock.h"
#include "feature/tools/av_bulk_provision/provision_text.h"

namespace brelo::avbp {

namespace review_watch_detail {

using Controller = AvBulkProvisionController;

const char* const kOpening = "Opening port %1…";
const char* const kPreviewOpening = "Preview: opening port %1…";
const char* const kParkedForWatch = "Isolated working ports for review watch…";
const char* const kReparked = "Port %1 re-isolated…";
const char* const kOpenWatching = "Port %1 open — watching factory IPs…";
const char* const kWatching = "Watching %1 / %2 on port %3…";
const char* const kPreviewWatching = "Preview: watching %1 / %2 on port %3…";
const char* const kPreviewPrefix = "Preview: ";
const char* const kSaw = "Saw %1 at %2 on port %3 — still watching";
const char* const kSawWaiting = "Saw %1 at %2 — waiting for %3";
const char* const kOpenFailed = "Could not open port %1: ";
const char* const kOpenFailedLog = "Review watch open failed on port %1: ";
const char* const kEncoder = "Encoder";
const char* const kDecoder = "Decoder";


QString roleLabel(DeviceRole role) { return provisionText(role == DeviceRole::encoder ? kEncoder : kDecoder); }

bool alive(const QPointer<Controller>& self) { return self && !self->_disposed; }

QList<PortPlanEntry> runPorts(const Controller& c) { return PortProvisionScript(c.job).portsForRun(); }

QList<int> workingPorts(const Controller& c) {
  return port_plan::isolationPortsForJob(c.job.criticalPorts, c.job.portCount);
}

std::optional<qsizetype> runPortIndex(const QList<PortPlanEntry>& ports, int port) {
  for (qsizetype i = 0; i < ports.size(); ++i)
    if (ports.at(i).port == port) return i;
  return std::nullopt;
}

// "Watching E / D on port N…", with the preview's prefix.
QString watchingLine(const Controller& c, const QString& encoderIp, const QString& decoderIp, int port) {
  const QString line = provisionText(kWatching).arg(encoderIp, decoderIp, QString::number(port));
  return c.job.dryRun ? provisionText(kPreviewPrefix) + line : line;
}

// The settings a role answered with, when the probe saw it.
std::optional<BenchFactorySettings> seenSettings(const BenchFactoryProbe& probe, DeviceRole role) {
  const bool present = role == DeviceRole::encoder ? probe.encoderPresent : probe.decoderPresent;
  const std::optional<BenchFactorySettings>& settings =
      role == DeviceRole::encoder ? probe.encoderSettings : probe.decoderSettings;
  if (!present || !settings) return std::nullopt;
  return settings;
}

QString sawLine(const Controller& c, DeviceRole role, const BenchFactorySettings& settings, int port) {
  const QString line = provisionText(kSaw).arg(roleLabel(role), settings.ip, QString::number(port));
  return c.job.dryRun ? provisionText(kPreviewPrefix) + line : line;
}

// One probe round's lines.
void takeProbe(Controller& c, int port, const BenchFactoryProbe& probe, std::optional<DeviceRole> expected) {
  c._recordFactorySightingsFromProbe(port, probe, !expected, expected);
  const QString watching = watchingLine(c, probe.encoderIp, probe.decoderIp, port);
  if (!expected) {
    c._reviewWatchHint.reset();
    if (const auto encoder = seenSettings(probe, DeviceRole::encoder))
      c._reviewWatchStatus = sawLine(c, DeviceRole::encoder, *encoder, port);
    else if (const auto decoder = seenSettings(probe, DeviceRole::decoder))
      c._reviewWatchStatus = sawLine(c, DeviceRole::decoder, *decoder, port);
    else
      c._reviewWatchStatus = watching;
    return;
  }
  if (const auto settings = seenSettings(probe, *expected)) {
    c._reviewWatchHint.reset();
    c._reviewWatchStatus = sawLine(c, *expected, *settings, port);
    return;
  }
  const DeviceRole other = *expected == DeviceRole::encoder ? DeviceRole::decoder : DeviceRole::encoder;
  if (seenSettings(probe, other)) {
    const QString otherIp = other == DeviceRole::encoder ? probe.encoderIp : probe.decoderIp;
    c._reviewWatchHint = provisionText(kSawWaiting).arg(roleLabel(other), otherIp, roleLabel(*expected));
  } else {
    c._reviewWatchHint.reset();
  }
  c._reviewWatchStatus = watching;
}

// Moves the review to the run port at `index`: a probe without a watch, the
// watch moved along with one.
void reviewIndex(Controller& c, qsizetype index, int port) {
  c._reviewPortIndex = index;
  c._reviewProbeReachable.reset();
  c.setIsolationFocusPort(port);
  if (!c.reviewWatchPort) {
    c._schedulePortReviewProbe();
  } else {
    startDetached(c.openReviewPortWatch(), QStringLiteral("move the review watch"));
  }
}

void pageReview(Controller& c, int step) {
  if (!c._portReviewMode || c.reviewWatchBusy) return;
  const QList<PortPlanEntry> ports = runPorts(c);
  if (ports.isEmpty()) return;
  const qsizetype index = std::clamp<qsizetype>(qsizetype(c._reviewPortIndex) + step, 0, ports.size() - 1);
  reviewIndex(c, index, ports.at(index).port);
}

}  // namespace review_watch_detail

std::optional<PortLedgerEntry> AvBulkProvisionController::portReviewLedger() const {
  const std::optional<PortPlanEntry> entry = portReviewEntry();
  if (!entry) return std::nullopt;
  const PortLedgerEntry* ledger = job.portLedger.find(entry->port);
  return ledger ? std::optional(*ledger) : std::nullopt;
}

bool AvBulkProvisionController::isReviewWatchingCurrent() const {
  const std::optional<PortPlanEntry> entry = portReviewEntry();
  return reviewWatchPort && entry && *reviewWatchPort == entry->port;
}

bool AvBulkProvisionController::canOpenReviewPortWatch() const {
  return _portReviewMode && !running && !reviewWatchBusy && portReviewEntry() &&
         job.portIsolationMode == PortIsolationMode::switchAutomated && !isReviewWatchingCurrent() &&
         (job.dryRun || job.switchSetupComplete());
}

bool AvBulkProvisionController::canCloseReviewPortWatch() const {
  return _portReviewMode && reviewWatchPort && !reviewWatchBusy;
}

bool AvBulkProvisionController::canNextReviewPort() const {
  return _portReviewMode && !reviewWatchBusy && _reviewPortIndex < review_watch_detail::runPorts(*this).size() - 1;
}

bool AvBulkProvisionController::canPreviousReviewPort() const {
  return _portReviewMode && !reviewWatchBusy && _reviewPortIndex >= 1;
}

QCoro::Task<void> AvBulkProvisionController::openReviewPortWatch() {
  using namespace review_watch_detail;
  const std::optional<PortPlanEntry> entry = portReviewEntry();
  if (!entry || !_portReviewMode || reviewWatchBusy || job.portIsolationMode != PortIsolationMode::switchAutomated)
    co_return;
  const bool live = !job.dryRun;
  if (live && !job.switchSetupComplete()) co_return;
  const int port = entry->port;
  const std::optional<int> previous = reviewWatchPort;
  if (previous == port) co_return;
  // A preview sends nothing to the switch, so only a live watch needs the lock.
  std::optional<HandSwitchLock> lock;
  if (live) {
    lock.emplace();
    if (lock->refusal()) {
      _reviewWatchStatus = *lock->refusal();
      _notifyNow();
      co_return;
    }
  }

  const QPointer<AvBulkProvisionController> self(this);
  reviewWatchBusy = true;
  qint64 opening = ++_reviewWatchGeneration;
  _reviewWatchHint.reset();
  _reviewWatchStatus = provisionText(live ? kOpening : kPreviewOpening, port);
  _notifyNow();
  // Closing the watch (leaving the step or review mode) while it opens moves
  // the generation on: that close owns the switch and the busy state then.
  const auto superseded = [&] { return !alive(self) || _reviewWatchGeneration != opening; };

  const QList<int> working = workingPorts(*this);
  std::exception_ptr failure;
  try {
    if (live) {
      co_await _ensureIsolationSession();
      if (superseded()) co_return;
      const std::shared_ptr<SwitchSession> session = _isolationSession;
      if (!session) throw SwitchStateError(SwitchSession::kNotConnected);
      SwitchApi& api = session->requireConnected();
      if (!_workingPortsIsolated) {
        if (!working.isEmpty()) {
          co_await api.disablePorts(working);
          if (superseded()) co_return;
          co_await _reviewWatchSettle(provisionText(kParkedForWatch));
          if (superseded()) co_return;
        }
        _workingPortsIsolated = true;
      } else if (previous) {
        co_await api.setPortEnabled(*previous, false);
        if (superseded()) co_return;
        co_await _reviewWatchSettle(provisionText(kReparked, *previous));
        if (superseded()) co_return;
      }
      co_await api.enablePort(port);
      if (superseded()) co_return;
      co_await _reviewWatchSettle(provisionText(kOpenWatching, port));
      if (superseded()) co_return;
      if (previous) _markPortsStatus({*previous}, PortIsolationUiStatus::isolated);
      for (int p : working)
        if (p != port) portIsolationStatus[p] = PortIsolationUiStatus::isolated;
      _markPortsStatus({port}, PortIsolationUiStatus::open);
    }
    reviewWatchPort = port;
    // The switch stays the installer's while the watch is open: an MCP run
    // waits for the close.
    if (live && !_reviewWatchLock) _reviewWatchLock = std::make_shared<HandSwitchLock>();
    setIsolationFocusPort(port);
    // The poll's own lines follow with the probed addresses.
    _reviewWatchStatus = provisionText(live ? kWatching : kPreviewWatching)
                             .arg(job.factoryIpFor(DeviceRole::encoder), job.factoryIpFor(DeviceRole::decoder),
                                  QString::number(port));
    opening = ++_reviewWatchGeneration;
    startDetached(_reviewWatchPollLoop(port, opening), QStringLiteral("review watch poll"));
  } catch (...) {
    failure = std::current_exception();
  }
  if (superseded()) co_return;

  if (failure) {
    const QString e = exceptionMessage(failure);
    _reviewWatchStatus = provisionText(kOpenFailed, port) + e;
    job.appendLog(provisionText(kOpenFailedLog, port) + e);
    reviewWatchPort.reset();
    if (live && _workingPortsIsolated) {
      // Put the bench back on the management VLAN; what fails here has no
      // better place to go than the message above.
      const std::shared_ptr<SwitchSession> session = _isolationSession;
      if (session && session->isConnected() && !working.isEmpty()) {
        try {
          co_await session->requireConnected().enablePorts(working);
        } catch (...) {
        }
        if (superseded()) co_return;
      }
      _workingPortsIsolated = false;
    }
  }
  reviewWatchBusy = false;
  _notifyNow();
}

QCoro::Task<void> AvBulkProvisionController::_reviewWatchPollLoop(int port, qint64 generation) {
  using namespace review_watch_detail;
  const QPointer<AvBulkProvisionController> self(this);
  // The first plan entry of the port decides the role it waits for; without
  // one, or on a skip entry, either role counts.
  std::optional<DeviceRole> expected;
  for (const PortPlanEntry& e : job.portPlan) {
    if (e.port != port) continue;
    if (e.role == PortPlanRole::encoder) expected = DeviceRole::encoder;
    if (e.role == PortPlanRole::decoder) expected = DeviceRole::decoder;
    break;
  }
  const auto loopAlive = [&] {
    return alive(self) && _portReviewMode && reviewWatchPort == port && _reviewWatchGeneration == generation;
  };
  while (loopAlive()) {
    try {
      // The probe reads its own copy: the job may change while it waits.
      const ProvisionJob snapshot = job;
      const BenchProbeOptions probeOptions = options().benchProbe;
      const BenchFactoryProbe probe = co_await BenchFactoryProber::probe(snapshot, true, true, probeOptions);
      if (!loopAlive()) co_return;
      takeProbe(*this, port, probe, expected);
      _notifyThrottled();
    } catch (...) {
      // A bench read that fails is tried again after the pause.
    }
    if (!loopAlive()) co_return;
    co_await delay(options().reviewWatchPollPause);
  }
}

void AvBulkProvisionController::nextReviewPort() { review_watch_detail::pageReview(*this, 1); }

void AvBulkProvisionController::previousReviewPort() { review_watch_detail::pageReview(*this, -1); }

void AvBulkProvisionController::jumpReviewPort(int port) {
  using namespace review_watch_detail;
  if (!_portReviewMode || reviewWatchBusy) return;
  const QList<PortPlanEntry> ports = runPorts(*this);
  const std::optional<qsizetype> index = runPortIndex(ports, port);
  if (!index) return;
  if (*index == _reviewPortIndex && reviewWatchPort == port && isolationFocusPort == port) return;
  reviewIndex(*this, *index, port);
}

}  // namespace brelo::avbp
