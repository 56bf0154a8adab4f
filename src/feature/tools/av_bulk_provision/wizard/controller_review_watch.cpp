#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

// Not written yet: every member answers its empty value.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace brelo::avbp {

std::optional<PortLedgerEntry> AvBulkProvisionController::portReviewLedger() const {
  return std::optional<PortLedgerEntry>{};
}

bool AvBulkProvisionController::isReviewWatchingCurrent() const {
  return false;
}

bool AvBulkProvisionController::canOpenReviewPortWatch() const {
  return false;
}

bool AvBulkProvisionController::canCloseReviewPortWatch() const {
  return false;
}

bool AvBulkProvisionController::canNextReviewPort() const {
  return false;
}

bool AvBulkProvisionController::canPreviousReviewPort() const {
  return false;
}

QCoro::Task<void> AvBulkProvisionController::openReviewPortWatch() {
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::_reviewWatchPollLoop(int port, qint64 generation) {
  co_return;
}

void AvBulkProvisionController::nextReviewPort() {
}

void AvBulkProvisionController::previousReviewPort() {
}

void AvBulkProvisionController::jumpReviewPort(int port) {
}

}  // namespace brelo::avbp
