#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

// Not written yet: every member answers its empty value.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace brelo::avbp {

QCoro::Task<void> AvBulkProvisionController::startProvisioning() {
  co_return;
}

std::shared_ptr<ProvisioningOrchestrator> AvBulkProvisionController::_createOrchestrator() {
  return std::shared_ptr<ProvisioningOrchestrator>{};
}

OrchestratorCallbacks AvBulkProvisionController::_orchestratorCallbacks() {
  return OrchestratorCallbacks{};
}

void AvBulkProvisionController::_onOrchestratorEvent(const OrchestratorEvent& event) {
}

std::optional<DeviceRole> AvBulkProvisionController::_roleForPort(int port) const {
  return std::optional<DeviceRole>{};
}

void AvBulkProvisionController::_syncRegistryIntoSweepResult(std::optional<QStringList> ips) {
}

QCoro::Task<void> AvBulkProvisionController::abortProvisioning() {
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::abortProvisioningAndWait() {
  co_return;
}

void AvBulkProvisionController::_discardDryRunProgress() {
}

void AvBulkProvisionController::stopBenchAuto() {
}

void AvBulkProvisionController::_clearBenchLiveOverlay() {
}

void AvBulkProvisionController::clearBenchAutoError() {
}

}  // namespace brelo::avbp
