#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

// Not written yet: every member answers its empty value.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace brelo::avbp {

QCoro::Task<FactoryDetectGateResult> AvBulkProvisionController::_waitForFactoryDetect(PortProvisionStep step, int index, int total) {
  co_return FactoryDetectGateResult{};
}

QCoro::Task<void> AvBulkProvisionController::_waitForManualConnect(PortProvisionStep step, int index, int total, bool isPair) {
  co_return;
}

QCoro::Task<PortContinueAction> AvBulkProvisionController::_waitForPortContinue(PortProvisionStep step, int index, int total, bool provisionSucceeded) {
  co_return PortContinueAction{};
}

QCoro::Task<void> AvBulkProvisionController::_factoryDetectPollLoop(PortProvisionStep step, qint64 generation) {
  co_return;
}

void AvBulkProvisionController::_recordFactorySightingsFromProbe(int port, const BenchFactoryProbe& probe, bool openDetection, std::optional<DeviceRole> role) {
}

void AvBulkProvisionController::_armPreviewFactoryDetectTimer(PortProvisionStep step, int index) {
}

void AvBulkProvisionController::_cancelPreviewAutoTimer() {
}

void AvBulkProvisionController::_answerOpenGatesForShutdown() {
}

}  // namespace brelo::avbp
