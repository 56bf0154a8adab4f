#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

// Not written yet: every member answers its empty value.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace brelo::avbp {

void AvBulkProvisionController::startBenchAuto() {
}

QCoro::Task<void> AvBulkProvisionController::_recordBenchError(QString message, std::optional<DeviceRole> role, bool stopAuto) {
  co_return;
}

BenchLiveContext AvBulkProvisionController::benchLiveContext() const {
  return BenchLiveContext{};
}

BenchSubnetMapModel AvBulkProvisionController::benchSubnetMap() const {
  return BenchSubnetMapModel{};
}

void AvBulkProvisionController::nextSwitchPort() {
}

void AvBulkProvisionController::previousSwitchPort() {
}

QCoro::Task<void> AvBulkProvisionController::resumeFactoryDetectAuto() {
  co_return;
}

std::optional<int> AvBulkProvisionController::previewAutoSecondsRemaining() const {
  return std::optional<int>{};
}

QCoro::Task<void> AvBulkProvisionController::isolateFocusPort() {
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::isolateAll() {
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::fetchFocusPort() {
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::refreshPortIsolationStatus() {
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::openReviewPortWatch() {
  co_return;
}

void AvBulkProvisionController::nextReviewPort() {
}

void AvBulkProvisionController::previousReviewPort() {
}

void AvBulkProvisionController::jumpReviewPort(int port) {
}

}  // namespace brelo::avbp
