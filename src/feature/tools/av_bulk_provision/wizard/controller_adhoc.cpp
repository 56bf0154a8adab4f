#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <stdexcept>

#include <QPointer>

#include "common/error_text.h"

namespace brelo::avbp {

// The chain that runs bench jobs one at a time: each job waits for the
// answer of the one queued before it.
struct WizardAdHocInternals {
  PendingAnswer<> benchJobSerial = [] {
    PendingAnswer<> done;
    done.answer();
    return done;
  }();
};

namespace adhoc_detail {

const QString kManualLogPrefix = QStringLiteral("[manual] ");
const QString kQueueEmpty = QStringLiteral("Enter a channel id");
const QString kQueueBadId = QStringLiteral("Need 8-octet channel id (e.g. a1-b2-c3-d4-e5-f6-00-00)");
const QString kQueueLogPrefix = QStringLiteral("[bench] Queued manual VI794 channel ");
constexpr int kChannelIdHexDigits = 16;

QString roleLabel(DeviceRole role) {
  return role == DeviceRole::encoder ? QStringLiteral("Encoder") : QStringLiteral("Decoder");
}

WizardAdHocInternals& internals(AvBulkProvisionController& c) {
  if (!c._adHoc) c._adHoc = std::make_shared<WizardAdHocInternals>();
  return *c._adHoc;
}

// Runs `action` after every bench job queued before it has ended; the chain
// goes on whether the action succeeds or fails.
template <typename T>
QCoro::Task<T> withBenchJobSerial(AvBulkProvisionController& c, std::function<QCoro::Task<T>()> action) {
  WizardAdHocInternals& state = internals(c);
  const PendingAnswer<> previous = state.benchJobSerial;
  PendingAnswer<> mine;
  state.benchJobSerial = mine;
  co_await previous.wait();
  std::exception_ptr failure;
  std::optional<T> value;
  try {
    value = co_await action();
  } catch (...) {
    failure = std::current_exception();
  }
  mine.answer();
  if (failure) std::rethrow_exception(failure);
  co_return std::move(*value);
}

}  // namespace adhoc_detail

QCoro::Task<void> AvBulkProvisionController::provisionAdHocDevice(DeviceRole role) {
  if (running || isBenchProvisioning() || !usesAdHocManualProvisioning()) co_return;
  if (usesAdHocPairProvisioning() && !job.dryRun) {
    co_await _provisionAdHocBenchDeviceManual(role);
  } else {
    co_await _runAdHocDeviceProvision(!job.dryRun, role);
  }
}

QCoro::Task<void> AvBulkProvisionController::_runAdHocDeviceProvision(bool waitForManualConnect, DeviceRole role,
                                                                      std::optional<EndpointDetection> preDetected) {
  if (running || !usesAdHocManualProvisioning()) co_return;
  const QPointer<AvBulkProvisionController> self(this);
  running = true;
  abortRequested = false;
  switchLostMessage.reset();
  currentPort.reset();
  currentRole = role;
  _notifyNow();

  std::exception_ptr failure;
  try {
    const std::shared_ptr<ProvisioningOrchestrator> orchestrator = _createOrchestrator();
    if (!orchestrator) throw std::runtime_error("No orchestrator for the ad hoc device");
    _orchestrator = orchestrator;
    const int deviceIndex = co_await _reserveBenchDeviceIndex();
    if (!self) co_return;
    OrchestratorCallbacks callbacks;
    if (waitForManualConnect && !job.dryRun) {
      callbacks.waitForManualConnect = [self](PortProvisionStep step, int index, int total,
                                              bool isPair) -> QCoro::Task<void> {
        if (!self) co_return;
        co_await self->_waitForManualConnect(std::move(step), index, total, isPair);
      };
    }
    const OrchestratorEventSink onEvent = [self](const OrchestratorEvent& event) {
      if (self && !self->_disposed) self->_onOrchestratorEvent(event);
    };
    const bool skipManualConnect = !waitForManualConnect;
    co_await orchestrator->provisionAdHocDevice(role, onEvent, preDetected, deviceIndex, skipManualConnect,
                                                callbacks);
    if (!self) co_return;
    // A closed wizard saves nothing more; its shutdown owns the job now.
    if (!_disposed) co_await _persistJob();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  running = false;
  currentPort.reset();
  currentRole.reset();
  _notifyNow();
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> AvBulkProvisionController::_provisionAdHocBenchDeviceManual(DeviceRole role) {
  const QPointer<AvBulkProvisionController> self(this);
  const QString factoryIp = DefaultIdentities::forModel(job.endpointModelFor(role), role).ip;
  const QString label = adhoc_detail::roleLabel(role);
  const bool encoder = role == DeviceRole::encoder;

  std::optional<QString> miss;
  std::optional<BenchFactorySettings> settings;
  {
    const ProvisionJob snapshot = job;
    const bool decoder = !encoder;
    const BenchProbeOptions probeOptions = options().benchProbe;
    const BenchFactoryProbe probe = co_await BenchFactoryProber::probe(snapshot, encoder, decoder, probeOptions);
    if (!self || _disposed) co_return;
    const bool present = encoder ? probe.encoderPresent : probe.decoderPresent;
    settings = encoder ? probe.encoderSettings : probe.decoderSettings;
    if (!present || !settings) {
      miss = QStringLiteral("No %1 at %2 — check PC subnet and cable").arg(label, factoryIp);
    } else if (settings->mac.isEmpty()) {
      const BenchFactorySettings unread = *settings;
      settings = co_await BenchFactoryProber::enrichFactorySettings(snapshot, unread, probeOptions);
      if (!self || _disposed) co_return;
      if (!settings) miss = QStringLiteral("Detected %1 at %2 but could not read MAC").arg(label, factoryIp);
    }
  }
  if (miss) {
    job.appendLog(adhoc_detail::kManualLogPrefix + *miss);
    co_await _persistJob();
    if (!self) co_return;
    _notifyNow();
    co_return;
  }

  std::exception_ptr failure;
  try {
    const std::optional<EndpointDetection> found = EndpointDetection{settings->ip, settings->mac, role};
    co_await _runAdHocDeviceProvision(false, role, found);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self || _disposed || !failure) co_return;
  // A pair lane reports through the job log; the run page stays usable.
  job.appendLog(adhoc_detail::kManualLogPrefix + label + QStringLiteral(": ") + exceptionMessage(failure));
  co_await _persistJob();
  if (!self) co_return;
  _notifyNow();
}

QCoro::Task<int> AvBulkProvisionController::_reserveBenchDeviceIndex() {
  const QPointer<AvBulkProvisionController> self(this);
  const std::function<QCoro::Task<int>()> reserve = [self]() -> QCoro::Task<int> {
    if (!self) throw std::runtime_error("The wizard was closed");
    const int next = int(std::max<qint64>(self->_maxRegistryDeviceIndex(), self->_benchDeviceIndexSeq) + 1);
    self->_benchDeviceIndexSeq = next;
    co_return next;
  };
  const int index = co_await adhoc_detail::withBenchJobSerial<int>(*this, reserve);
  co_return index;
}

void AvBulkProvisionController::_seedBenchDeviceIndexSeqFromRegistry() {
  _benchDeviceIndexSeq = _maxRegistryDeviceIndex();
}

void AvBulkProvisionController::confirmManualPhysicalConnect() {
  if (_manualConnectCompleter && _manualConnectCompleter->isPending()) _manualConnectCompleter->answer();
}

bool AvBulkProvisionController::queueVi794ManualChannel(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) {
    _vi794QueueMessage = adhoc_detail::kQueueEmpty;
    _notifyNow();
    return false;
  }
  const QString id = Vi794Allocate::normalizeChannelId(trimmed);
  if (Vi794Allocate::hexDigits(id).size() != adhoc_detail::kChannelIdHexDigits) {
    _vi794QueueMessage = adhoc_detail::kQueueBadId;
    _notifyNow();
    return false;
  }
  if (_vi794UsedChannelIds().contains(id) || _vi794ManualChannelQueue.contains(id)) {
    _vi794QueueMessage = QStringLiteral("Channel %1 already queued or provisioned").arg(id);
    _notifyNow();
    return false;
  }
  _vi794ManualChannelQueue.append(id);
  _vi794QueueMessage.reset();
  job.appendLog(adhoc_detail::kQueueLogPrefix + id);
  _notifyNow();
  return true;
}

void AvBulkProvisionController::clearVi794ManualChannelQueue() {
  _vi794ManualChannelQueue.clear();
  _vi794QueueMessage.reset();
  _notifyNow();
}

QSet<QString> AvBulkProvisionController::_vi794UsedChannelIds() const {
  QSet<QString> used;
  for (const DeviceRegistryEntry& row : job.registry) {
    if (row.status == ProvisioningStatus::failed || !row.assignedMac || row.assignedMac->isEmpty()) continue;
    used.insert(Vi794Allocate::normalizeChannelId(*row.assignedMac));
  }
  return used;
}

}  // namespace brelo::avbp
