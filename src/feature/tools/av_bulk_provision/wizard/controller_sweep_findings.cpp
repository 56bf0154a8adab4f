#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

// Not written yet: every member answers its empty value.
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace brelo::avbp {

std::optional<IpPoolSweepEntry> AvBulkProvisionController::sweepEntryForIp(const QString& ip) const {
  return std::optional<IpPoolSweepEntry>{};
}

QCoro::Task<void> AvBulkProvisionController::acknowledgeSweepHost(QString ip) {
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::reconcileSweepRegistryIp(QString ip, QString registryEntryId) {
  co_return;
}

QCoro::Task<void> AvBulkProvisionController::adoptSweepHost(QString ip) {
  co_return;
}

}  // namespace brelo::avbp
