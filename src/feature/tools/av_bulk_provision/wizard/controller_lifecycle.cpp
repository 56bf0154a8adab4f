#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

// Not written yet: every member answers its empty value.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace brelo::avbp {

QCoro::Task<void> AvBulkProvisionController::initialize() {
  co_return;
}

void AvBulkProvisionController::dispose() {
}

QCoro::Task<void> AvBulkProvisionController::waitForShutdownRestore() {
  co_return;
}

bool AvBulkProvisionController::isResumableJob(const ProvisionJob& job) {
  return bool{};
}

int AvBulkProvisionController::suggestedStepForJob(const ProvisionJob& job) {
  return int{};
}

QString AvBulkProvisionController::resumeSummary(const ProvisionJob& job) {
  return QString{};
}

void AvBulkProvisionController::confirmResume() {
}

QCoro::Task<void> AvBulkProvisionController::declineResumeAndStartNew() {
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::startNewJob() {
  co_return;
}

}  // namespace brelo::avbp
