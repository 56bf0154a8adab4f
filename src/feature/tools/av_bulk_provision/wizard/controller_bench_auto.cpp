#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

// Not written yet: every member answers its empty value.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace brelo::avbp {

bool AvBulkProvisionController::startBenchAuto() {
  return false;
}

bool AvBulkProvisionController::resumeBenchAutoAfterError() {
  return false;
}

bool AvBulkProvisionController::benchStallLooksStuck() const {
  return false;
}

std::optional<QString> AvBulkProvisionController::benchStallHint() const {
  return std::optional<QString>{};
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

}  // namespace brelo::avbp
