#include "feature/tools/av_bulk_provision/bench/bench_scan_slot.h"

namespace brelo::avbp {

void BenchScanSlot::cancel() {
  if (m_scan) m_scan->cancel();
}

QCoro::Task<BenchScanSlot::Outcome> BenchScanSlot::scan(std::shared_ptr<BenchScanSlot> slot, QStringList targets,
                                                        int concurrency, network_scanner::HostProbeFunction probe,
                                                        std::function<void(int, int)> onProgress) {
  auto service = std::make_shared<network_scanner::NetworkScanService>(concurrency, probe);
  slot->m_scan = service;
  network_scanner::ScanCallOptions call;
  call.concurrency = concurrency;
  call.onProgress = onProgress;
  Outcome outcome;
  try {
    outcome.hosts = co_await service->scan(targets, call);
  } catch (...) {
    slot->m_scan.reset();
    throw;
  }
  outcome.stoppedEarly = service->isCancelled();
  slot->m_scan.reset();
  co_return outcome;
}

}  // namespace brelo::avbp
