// The three places where a run waits for the installer: the factory-detect
// gate (answered by the bench poll loop, or by the preview's simulated
// detection), the manual-connect gate and the port-continue gate.
#include <algorithm>

#include <QPointer>

#include "common/async/start_detached.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "feature/tools/av_bulk_provision/wizard/wizard_run_internals.h"
#include "feature/tools/av_bulk_provision/provision_text.h"

namespace brelo::avbp {

namespace gates_detail {

using Controller = AvBulkProvisionController;

// Gate texts. P is the port, E and D the encoder and decoder factory
// addresses, X the expected address.
const char* const kWatchEitherManual = "Manual targeting · watching either factory IP on port %1…";
const char* const kWatchEither = "Watching either factory IP on port %1…";
const char* const kWatchFixedManual = "Manual targeting · watching %1 / %2 (expect %3 — auto-provisions, no auto-advance)";
const char* const kWatchFixed = "Watching %1 / %2 (expect %3 on port %4)";
const char* const kPreviewManualEither =
    "Preview · manual targeting — watching either factory IP, or Next / Resume auto";
const char* const kPreviewManualFixed = "Preview · manual targeting — watching for detect, or Next / Resume auto";
const char* const kPollWatchingManual = "Manual targeting — watching %1 / %2 on port %3…";
const char* const kPollWatching = "Watching %1 / %2 on port %3…";
const char* const kDetected = "Detected %1 at %2";
const char* const kDetectedManualSuffix = " — provisioning (manual targeting)";
const char* const kSawOtherRole = "Saw %1 at %2 — waiting for %3 or Next";
const char* const kPreviewCountdown = "Preview · auto in %1s (simulated %2 at %3)";
const char* const kPreviewSimulated = "Preview · simulated detect at %1 — provisioning";
const char* const kPreviewEncoderMac = "aa:bb:cc:dd:ee:01";
const char* const kPreviewDecoderMac = "aa:bb:cc:dd:ee:02";
const char* const kProvisioned = "Provisioned";
const char* const kAssignedArrow = " → ";
const char* const kProvisionedContinue = " — Next to continue, or Resume auto";
const char* const kFailedContinue = "Provisioning failed — Next to continue, Previous to revisit, or Resume auto";
const char* const kEncoder = "Encoder";
const char* const kDecoder = "Decoder";


QString roleLabel(DeviceRole role) { return provisionText(role == DeviceRole::encoder ? kEncoder : kDecoder); }

std::optional<BenchFactorySettings> answered(bool present, const std::optional<BenchFactorySettings>& settings) {
  if (!present || !settings) return std::nullopt;
  return settings;
}

std::optional<BenchFactorySettings> answeredFor(const BenchFactoryProbe& probe, DeviceRole role) {
  return role == DeviceRole::encoder ? answered(probe.encoderPresent, probe.encoderSettings)
                                     : answered(probe.decoderPresent, probe.decoderSettings);
}

DeviceRole otherRole(DeviceRole role) {
  return role == DeviceRole::encoder ? DeviceRole::decoder : DeviceRole::encoder;
}

bool detectGatePending(const Controller& c) {
  return c._factoryDetectCompleter && c._factoryDetectCompleter->isPending();
}

void answerDetectGate(Controller& c, FactoryDetectGateResult result) {
  if (detectGatePending(c)) c._factoryDetectCompleter->answer(std::move(result));
}

QString detectedLine(const Controller& c, DeviceRole role, const QString& ip) {
  QString line = provisionText(kDetected).arg(roleLabel(role), ip);
  if (c.manualTargeting) line += provisionText(kDetectedManualSuffix);
  return line;
}

QString watchingLine(const Controller& c, const BenchFactoryProbe& probe, int port) {
  return provisionText(c.manualTargeting ? kPollWatchingManual : kPollWatching)
      .arg(probe.encoderIp, probe.decoderIp, QString::number(port));
}

// One probe's outcome at the gate; true when it answered the gate.
bool takeProbe(Controller& c, const PortProvisionStep& step, const BenchFactoryProbe& probe) {
  const bool openDetection = step.inferRoleAtDetect && !c.gateRole;
  c._recordFactorySightingsFromProbe(step.port, probe, openDetection, c.gateRole);

  if (step.inferRoleAtDetect) {
    // Both units at once: the encoder is taken first.
    std::optional<DeviceRole> seen;
    std::optional<BenchFactorySettings> settings = answeredFor(probe, DeviceRole::encoder);
    if (settings) {
      seen = DeviceRole::encoder;
    } else if ((settings = answeredFor(probe, DeviceRole::decoder))) {
      seen = DeviceRole::decoder;
    }
    c.gateWrongRoleHint.reset();
    if (!seen) {
      c.gateStatusLine = watchingLine(c, probe, step.port);
      c._notifyThrottled();
      return false;
    }
    c.gateRole = seen;
    c.gateExpectedFactoryIp = settings->ip;
    c.gateStatusLine = detectedLine(c, *seen, settings->ip);
    c._notifyNow();
    answerDetectGate(c, FactoryDetectHit{EndpointDetection{settings->ip, settings->mac, *seen}});
    return true;
  }

  const DeviceRole role = c.gateRole.value_or(step.role);
  if (const std::optional<BenchFactorySettings> settings = answeredFor(probe, role)) {
    c.gateStatusLine = detectedLine(c, role, settings->ip);
    c.gateWrongRoleHint.reset();
    c._notifyNow();
    answerDetectGate(c, FactoryDetectHit{EndpointDetection{settings->ip, settings->mac, role}});
    return true;
  }
  // A unit of the other role never closes a fixed-role gate: the installer
  // swaps it or presses Next.
  const DeviceRole other = otherRole(role);
  const bool otherPresent = other == DeviceRole::encoder ? probe.encoderPresent : probe.decoderPresent;
  if (otherPresent) {
    const QString hint = provisionText(kSawOtherRole).arg(
        roleLabel(other), other == DeviceRole::encoder ? probe.encoderIp : probe.decoderIp, roleLabel(role));
    c.gateWrongRoleHint = hint;
    c.gateStatusLine = hint;
  } else {
    c.gateWrongRoleHint.reset();
    c.gateStatusLine = watchingLine(c, probe, step.port);
  }
  c._notifyThrottled();
  return false;
}

void completeSimulatedHit(Controller& c, DeviceRole role, const QString& ip) {
  c._cancelPreviewAutoTimer();
  c.gateRole = role;
  c.gateExpectedFactoryIp = ip;
  c.gateStatusLine = provisionText(kPreviewSimulated).arg(ip);
  c._notifyNow();
  const QString mac = provisionText(role == DeviceRole::encoder ? kPreviewEncoderMac : kPreviewDecoderMac);
  answerDetectGate(c, FactoryDetectHit{EndpointDetection{ip, mac, role}});
}

// The preview's simulated detection: a tick at once, then once a second,
// until the deadline or until the gate no longer waits for it.
QCoro::Task<void> previewCountdown(QPointer<Controller> alive, qint64 generation, DeviceRole role, QString ip) {
  while (alive && runInternals(*alive).previewCountdownGeneration == generation) {
    Controller& c = *alive;
    if (c._disposed || !c.awaitingFactoryDetect || c.manualTargeting || !detectGatePending(c) ||
        !c.previewAutoDeadline) {
      c._cancelPreviewAutoTimer();
      co_return;
    }
    const qint64 remainingMs = c.now().msecsTo(*c.previewAutoDeadline);
    if (remainingMs <= 0) {
      completeSimulatedHit(c, role, ip);
      co_return;
    }
    const std::chrono::milliseconds tick = c.options().previewCountdownTick;
    const qint64 seconds = std::clamp<qint64>((remainingMs + 999) / 1000, 1, 99);
    c.gateStatusLine = provisionText(kPreviewCountdown).arg(QString::number(seconds), roleLabel(role), ip);
    c._notifyNow();
    const std::chrono::milliseconds wait = remainingMs >= tick.count() ? tick : std::chrono::milliseconds(remainingMs);
    co_await c.delay(wait);
  }
}

}  // namespace gates_detail

QCoro::Task<FactoryDetectGateResult> AvBulkProvisionController::_waitForFactoryDetect(PortProvisionStep step, int index,
                                                                                      int total) {
  using namespace gates_detail;
  if (_disposed) co_return FactoryDetectGateResult{FactoryDetectSkipped{}};
  awaitingFactoryDetect = true;
  gatePort = step.port;
  setIsolationFocusPort(step.port);
  const bool roleOpen = step.inferRoleAtDetect;
  gateRole = roleOpen ? std::nullopt : std::optional(step.role);
  gateIndex = index;
  gateTotal = total;
  gateExpectedFactoryIp = roleOpen ? std::nullopt : std::optional(job.factoryIpFor(step.role));
  _gateEncoderFactoryIp = job.factoryIpFor(DeviceRole::encoder);
  _gateDecoderFactoryIp = job.factoryIpFor(DeviceRole::decoder);
  gateWrongRoleHint.reset();
  _factoryDetectCompleter.emplace();
  const PendingAnswer<FactoryDetectGateResult> answer = *_factoryDetectCompleter;
  const qint64 generation = ++_factoryDetectGeneration;

  if (!job.dryRun || manualTargeting) {
    const QString port = QString::number(step.port);
    if (job.dryRun) {
      gateStatusLine = provisionText(roleOpen ? kPreviewManualEither : kPreviewManualFixed);
    } else if (roleOpen) {
      gateStatusLine = provisionText(manualTargeting ? kWatchEitherManual : kWatchEither).arg(port);
    } else if (manualTargeting) {
      gateStatusLine = provisionText(kWatchFixedManual).arg(*_gateEncoderFactoryIp, *_gateDecoderFactoryIp, *gateExpectedFactoryIp);
    } else {
      gateStatusLine =
          provisionText(kWatchFixed).arg(*_gateEncoderFactoryIp, *_gateDecoderFactoryIp, *gateExpectedFactoryIp, port);
    }
    _notifyNow();
    startDetached(_factoryDetectPollLoop(step, generation), QStringLiteral("factory detect poll"));
  } else {
    _armPreviewFactoryDetectTimer(step, index);
  }

  QPointer<AvBulkProvisionController> alive(this);
  const FactoryDetectGateResult result = co_await answer.wait();
  if (alive && !_disposed) {
    ++_factoryDetectGeneration;  // ends this gate's poll loop
    _cancelPreviewAutoTimer();
    awaitingFactoryDetect = false;
    gateStatusLine.reset();
    gateWrongRoleHint.reset();
    _factoryDetectCompleter.reset();
    _notifyNow();
  }
  co_return result;
}

QCoro::Task<void> AvBulkProvisionController::_waitForManualConnect(PortProvisionStep step, int index, int total,
                                                                  bool isPair) {
  if (_disposed) co_return;
  awaitingManualConnect = true;
  manualConnectIsPair = isPair;
  manualConnectPort = isPair ? index : step.port;
  manualConnectRole = step.role;
  manualConnectIndex = index;
  manualConnectTotal = total;
  _manualConnectCompleter.emplace();
  const PendingAnswer<> answer = *_manualConnectCompleter;
  _notifyNow();

  QPointer<AvBulkProvisionController> alive(this);
  co_await answer.wait();
  if (!alive || _disposed) co_return;
  awaitingManualConnect = false;
  manualConnectIsPair = false;
  manualConnectPort.reset();
  manualConnectRole.reset();
  _manualConnectCompleter.reset();
  _notifyNow();
}

QCoro::Task<PortContinueAction> AvBulkProvisionController::_waitForPortContinue(PortProvisionStep step, int index,
                                                                               int total, bool provisionSucceeded) {
  using namespace gates_detail;
  if (_disposed) co_return PortContinueAction::next;
  awaitingPortContinue = true;
  gatePort = step.port;
  gateRole = step.role;
  gateIndex = index;
  gateTotal = total;
  _portContinueAssignedIp.reset();
  for (auto row = job.registry.crbegin(); row != job.registry.crend(); ++row) {
    if (row->port != step.port || row->role != step.role) continue;
    if (row->assignedIp && !row->assignedIp->isEmpty()) _portContinueAssignedIp = row->assignedIp;
    break;
  }
  if (provisionSucceeded) {
    QString line = provisionText(kProvisioned);
    if (_portContinueAssignedIp) line += provisionText(kAssignedArrow) + *_portContinueAssignedIp;
    gateStatusLine = line + provisionText(kProvisionedContinue);
  } else {
    gateStatusLine = provisionText(kFailedContinue);
  }
  _portContinueCompleter.emplace();
  const PendingAnswer<PortContinueAction> answer = *_portContinueCompleter;
  _notifyNow();

  QPointer<AvBulkProvisionController> alive(this);
  const PortContinueAction action = co_await answer.wait();
  if (alive && !_disposed) {
    awaitingPortContinue = false;
    _portContinueAssignedIp.reset();
    gateStatusLine.reset();
    if (action == PortContinueAction::resumeAuto) manualTargeting = false;
    _portContinueCompleter.reset();
    _notifyNow();
  }
  co_return action;
}

QCoro::Task<void> AvBulkProvisionController::_factoryDetectPollLoop(PortProvisionStep step, qint64 generation) {
  QPointer<AvBulkProvisionController> alive(this);
  const auto loopAlive = [&] {
    return alive && !_disposed && awaitingFactoryDetect && _factoryDetectGeneration == generation &&
           gates_detail::detectGatePending(*this);
  };
  while (loopAlive()) {
    bool hit = false;
    try {
      // The probe reads its own copy: the job may change while it waits.
      const ProvisionJob snapshot = job;
      const BenchProbeOptions probeOptions = options().benchProbe;
      const BenchFactoryProbe probe = co_await BenchFactoryProber::probe(snapshot, true, true, probeOptions);
      if (!loopAlive()) co_return;
      hit = gates_detail::takeProbe(*this, step, probe);
    } catch (const std::exception&) {
      // A bench read that fails is tried again after the pause.
    }
    if (hit || !loopAlive()) co_return;
    co_await delay(options().factoryDetectPollPause);
  }
}

void AvBulkProvisionController::_recordFactorySightingsFromProbe(int port, const BenchFactoryProbe& probe,
                                                                 bool openDetection, std::optional<DeviceRole> role) {
  using namespace gates_detail;
  if (job.dryRun) return;
  const PortLedgerEntry* current = job.portLedger.find(port);
  const std::optional<PortLedgerEntry> before = current ? std::optional(*current) : std::nullopt;

  std::optional<DeviceRole> seen;
  std::optional<BenchFactorySettings> settings;
  if (openDetection) {
    if ((settings = answeredFor(probe, DeviceRole::encoder))) {
      seen = DeviceRole::encoder;
    } else if ((settings = answeredFor(probe, DeviceRole::decoder))) {
      seen = DeviceRole::decoder;
    }
  } else if (role && (settings = answeredFor(probe, *role))) {
    seen = role;
  }
  if (!seen) return;
  const std::optional<QString> mac = settings->mac.isEmpty() ? std::nullopt : std::optional(settings->mac);
  job.recordPortFactorySighting(port, settings->ip, mac, role.value_or(*seen), *seen);

  // The same unit seen again on every poll writes nothing.
  const PortLedgerEntry* after = job.portLedger.find(port);
  const bool changed = !before || !after || before->factoryIp != after->factoryIp ||
                       before->factoryMac != after->factoryMac || before->seenRole != after->seenRole;
  if (changed) _persistJobUnawaited();
}

void AvBulkProvisionController::_armPreviewFactoryDetectTimer(PortProvisionStep step, int index) {
  _cancelPreviewAutoTimer();
  if (!job.dryRun || !awaitingFactoryDetect || manualTargeting || !gates_detail::detectGatePending(*this)) return;
  // A step without a port is no run step: the gate's own expectation decides.
  const bool hasStep = step.port != 0;
  const bool roleOpen = hasStep ? step.inferRoleAtDetect : !gateExpectedFactoryIp || gateExpectedFactoryIp->isEmpty();
  DeviceRole role = DeviceRole::encoder;
  if (roleOpen)
    role = index % 2 == 1 ? DeviceRole::encoder : DeviceRole::decoder;  // 1-based: the first port is an encoder
  else if (gateRole)
    role = *gateRole;
  else if (hasStep)
    role = step.role;
  const QString ip = job.factoryIpFor(role);
  previewAutoDeadline = now().addMSecs(options().previewAutoDelay.count());
  const qint64 generation = ++runInternals(*this).previewCountdownGeneration;
  startDetached(gates_detail::previewCountdown(QPointer<AvBulkProvisionController>(this), generation, role, ip),
                QStringLiteral("preview auto-detect countdown"));
}

void AvBulkProvisionController::_cancelPreviewAutoTimer() {
  // The countdown waits through `delay`; moving its generation on ends it.
  ++runInternals(*this).previewCountdownGeneration;
  previewAutoDeadline.reset();
}

void AvBulkProvisionController::_answerOpenGatesForShutdown() {
  _cancelPreviewAutoTimer();
  if (_manualConnectCompleter && _manualConnectCompleter->isPending()) _manualConnectCompleter->answer();
  if (_factoryDetectCompleter && _factoryDetectCompleter->isPending())
    _factoryDetectCompleter->answer(FactoryDetectSkipped{});
  if (_portContinueCompleter && _portContinueCompleter->isPending())
    _portContinueCompleter->answer(PortContinueAction::next);
}

}  // namespace brelo::avbp
