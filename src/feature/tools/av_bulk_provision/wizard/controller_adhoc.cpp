#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

// Not written yet: every member answers its empty value.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace brelo::avbp {

QCoro::Task<void> AvBulkProvisionController::provisionAdHocDevice(DeviceRole role) {
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::_runAdHocDeviceProvision(bool waitForManualConnect, DeviceRole role, std::optional<EndpointDetection> preDetected) {
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::_provisionAdHocBenchDeviceManual(DeviceRole role) {
  co_return;
}

QCoro::Task<int> AvBulkProvisionController::_reserveBenchDeviceIndex() {
  co_return int{};
}

void AvBulkProvisionController::_seedBenchDeviceIndexSeqFromRegistry() {
}

void AvBulkProvisionController::confirmManualPhysicalConnect() {
}

bool AvBulkProvisionController::queueVi794ManualChannel(const QString& text) {
  return bool{};
}

void AvBulkProvisionController::clearVi794ManualChannelQueue() {
}

QSet<QString> AvBulkProvisionController::_vi794UsedChannelIds() const {
  return QSet<QString>{};
}

}  // namespace brelo::avbp
