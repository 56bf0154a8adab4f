#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

// Not written yet: every member answers its empty value.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace brelo::avbp {

const PortLedgerEntry* AvBulkProvisionController::portReviewEntry() const {
  return nullptr;
}

bool AvBulkProvisionController::showPortReviewCard() const {
  return bool{};
}

void AvBulkProvisionController::enterPortReviewMode() {
}

void AvBulkProvisionController::exitPortReviewMode() {
}

QCoro::Task<void> AvBulkProvisionController::_awaitExitPortReviewMode() {
  co_return;
}

void AvBulkProvisionController::_schedulePortReviewProbe() {
}

QCoro::Task<void> AvBulkProvisionController::_runPortReviewProbe(int port, QString expectedIp, qint64 generation) {
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::closeReviewPortWatch() {
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::_reviewWatchSettle(QString text) {
  co_return;
}

void AvBulkProvisionController::setIsolationFocusPort(int port) {
}

QCoro::Task<void> AvBulkProvisionController::restoreAllPorts() {
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::_ensureIsolationSession() {
  co_return;
}

QCoro::Task<SwitchApi*> AvBulkProvisionController::_requireIsolationApi() {
  co_return nullptr;
}

QCoro::Task<void> AvBulkProvisionController::_isolationSettle(QString text) {
  co_return;
}

void AvBulkProvisionController::_markPortsStatus(const QList<int>& ports, PortIsolationUiStatus status) {
}

void AvBulkProvisionController::_syncIsolationStatusAfterOrchestratorBatch(bool isolated) {
}

void AvBulkProvisionController::_clearIsolationStatusMap() {
}

}  // namespace brelo::avbp
