// Auto bench: the factory-address loop and the mvTp channel loop that watch
// the bench for factory-fresh units, one lane per role provisioning each
// unit on its own orchestrator, the confirmation of the new address, the
// settle before the next unit, error pausing and the status line.
#include <exception>
#include <set>
#include <utility>

#include <QPointer>

#include "common/async/start_detached.h"
#include "common/error_text.h"
#include "feature/tools/av_bulk_provision/orchestrator/provision_run_lock.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "feature/tools/av_bulk_provision/wizard/bench_error_classifier.h"
#include "services/net/discovery_bind_preference.h"

namespace brelo::avbp {

// Bench state that the controller's table does not list.
struct WizardBenchAutoInternals {
  // Lanes provisioning now that took the application's run lock through
  // this controller; the last one to end gives it back.
  int runLockLanes = 0;
  bool ownsRunLock = false;
};

namespace bench_auto_detail {

using namespace std::chrono_literals;
using Ctl = AvBulkProvisionController;

constexpr std::chrono::milliseconds kRunInProgressCycle{400};
constexpr std::chrono::milliseconds kCoolingCycle{2000};
constexpr std::chrono::milliseconds kPreviewUnitDelay{200};
constexpr qint64 kStallSeconds = 40;
constexpr int kPreviewUnitType = 24;

const QString kLogPrefix = QStringLiteral("[bench] ");
const QString kAlreadyPaused = QStringLiteral(" (already paused)");
const QString kStallHint = QString::fromUtf8("Still waiting — Resume only if stuck");
const QString kPreviewSimulatingQueue = QString::fromUtf8("Preview: simulating unit queue…");
const QString kLookingForVi794 = QString::fromUtf8("Looking for VI794 units at 192.168.0.200…");
const QString kPreviewWatchingFactory = QString::fromUtf8("Preview: watching factory IPs…");
const QString kPreviewWatching = QString::fromUtf8("Preview: watching…");
const QString kPreviewCooling = QString::fromUtf8("Preview: cooling…");
const QString kWaitingBeforeNextVi794 = QString::fromUtf8("Waiting before next VI794 unit…");
const QString kPreviewWatchingChannels = QString::fromUtf8("Preview: watching for channel ids…");
const QString kNoVi794Replies = QString::fromUtf8(
    "No VI794 scan replies — check PC has 192.168.0.x, decoder on, or Queue channel id from the ⋮ menu");
const QString kNoNewVi794Channels = QString::fromUtf8("No new unused decoder channels at 192.168.0.200 — waiting…");
const QString kPreviewEncoderMac = QStringLiteral("aa:bb:cc:dd:ee:01");
const QString kPreviewDecoderMac = QStringLiteral("aa:bb:cc:dd:ee:02");
const QString kPreviewChannelPrefix = QStringLiteral("6c-df-fb-01-d5-");
const QString kPreviewChannelSuffix = QStringLiteral("-00-00");
const QString kPoolNeedle = QStringLiteral("IP pool");
const QString kStatusSeparator = QString::fromUtf8(" · ");
const QString kHintSeparator = QString::fromUtf8(" — ");

QString vi794FactoryIp() { return QString::fromLatin1(kVi794FactoryAddress); }

QString roleLabel(DeviceRole role) {
  return role == DeviceRole::encoder ? QStringLiteral("Encoder") : QStringLiteral("Decoder");
}

QString silentAtNewIp(const QString& ip) { return QStringLiteral("Unit silent at new IP (%1)").arg(ip); }

WizardBenchAutoInternals& internals(Ctl& c) {
  if (!c._benchAuto) c._benchAuto = std::make_shared<WizardBenchAutoInternals>();
  return *c._benchAuto;
}

bool isEncoder(DeviceRole role) { return role == DeviceRole::encoder; }

std::optional<QString>& coolingIp(Ctl& c, DeviceRole role) {
  return isEncoder(role) ? c._benchEncoderConfirmIp : c._benchDecoderConfirmIp;
}
bool& cooling(Ctl& c, DeviceRole role) { return isEncoder(role) ? c._benchEncoderCooling : c._benchDecoderCooling; }
std::optional<QString>& activeIp(Ctl& c, DeviceRole role) {
  return isEncoder(role) ? c._benchEncoderLaneFactoryIp : c._benchDecoderLaneFactoryIp;
}
bool& confirmInFlight(Ctl& c, DeviceRole role) {
  return isEncoder(role) ? c._benchEncoderConfirmScheduled : c._benchDecoderConfirmScheduled;
}
std::optional<QDateTime>& settleUntil(Ctl& c, DeviceRole role) {
  return isEncoder(role) ? c._benchEncoderSettleUntil : c._benchDecoderSettleUntil;
}
std::shared_ptr<ProvisioningOrchestrator>& laneOrchestrator(Ctl& c, DeviceRole role) {
  return isEncoder(role) ? c._benchEncoderOrchestrator : c._benchDecoderOrchestrator;
}

QString factoryIpFor(const Ctl& c, DeviceRole role) {
  return DefaultIdentities::forModel(c.job.endpointModelFor(role), role).ip;
}

bool anyCooling(const Ctl& c) { return c._benchEncoderCooling || c._benchDecoderCooling; }

// The lane rests after a unit: its settle deadline lies ahead.
bool roleDebouncing(const Ctl& c, DeviceRole role) {
  const std::optional<QDateTime>& until = isEncoder(role) ? c._benchEncoderSettleUntil : c._benchDecoderSettleUntil;
  return until && *until > c.now();
}

bool laneBusy(const Ctl& c, DeviceRole role) {
  const bool isCooling = isEncoder(role) ? c._benchEncoderCooling : c._benchDecoderCooling;
  return isCooling || roleDebouncing(c, role);
}

std::chrono::milliseconds nextPollDelay(Ctl& c) {
  const qint64 step = c._benchPollBackoffStep;
  ++c._benchPollBackoffStep;
  if (step <= 0) return 1000ms;
  if (step == 1) return 2000ms;
  return 3000ms;
}

void resetPollBackoff(Ctl& c) { c._benchPollBackoffStep = 0; }

void noteStallWatch(Ctl& c) {
  if (!c.benchAutoRunning || (!anyCooling(c) && c.benchAutoPhase != BenchAutoPhase::waitingForSwap)) {
    c._benchStallSince.reset();
  } else if (!c._benchStallSince) {
    c._benchStallSince = c.now();
  }
}

void syncPhase(Ctl& c) {
  if (c.benchAutoPhase == BenchAutoPhase::error) return;
  if (!c._benchLanesInFlight.empty()) {
    c.benchAutoPhase = BenchAutoPhase::provisioning;
  } else if (anyCooling(c)) {
    c.benchAutoPhase = BenchAutoPhase::waitingForSwap;
  } else if (c.benchAutoRunning) {
    c.benchAutoPhase = BenchAutoPhase::polling;
  }
  noteStallWatch(c);
}

QString idleStatusLine(const QString& encoderIp, const QString& decoderIp) {
  return QStringLiteral("Watching %1 / %2").arg(encoderIp, decoderIp);
}

void laneStatusPart(const Ctl& c, DeviceRole role, QStringList& parts) {
  const bool encoder = isEncoder(role);
  const QString label = roleLabel(role);
  const bool isCooling = encoder ? c._benchEncoderCooling : c._benchDecoderCooling;
  const std::optional<QString>& ip = encoder ? c._benchEncoderConfirmIp : c._benchDecoderConfirmIp;
  if (c._benchLanesInFlight.contains(role)) {
    parts << QString::fromUtf8("%1 provisioning…").arg(label);
  } else if (isCooling) {
    parts << (ip ? QStringLiteral("Waiting for %1").arg(*ip)
                 : QStringLiteral("Waiting for new %1 IP").arg(label.toLower()));
  } else if (roleDebouncing(c, role)) {
    parts << QString::fromUtf8("%1 settling…").arg(label);
  }
}

bool laneStateShown(const Ctl& c) {
  return !c._benchLanesInFlight.empty() || anyCooling(c) || c._benchEncoderSettleUntil || c._benchDecoderSettleUntil;
}

// Sets the status without building a new text when it already shows `line`,
// so an idle cycle allocates nothing for it.
void showStatus(Ctl& c, const QString& line) {
  if (c.benchAutoStatusLine && c.benchAutoStatusLine->isSharedWith(line)) return;
  c.benchAutoStatusLine = line;
}

// `idleLine` is the loop's "Watching <encoder> / <decoder>", built once.
void refreshStatusLine(Ctl& c, const QString& idleLine) {
  // Only a lane that is working, waiting or settling adds parts, and only a
  // cooling lane can stall.
  if (!laneStateShown(c)) {
    showStatus(c, idleLine);
    return;
  }
  QStringList parts;
  laneStatusPart(c, DeviceRole::encoder, parts);
  laneStatusPart(c, DeviceRole::decoder, parts);
  QString line = parts.isEmpty() ? idleLine : parts.join(kStatusSeparator);
  if (const std::optional<QString> hint = c.benchStallHint()) line += kHintSeparator + *hint;
  c.benchAutoStatusLine = std::move(line);
}

void clearLaneSettle(Ctl& c, DeviceRole role) {
  coolingIp(c, role).reset();
  cooling(c, role) = false;
  settleUntil(c, role).reset();
}

QString normalizeMac(const QString& mac) {
  QString out;
  const QString lower = mac.toLower();
  out.reserve(lower.size());
  for (QChar ch : lower)
    if ((ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f')) out += ch;
  return out;
}

std::optional<DeviceRole> roleForAssignedIp(const Ctl& c, const QString& ip) {
  for (const DeviceRegistryEntry& row : c.job.registry)
    if (row.assignedIp == ip) return row.role;
  return std::nullopt;
}

std::optional<QString> expectedMacForAssignedIp(const Ctl& c, const QString& ip) {
  for (auto it = c.job.registry.crbegin(); it != c.job.registry.crend(); ++it) {
    if (it->assignedIp != ip) continue;
    if (it->assignedMac && !it->assignedMac->isEmpty()) return *it->assignedMac;
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<DeviceRegistryEntry> latestRegistryEntryForRole(const Ctl& c, DeviceRole role) {
  for (auto it = c.job.registry.crbegin(); it != c.job.registry.crend(); ++it)
    if (it->role == role) return *it;
  return std::nullopt;
}

void markAssignedIpConfirmFailed(Ctl& c, const QString& ip) {
  for (qsizetype i = c.job.registry.size() - 1; i >= 0; --i) {
    const DeviceRegistryEntry& row = c.job.registry[i];
    if (row.assignedIp != ip) continue;
    if (row.status != ProvisioningStatus::provisioned && row.status != ProvisioningStatus::verified) continue;
    DeviceRegistryEntry::Changes changes;
    changes.status = ProvisioningStatus::failed;
    changes.lastError = silentAtNewIp(ip);
    changes.updatedAt = c.now();
    const DeviceRole role = row.role;
    c.job.registry[i] = row.copyWith(changes);
    c.job.appendLog(kLogPrefix + QStringLiteral("Marked %1 at %2 as failed (no response at new IP after apply)")
                                     .arg(roleLabel(role), ip));
    c._syncVerificationPassedFromRegistry();
    c._invalidateJourneyCache();
    c._notifyNow();
    return;
  }
}

void clearCoolingForAssignedIp(Ctl& c, const QString& ip) {
  const std::optional<DeviceRole> role = roleForAssignedIp(c, ip);
  for (DeviceRole lane : {DeviceRole::encoder, DeviceRole::decoder}) {
    if (role == lane || coolingIp(c, lane) == ip) {
      coolingIp(c, lane).reset();
      cooling(c, lane) = false;
    }
  }
  syncPhase(c);
}

void settleLane(Ctl& c, DeviceRole role, const QDateTime& until) {
  coolingIp(c, role).reset();
  cooling(c, role) = false;
  settleUntil(c, role) = until;
}

void finishConfirmSuccess(Ctl& c, const QString& ip) {
  const QDateTime until = c.now().addMSecs(Ctl::benchSettleAfterConfirm.count());
  if (const std::optional<DeviceRole> role = roleForAssignedIp(c, ip)) {
    settleLane(c, *role, until);
  } else {
    for (DeviceRole lane : {DeviceRole::encoder, DeviceRole::decoder})
      if (coolingIp(c, lane) == ip) settleLane(c, lane, until);
  }
  resetPollBackoff(c);
  syncPhase(c);
  c.benchAutoStatusLine = QString::fromUtf8("Live at %1 — settling…").arg(ip);
  c._notifyNow();
}

void beginSettleWithoutConfirm(Ctl& c, DeviceRole role, const QString& ip) {
  settleLane(c, role, c.now().addMSecs(Ctl::benchSettleAfterConfirm.count()));
  resetPollBackoff(c);
  syncPhase(c);
  c.benchAutoStatusLine = QString::fromUtf8("Applied %1 — settling…").arg(ip);
  c._notifyNow();
}

// The light read first; the full read, which also fetches the MAC, only for
// a unit that answered without one.
QCoro::Task<std::optional<BenchFactorySettings>> readAssignedForConfirm(const ProvisionJob& job, QString ip,
                                                                        BenchProbeOptions options) {
  std::optional<BenchFactorySettings> read = co_await BenchFactoryProber::readAssignedLight(job, ip, options);
  if (read && read->ip == ip && read->mac.isEmpty())
    read = co_await BenchFactoryProber::readAssigned(job, ip, options);
  co_return read;
}

QCoro::Task<void> confirmAssignedIp(QPointer<Ctl> self, QString ip) {
  Ctl& c = *self;
  const QString jobId = c.job.id;
  const qint64 generation = c._benchGeneration;
  if (c._benchEncoderConfirmIp != ip && c._benchDecoderConfirmIp != ip) {
    if (const std::optional<DeviceRole> role = roleForAssignedIp(c, ip)) coolingIp(c, *role) = ip;
  }
  const auto stillOurs = [&] {
    if (!self || self->_disposed || self->job.id != jobId) return false;
    const bool paused = self->benchAutoPhase == BenchAutoPhase::error;
    return self->_benchGeneration == generation || paused;
  };
  for (int attempt = 0; attempt < Ctl::benchConfirmAttempts; ++attempt) {
    if (!stillOurs()) co_return;
    const bool paused = c.benchAutoPhase == BenchAutoPhase::error;
    if (!c.benchAutoRunning && attempt != 0 && !paused) co_return;
    const ProvisionJob snapshot = c.job;
    const BenchProbeOptions probeOptions = c.options().benchProbe;
    const std::optional<BenchFactorySettings> read = co_await readAssignedForConfirm(snapshot, ip, probeOptions);
    if (!self) co_return;
    const std::optional<QString> expected = expectedMacForAssignedIp(c, ip);
    const bool confirmed =
        read && read->ip == ip && (!expected || read->mac.isEmpty() || normalizeMac(*expected) == normalizeMac(read->mac));
    if (confirmed) {
      if (c._disposed || c.job.id != jobId) co_return;
      if (c.benchAutoPhase != BenchAutoPhase::error) c.benchAutoError.reset();
      finishConfirmSuccess(c, ip);
      co_return;
    }
    co_await c.delay(Ctl::benchConfirmInterval);
    if (!self) co_return;
  }
  if (!stillOurs()) co_return;
  if (!c.benchAutoRunning && c.benchAutoPhase == BenchAutoPhase::idle) co_return;
  const std::optional<DeviceRole> role = roleForAssignedIp(c, ip);
  markAssignedIpConfirmFailed(c, ip);
  clearCoolingForAssignedIp(c, ip);
  const QString message = silentAtNewIp(ip);
  if (c.benchAutoPhase == BenchAutoPhase::error) {
    c.job.appendLog(kLogPrefix + message + kAlreadyPaused);
    co_await c._persistJob();
    co_return;
  }
  co_await c._recordBenchError(message, role);
}

void scheduleConfirm(Ctl& c, const QString& ip) {
  const QPointer<Ctl> self(&c);
  const std::optional<DeviceRole> role = roleForAssignedIp(c, ip);
  if (!role) {
    startDetached(confirmAssignedIp(self, ip), QStringLiteral("Bench confirm"));
    return;
  }
  if (confirmInFlight(c, *role)) return;
  confirmInFlight(c, *role) = true;
  const DeviceRole lane = *role;
  const auto guarded = [](QPointer<Ctl> owner, QString address, DeviceRole r) -> QCoro::Task<void> {
    std::exception_ptr failure;
    try {
      co_await confirmAssignedIp(owner, address);
    } catch (...) {
      failure = std::current_exception();
    }
    if (owner) confirmInFlight(*owner, r) = false;
    if (failure) std::rethrow_exception(failure);
  };
  startDetached(guarded(self, ip, lane), QStringLiteral("Bench confirm"));
}

void beginCoolingAndConfirm(Ctl& c, DeviceRole role, const QString& ip) {
  cooling(c, role) = true;
  coolingIp(c, role) = ip;
  syncPhase(c);
  scheduleConfirm(c, ip);
  c._notifyNow();
}

// Failed units of the lane give their addresses back to the pool before the
// lane's next unit takes one.
QCoro::Task<void> pruneFailedEntriesForRole(QPointer<Ctl> self, DeviceRole role) {
  Ctl& c = *self;
  for (const DeviceRegistryEntry& row : c.job.registry) {
    if (row.role != role || row.status != ProvisioningStatus::failed) continue;
    if (!row.assignedIp || row.assignedIp->isEmpty()) continue;
    if (!c.job.reclaimablePoolIps.contains(*row.assignedIp)) c.job.reclaimablePoolIps.append(*row.assignedIp);
    c.job.touch();
  }
  const qsizetype removed = c.job.registry.removeIf(
      [role](const DeviceRegistryEntry& row) { return row.role == role && row.status == ProvisioningStatus::failed; });
  if (removed == 0) co_return;
  c.job.appendLog(kLogPrefix + QStringLiteral("Cleared %1 failed %2 device(s) before retry").arg(removed).arg(roleLabel(role)));
  c._followRegistryEdit();
  co_await c._persistJob();
  if (!self) co_return;
  c._notifyNow();
}

void onLaneEvent(Ctl& c, DeviceRole role, const OrchestratorEvent& event) {
  if (std::holds_alternative<OrchestratorPortChanged>(event)) {
    if (!activeIp(c, role)) activeIp(c, role) = factoryIpFor(c, role);
    c._notifyThrottled();
  } else if (std::holds_alternative<OrchestratorRegistryUpdated>(event)) {
    c._onOrchestratorEvent(event);
  }
}

// A live lane works the bench, so it holds the application's run lock: an
// MCP run cannot start meanwhile, and a lane cannot start during one.
std::optional<QString> takeRunLock(Ctl& c) {
  WizardBenchAutoInternals& state = internals(c);
  if (state.runLockLanes > 0) {
    ++state.runLockLanes;
    return std::nullopt;
  }
  if (const std::optional<QString> refusal = ProvisionRunLock::wizardRefusal()) return refusal;
  state.ownsRunLock = ProvisionRunLock::tryAcquire(ProvisionRunOwner::wizard);
  state.runLockLanes = 1;
  return std::nullopt;
}

// Takes the record, not the controller: a lane whose wizard was closed
// meanwhile still gives the lock back.
void giveRunLock(WizardBenchAutoInternals& state) {
  if (state.runLockLanes <= 0) return;
  if (--state.runLockLanes > 0) return;
  if (state.ownsRunLock) ProvisionRunLock::release(ProvisionRunOwner::wizard);
  state.ownsRunLock = false;
}

QCoro::Task<void> laneFailure(QPointer<Ctl> self, DeviceRole role, QString message, bool stopAuto = false) {
  Ctl& c = *self;
  if (c.benchAutoPhase == BenchAutoPhase::error) {
    c.job.appendLog(kLogPrefix + message + kAlreadyPaused);
    co_return;
  }
  co_await c._recordBenchError(message, role, stopAuto);
}

QCoro::Task<void> runLaneBody(QPointer<Ctl> self, bool preview, QString factoryIp, DeviceRole role,
                              BenchFactorySettings settings) {
  Ctl& c = *self;
  const QString label = roleLabel(role);
  if (!preview && settings.mac.isEmpty()) {
    const ProvisionJob snapshot = c.job;
    const BenchProbeOptions probeOptions = c.options().benchProbe;
    const std::optional<BenchFactorySettings> enriched =
        co_await BenchFactoryProber::enrichFactorySettings(snapshot, settings, probeOptions);
    if (!self || c._disposed || !c.benchAutoRunning) co_return;
    if (!enriched) {
      co_await c._recordBenchError(QStringLiteral("%1: detected at %2 but could not read MAC").arg(label, factoryIp),
                                   role);
      co_return;
    }
    settings = *enriched;
  }
  co_await pruneFailedEntriesForRole(self, role);
  if (!self || c._disposed) co_return;
  const int deviceIndex = co_await c._reserveBenchDeviceIndex();
  if (!self || c._disposed) co_return;
  const std::shared_ptr<ProvisioningOrchestrator> orchestrator = c._createOrchestrator();
  laneOrchestrator(c, role) = orchestrator;
  const OrchestratorEventSink sink = [self, role](const OrchestratorEvent& event) {
    if (self && !self->_disposed) onLaneEvent(*self, role, event);
  };
  const std::optional<EndpointDetection> found = EndpointDetection{settings.ip, settings.mac, role};
  co_await orchestrator->provisionAdHocDevice(role, sink, found, deviceIndex, true);
  if (!self || c._disposed) co_return;

  const std::optional<DeviceRegistryEntry> entry = latestRegistryEntryForRole(c, role);
  const bool provisioned = entry && entry->status == ProvisioningStatus::provisioned && entry->assignedIp &&
                           !entry->assignedIp->isEmpty();
  if (!provisioned) {
    QString message = entry ? entry->lastError.value_or(QString()).trimmed() : QString();
    if (message.isEmpty()) message = QStringLiteral("%1: provisioning failed at %2").arg(label, factoryIp);
    co_await laneFailure(self, role, message);
    co_return;
  }
  const QString newIp = *entry->assignedIp;
  if (c.benchAutoPhase != BenchAutoPhase::error) c.benchAutoError.reset();
  if (c.job.fastMode || preview) {
    beginSettleWithoutConfirm(c, role, newIp);
  } else {
    beginCoolingAndConfirm(c, role, newIp);
  }
}

QCoro::Task<void> runLaneProvision(QPointer<Ctl> self, bool preview, QString factoryIp, DeviceRole role,
                                   BenchFactorySettings settings) {
  if (!self || self->_disposed || !self->benchAutoRunning) co_return;
  internals(*self);
  const std::shared_ptr<WizardBenchAutoInternals> lockState = self->_benchAuto;
  if (!preview) {
    if (const std::optional<QString> refusal = takeRunLock(*self)) {
      co_await self->_recordBenchError(*refusal, role);
      co_return;
    }
  }
  std::exception_ptr failure;
  try {
    co_await runLaneBody(self, preview, factoryIp, role, settings);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!preview) giveRunLock(*lockState);
  if (!self) co_return;
  Ctl& c = *self;
  laneOrchestrator(c, role).reset();
  try {
    if (failure) {
      const QString text = exceptionMessage(failure);
      co_await laneFailure(self, role, roleLabel(role) + QStringLiteral(": ") + text, text.contains(kPoolNeedle));
      if (!self) co_return;
    }
    if (!c._disposed) co_await c._persistJob();
  } catch (...) {
    // The save of a lane's end is retried by the next save; the lane has
    // already shown what happened.
    if (self) self->job.appendLog(kLogPrefix + exceptionMessage(std::current_exception()));
  }
}

bool loopGoesOn(const QPointer<Ctl>& self, qint64 token) {
  return self && !self->_disposed && self->benchAutoRunning && self->_benchGeneration == token;
}

bool batchGoesOn(const QPointer<Ctl>& self, qint64 token) {
  return loopGoesOn(self, token) && self->benchAutoPhase != BenchAutoPhase::error;
}

void finishLoop(const QPointer<Ctl>& self, qint64 token) {
  if (!self || self->_disposed || self->_benchGeneration != token) return;
  if (self->benchAutoRunning || self->benchAutoPhase == BenchAutoPhase::error) return;
  self->benchAutoPhase = BenchAutoPhase::idle;
  self->_notifyNow();
}

// Both readers take what they need from the job before their first wait,
// so the controller's own job is handed over without a copy per cycle.
QCoro::Task<BenchFactoryProbe> probeFactories(const Ctl& c) {
  if (c.options().benchFactoryProbe) return c.options().benchFactoryProbe(c.job);
  return BenchFactoryProber::probe(c.job, true, true, c.options().benchProbe);
}

QCoro::Task<void> benchAutoLoop(QPointer<Ctl> self, qint64 token) {
  if (!self) co_return;
  const QString encoderIp = factoryIpFor(*self, DeviceRole::encoder);
  const QString decoderIp = factoryIpFor(*self, DeviceRole::decoder);
  const QString idleLine = idleStatusLine(encoderIp, decoderIp);
  while (loopGoesOn(self, token)) {
    Ctl& c = *self;
    if (c.running) {
      co_await c.delay(kRunInProgressCycle);
      continue;
    }
    syncPhase(c);
    refreshStatusLine(c, idleLine);
    c._notifyThrottled();

    const bool preview = c.job.dryRun;
    BenchFactoryProbe probe;
    if (preview) {
      co_await c.delay(nextPollDelay(c));
    } else {
      probe = co_await probeFactories(c);
    }
    if (!loopGoesOn(self, token)) break;

    const bool encoderDue = (preview || probe.encoderPresent) && !laneBusy(c, DeviceRole::encoder);
    const bool decoderDue = (preview || probe.decoderPresent) && !laneBusy(c, DeviceRole::decoder);
    std::chrono::milliseconds wait{0};
    if (encoderDue || decoderDue) {
      std::vector<std::pair<DeviceRole, BenchFactorySettings>> due;
      const auto take = [&](DeviceRole role, const QString& factoryIp, const std::optional<BenchFactorySettings>& live,
                            const QString& previewMac) {
        const std::optional<BenchFactorySettings> settings =
            preview ? std::optional<BenchFactorySettings>(BenchFactorySettings{factoryIp, previewMac}) : live;
        if (settings) due.emplace_back(role, *settings);
      };
      if (encoderDue) take(DeviceRole::encoder, encoderIp, probe.encoderSettings, kPreviewEncoderMac);
      if (decoderDue) take(DeviceRole::decoder, decoderIp, probe.decoderSettings, kPreviewDecoderMac);
      if (due.empty()) {
        wait = nextPollDelay(c);
      } else {
        // The lanes are shown working before they start: a lane that fails
        // at once takes itself out again.
        c.benchAutoPhase = BenchAutoPhase::provisioning;
        c._benchLanesInFlight.clear();
        for (const auto& [role, settings] : due) {
          c._benchLanesInFlight.insert(role);
          activeIp(c, role) = isEncoder(role) ? encoderIp : decoderIp;
        }
        refreshStatusLine(c, idleLine);
        c._notifyNow();
        std::vector<QCoro::Task<void>> lanes;
        for (const auto& [role, settings] : due)
          lanes.push_back(runLaneProvision(self, preview, isEncoder(role) ? encoderIp : decoderIp, role, settings));
        for (QCoro::Task<void>& lane : lanes) co_await std::move(lane);
        if (!self) co_return;
        c._benchLanesInFlight.clear();
        c._benchEncoderLaneFactoryIp.reset();
        c._benchDecoderLaneFactoryIp.reset();
        resetPollBackoff(c);
        if (!batchGoesOn(self, token)) break;
        syncPhase(c);
        refreshStatusLine(c, idleLine);
        c._notifyNow();
        wait = anyCooling(c) ? kCoolingCycle : nextPollDelay(c);
      }
    } else {
      syncPhase(c);
      if (anyCooling(c)) {
        refreshStatusLine(c, idleLine);
      } else {
        showStatus(c, preview ? kPreviewWatching : idleLine);
      }
      c._notifyThrottled();
      wait = anyCooling(c) ? kCoolingCycle : nextPollDelay(c);
    }
    co_await c.delay(wait);
  }
  finishLoop(self, token);
}

// The candidate of one live cycle: the first queued channel id (seen in the
// scan or not), else the next decoder channel the registry does not hold.
std::optional<Vi794ScanCandidate> pickVi794Candidate(Ctl& c, const QList<Vi794ScanCandidate>& replies) {
  if (!c._vi794ManualChannelQueue.isEmpty()) {
    const QString id = c._vi794ManualChannelQueue.takeFirst();
    for (const Vi794ScanCandidate& reply : replies) {
      if (Vi794Allocate::normalizeChannelId(reply.channelId) != id) continue;
      c.job.appendLog(kLogPrefix + QStringLiteral("Using queued channel %1 (seen in scan)").arg(id));
      return reply;
    }
    c.job.appendLog(kLogPrefix + QString::fromUtf8("Using queued channel %1 (scan miss — operator override)").arg(id));
    Vi794ScanCandidate queued;
    queued.channelId = id;
    queued.address = vi794FactoryIp();
    queued.unitType = kPreviewUnitType;
    return queued;
  }
  const QSet<QString> used = c._vi794UsedChannelIds();
  const std::set<QString> usedIds(used.cbegin(), used.cend());
  return Vi794Allocate::nextUnusedDecoderCandidate(replies, usedIds);
}

// The scan of one live cycle; the replies are kept for the channel panel.
QCoro::Task<std::optional<QList<Vi794ScanCandidate>>> scanVi794(QPointer<Ctl> self, qint64 token) {
  const Vi794Network network = self->options().benchProbe.vi794Network;
  const std::chrono::milliseconds listen = self->options().benchProbe.vi794ScanListen;
  const Vi794UdpClient client = co_await DiscoveryBindPreference::createVi794Client(network);
  if (!loopGoesOn(self, token)) co_return std::nullopt;
  QList<Vi794ScanCandidate> replies = co_await client.scan(listen);
  if (!loopGoesOn(self, token)) co_return std::nullopt;
  co_return std::optional<QList<Vi794ScanCandidate>>(std::move(replies));
}

// One cycle of the channel loop: the wait before the next cycle, or none
// when the loop ends. Each cycle is its own frame, so that no local of a
// cycle lives across the loop's jumps.
QCoro::Task<std::optional<std::chrono::milliseconds>> vi794Cycle(QPointer<Ctl> self, qint64 token,
                                                                 int previewSequence) {
  using Wait = std::optional<std::chrono::milliseconds>;
  Ctl& c = *self;
  if (c.running) co_return Wait(kRunInProgressCycle);
  const bool preview = c.job.dryRun;
  if (laneBusy(c, DeviceRole::decoder)) {
    if (preview) {
      c.benchAutoStatusLine = kPreviewCooling;
    } else if (c._benchDecoderConfirmIp) {
      c.benchAutoStatusLine = QString::fromUtf8("→ %1 · waiting at new IP").arg(*c._benchDecoderConfirmIp);
    } else {
      c.benchAutoStatusLine = kWaitingBeforeNextVi794;
    }
    syncPhase(c);
    c._notifyThrottled();
    co_return Wait(laneBusy(c, DeviceRole::decoder) ? kCoolingCycle : nextPollDelay(c));
  }

  std::optional<Vi794ScanCandidate> candidate;
  bool anyReplies = false;
  if (preview) {
    Vi794ScanCandidate simulated;
    simulated.channelId = kPreviewChannelPrefix + QStringLiteral("%1").arg(previewSequence, 2, 16, QChar(u'0')) +
                          kPreviewChannelSuffix;
    simulated.address = vi794FactoryIp();
    simulated.unitType = kPreviewUnitType;
    c.vi794ScanCandidates = {simulated};
    candidate = simulated;
    co_await c.delay(kPreviewUnitDelay);
    if (!loopGoesOn(self, token)) co_return Wait();
  } else {
    const std::optional<QList<Vi794ScanCandidate>> replies = co_await scanVi794(self, token);
    if (!replies) co_return Wait();
    c.vi794ScanCandidates = *replies;
    anyReplies = !replies->isEmpty();
    candidate = pickVi794Candidate(c, *replies);
  }

  if (!candidate) {
    c.benchAutoPhase = BenchAutoPhase::polling;
    c.benchAutoStatusLine = preview ? kPreviewWatchingChannels : (anyReplies ? kNoNewVi794Channels : kNoVi794Replies);
    c._notifyThrottled();
    co_return Wait(nextPollDelay(c));
  }

  const QString channelId = Vi794Allocate::normalizeChannelId(candidate->channelId);
  c.benchAutoPhase = BenchAutoPhase::detected;
  c.benchAutoStatusLine = QString::fromUtf8("Detected %1 — provisioning…").arg(channelId);
  c._benchLanesInFlight = {DeviceRole::decoder};
  c._benchDecoderLaneFactoryIp = vi794FactoryIp();
  c._notifyNow();
  const QString address = candidate->address && !candidate->address->isEmpty() ? *candidate->address : vi794FactoryIp();
  const BenchFactorySettings settings{address, channelId};
  co_await runLaneProvision(self, preview, vi794FactoryIp(), DeviceRole::decoder, settings);
  if (!self) co_return Wait();
  c._benchLanesInFlight.clear();
  c._benchDecoderLaneFactoryIp.reset();
  resetPollBackoff(c);
  if (!batchGoesOn(self, token)) co_return Wait();
  syncPhase(c);
  c._notifyNow();
  co_return Wait(laneBusy(c, DeviceRole::decoder) ? kCoolingCycle : nextPollDelay(c));
}

QCoro::Task<void> benchAutoLoopVi794(QPointer<Ctl> self, qint64 token) {
  int previewSequence = 0;
  while (loopGoesOn(self, token)) {
    // The preview's invented channel ids count on per loop, in one octet.
    if (self->job.dryRun && !self->running && !laneBusy(*self, DeviceRole::decoder))
      previewSequence = (previewSequence + 1) & 0xff;
    const std::optional<std::chrono::milliseconds> wait = co_await vi794Cycle(self, token, previewSequence);
    if (!wait || !self) break;
    co_await self->delay(*wait);
  }
  finishLoop(self, token);
}

}  // namespace bench_auto_detail

bool AvBulkProvisionController::startBenchAuto() {
  using namespace bench_auto_detail;
  const bool vi794 = usesVi794MacBench();
  if (benchAutoRunning || (!usesAdHocPairProvisioning() && !vi794)) return false;
  // One live run in the application: an MCP run drives the bench now.
  if (!job.dryRun) {
    if (const std::optional<QString> refusal = ProvisionRunLock::wizardRefusal()) {
      benchAutoStatusLine = *refusal;
      _notifyNow();
      return false;
    }
  }
  const bool sweepWasRunning = poolSweepRunning;
  if (sweepWasRunning) cancelPoolSubnetSweep(true);

  abortRequested = false;
  benchAutoRunning = true;
  benchAutoError.reset();
  _clearBenchLiveOverlay();
  benchAutoPhase = BenchAutoPhase::polling;
  if (vi794) {
    benchAutoStatusLine = job.dryRun ? kPreviewSimulatingQueue : kLookingForVi794;
  } else {
    benchAutoStatusLine = job.dryRun ? kPreviewWatchingFactory
                                     : idleStatusLine(factoryIpFor(*this, DeviceRole::encoder),
                                                      factoryIpFor(*this, DeviceRole::decoder));
  }
  _notifyNow();
  const qint64 token = ++_benchGeneration;
  const QPointer<AvBulkProvisionController> self(this);
  if (vi794) {
    startDetached(benchAutoLoopVi794(self, token), QStringLiteral("Bench channel loop"));
  } else {
    startDetached(benchAutoLoop(self, token), QStringLiteral("Bench factory loop"));
  }
  return sweepWasRunning;
}

bool AvBulkProvisionController::resumeBenchAutoAfterError() {
  clearBenchAutoError();
  stopBenchAuto();
  return startBenchAuto();
}

bool AvBulkProvisionController::benchStallLooksStuck() const {
  if (!_benchStallSince || !benchAutoRunning) return false;
  if (!_benchEncoderCooling && !_benchDecoderCooling) return false;
  return _benchStallSince->secsTo(now()) >= bench_auto_detail::kStallSeconds;
}

std::optional<QString> AvBulkProvisionController::benchStallHint() const {
  if (!benchStallLooksStuck()) return std::nullopt;
  return bench_auto_detail::kStallHint;
}

QCoro::Task<void> AvBulkProvisionController::_recordBenchError(QString message, std::optional<DeviceRole> role,
                                                               bool stopAuto) {
  using namespace bench_auto_detail;
  job.appendLog(kLogPrefix + message);
  benchAutoError = message;
  benchAutoRunning = false;
  ++_benchGeneration;
  abortRequested = true;
  if ((!role || role == DeviceRole::encoder) && _benchEncoderOrchestrator) _benchEncoderOrchestrator->abort();
  if ((!role || role == DeviceRole::decoder) && _benchDecoderOrchestrator) _benchDecoderOrchestrator->abort();
  if (!role) {
    _benchLanesInFlight.clear();
    _benchEncoderLaneFactoryIp.reset();
    _benchDecoderLaneFactoryIp.reset();
    clearLaneSettle(*this, DeviceRole::encoder);
    clearLaneSettle(*this, DeviceRole::decoder);
  } else {
    _benchLanesInFlight.erase(*role);
    activeIp(*this, *role).reset();
    clearLaneSettle(*this, *role);
  }
  _benchStallSince.reset();
  job.verificationPassed = false;
  job.resultsAcknowledged = false;
  benchAutoPhase = stopAuto ? BenchAutoPhase::idle : BenchAutoPhase::error;
  benchAutoStatusLine = BenchErrorClassifier::headlineForError(message);
  const QPointer<AvBulkProvisionController> self(this);
  std::exception_ptr saveFailure;
  try {
    co_await _persistJob();
  } catch (...) {
    saveFailure = std::current_exception();
  }
  if (!self) co_return;
  _notifyNow();
  if (saveFailure) std::rethrow_exception(saveFailure);
}

BenchLiveContext AvBulkProvisionController::benchLiveContext() const {
  BenchLiveContext live;
  live.phase = benchAutoPhase;
  live.lanesInFlight = _benchLanesInFlight;
  live.encoderLaneFactoryIp = _benchEncoderLaneFactoryIp;
  live.decoderLaneFactoryIp = _benchDecoderLaneFactoryIp;
  live.encoderConfirmIp = _benchEncoderConfirmIp;
  live.decoderConfirmIp = _benchDecoderConfirmIp;
  live.encoderCooling = _benchEncoderCooling;
  live.decoderCooling = _benchDecoderCooling;
  if (running && usesAdHocPairProvisioning()) live.adHocRole = currentPort ? _roleForPort(*currentPort) : currentRole;
  live.errorPaused = benchAutoPhase == BenchAutoPhase::error;
  live.sweepRunning = poolSweepRunning;
  return live;
}

BenchSubnetMapModel AvBulkProvisionController::benchSubnetMap() const {
  return BenchLiveMapBuilder::build(job, benchLiveContext(), poolSweepResult);
}

}  // namespace brelo::avbp
