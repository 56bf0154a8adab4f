#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

// Not written yet: every member answers its empty value.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace brelo::avbp {

QCoro::Task<void> AvBulkProvisionController::runVerification() {
  co_return;
}

QCoro::Task<bool> AvBulkProvisionController::saveToBoot(bool defer) {
  co_return bool{};
}

QCoro::Task<void> AvBulkProvisionController::finishVerifiedJobWithoutCommit() {
  co_return;
}

QString AvBulkProvisionController::provisionResultsSummary() const {
  return QString{};
}

QCoro::Task<void> AvBulkProvisionController::acknowledgeProvisionResults() {
  co_return;
}

bool AvBulkProvisionController::shouldConfirmProvisionResults() const {
  return bool{};
}

QCoro::Task<void> AvBulkProvisionController::retryFailedEntry(QString id) {
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::removeRegistryEntry(QString id) {
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::removeAllFailedRegistryEntries() {
  co_return;
}

bool AvBulkProvisionController::isRegistryMutationBlocked() const {
  return bool{};
}

void AvBulkProvisionController::_reclassifySweepResult(std::optional<QStringList> ips) {
}

bool AvBulkProvisionController::canExportToDeviceList() const {
  return bool{};
}

QCoro::Task<ProvisionDeviceListImportResult> AvBulkProvisionController::addToDeviceList(QString tag) {
  co_return ProvisionDeviceListImportResult{};
}

QString AvBulkProvisionController::suggestedDeviceListTag() const {
  return QString{};
}

bool AvBulkProvisionController::exportsIp755MatrixToDeviceList() const {
  return bool{};
}

int AvBulkProvisionController::runTotalCount() const {
  return int{};
}

}  // namespace brelo::avbp
