#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

// Not written yet: every member answers its empty value.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace brelo::avbp {

PortIsolationUiStatus AvBulkProvisionController::isolationStatusFor(int port) const {
  return PortIsolationUiStatus{};
}

PortIsolationUiStatus AvBulkProvisionController::focusIsolationStatus() const {
  return PortIsolationUiStatus{};
}

bool AvBulkProvisionController::canUseIsolationControls() const {
  return false;
}

bool AvBulkProvisionController::canAttemptFetchPort() const {
  return false;
}

bool AvBulkProvisionController::canFetchFocusPort() const {
  return false;
}

std::optional<int> AvBulkProvisionController::previewAutoSecondsRemaining() const {
  return std::optional<int>{};
}

void AvBulkProvisionController::nextSwitchPort() {
}

void AvBulkProvisionController::previousSwitchPort() {
}

QCoro::Task<void> AvBulkProvisionController::resumeFactoryDetectAuto() {
  co_return;
}

QCoro::Task<bool> AvBulkProvisionController::fetchFocusPort() {
  co_return bool{};
}

QCoro::Task<bool> AvBulkProvisionController::_ensureFocusPortOpen() {
  co_return bool{};
}

QCoro::Task<void> AvBulkProvisionController::refreshPortIsolationStatus() {
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::isolateFocusPort() {
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::isolateAll() {
  co_return;
}

}  // namespace brelo::avbp
