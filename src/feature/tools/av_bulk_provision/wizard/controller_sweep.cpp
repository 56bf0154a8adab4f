#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

// Not written yet: every member answers its empty value.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace brelo::avbp {

QCoro::Task<void> AvBulkProvisionController::startPoolSubnetSweep() {
  co_return;
}

void AvBulkProvisionController::cancelPoolSubnetSweep(bool discardPendingResult) {
}

void AvBulkProvisionController::maybeAutoStartPoolSubnetSweep() {
}

void AvBulkProvisionController::_schedulePoolSubnetSweepIfNeeded() {
}

bool AvBulkProvisionController::_shouldAutoStartPoolSubnetSweepOnStep(int step) const {
  return bool{};
}

IpPoolSweepResult AvBulkProvisionController::_simulatePoolSweepResult() const {
  return IpPoolSweepResult{};
}

QCoro::Task<void> AvBulkProvisionController::runQuickNetworkDiscovery() {
  co_return;
}

void AvBulkProvisionController::cancelNetworkDiscovery() {
}

QCoro::Task<void> AvBulkProvisionController::openNetworkScanner() {
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::loadScannerSuggestions() {
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::_refreshScannerSuggestions() {
  co_return;
}

std::optional<QString> AvBulkProvisionController::scannerSessionLabel() const {
  return std::optional<QString>{};
}

}  // namespace brelo::avbp
