#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

// Not written yet: every member answers its empty value.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace brelo::avbp {

bool AvBulkProvisionController::isWizardStepIncluded(const ProvisionJob& job, int step) {
  return bool{};
}

int AvBulkProvisionController::includedWizardStepCount(const ProvisionJob& job) {
  return int{};
}

int AvBulkProvisionController::wizardDisplayIndex(const ProvisionJob& job, int step) {
  return int{};
}

int AvBulkProvisionController::rawStepAtDisplayIndex(const ProvisionJob& job, int position) {
  return int{};
}

int AvBulkProvisionController::nextWizardStep(const ProvisionJob& job, int step) {
  return int{};
}

int AvBulkProvisionController::previousWizardStep(const ProvisionJob& job, int step) {
  return int{};
}

bool AvBulkProvisionController::isWizardLastStep(const ProvisionJob& job, int step) {
  return bool{};
}

bool AvBulkProvisionController::validateStep(int step) const {
  return bool{};
}

QStringList AvBulkProvisionController::poolCapacityIssues() const {
  return QStringList{};
}

bool AvBulkProvisionController::needsSwitchSetup() const {
  return bool{};
}

bool AvBulkProvisionController::blocksWizardExit() const {
  return bool{};
}

bool AvBulkProvisionController::canContinueFromCurrentStep() const {
  return bool{};
}

void AvBulkProvisionController::goToStep(int step) {
}

QCoro::Task<void> AvBulkProvisionController::prepareLeaveRunStep() {
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::preparePreviewAdvanceTowardVerify() {
  co_return;
}

}  // namespace brelo::avbp
