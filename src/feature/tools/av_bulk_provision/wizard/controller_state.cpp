#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

#include <QTimer>

#include "feature/tools/av_bulk_provision/job/features.h"

// Not written yet: every member answers its empty value.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace brelo::avbp {

AvBulkProvisionController::AvBulkProvisionController(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {
  _networkDiscover = std::make_shared<ProvisioningNetworkDiscover>(m_options.discover);
  AvBulkProvisionFeatures::clampJob(job);
}

AvBulkProvisionController::~AvBulkProvisionController() = default;

QDateTime AvBulkProvisionController::now() const {
  return m_options.now ? m_options.now() : QDateTime::currentDateTime();
}

std::chrono::steady_clock::time_point AvBulkProvisionController::steadyNow() const {
  return m_options.steadyNow ? m_options.steadyNow() : std::chrono::steady_clock::now();
}

QCoro::Task<void> AvBulkProvisionController::delay(std::chrono::milliseconds duration) const {
  static const ProvisionDelay precise = preciseProvisionDelay();
  // Named first: a task made inside the co_await expression (here by the
  // conditional) is destroyed too early by this compiler.
  QCoro::Task<void> wait = m_options.delay ? m_options.delay(duration) : precise(duration);
  co_await std::move(wait);
}

void AvBulkProvisionController::_notifyNow() {
  if (_batchEditing) return;
  _invalidateJourneyCache();
  _flushNotify();
}

void AvBulkProvisionController::_notifyThrottled() {
  if (_batchEditing) return;
  _invalidateJourneyCache();
  const auto at = steadyNow();
  if (!_lastNotifyAt || at - *_lastNotifyAt >= m_options.notifyThrottle) {
    _flushNotify();
    return;
  }
  if (_notifyTimer && _notifyTimer->isActive()) return;
  if (!_notifyTimer) {
    _notifyTimer = new QTimer(this);
    _notifyTimer->setSingleShot(true);
    _notifyTimer->setTimerType(Qt::PreciseTimer);
    connect(_notifyTimer, &QTimer::timeout, this, [this] { _flushNotify(); });
  }
  _notifyTimer->start(m_options.notifyThrottle);
}

void AvBulkProvisionController::_flushNotify() {
  if (_disposed) return;
  if (_notifyTimer) _notifyTimer->stop();
  _lastNotifyAt = steadyNow();
  if (!_journeyCacheValid) _rebuildJourneyCache();
  emit changed();
}








const QList<DeviceJourneyView>& AvBulkProvisionController::deviceJourneys() {
  static const QList<DeviceJourneyView> empty;
  return empty;
}

const DeviceJourneyStageCounts& AvBulkProvisionController::journeyStageCounts() {
  static const DeviceJourneyStageCounts empty;
  return empty;
}

void AvBulkProvisionController::_rebuildJourneyCache() {
}

void AvBulkProvisionController::_invalidateJourneyCache() {
}

QCoro::Task<void> AvBulkProvisionController::_persistJob() {
  co_return;
}

void AvBulkProvisionController::_persistJobUnawaited() {
}

void AvBulkProvisionController::_sanitizeInterruptedRegistry() {
}

void AvBulkProvisionController::_syncVerificationPassedFromRegistry() {
}

void AvBulkProvisionController::_syncRunProgressFromJob() {
}

int AvBulkProvisionController::_maxRegistryDeviceIndex() const {
  return int{};
}

}  // namespace brelo::avbp
