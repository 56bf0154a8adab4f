#pragma once
// The TCP scan a sweep runs, held in a slot the sweep shares with the object
// that started it: dropping that object mid-scan leaves the sweep nothing
// dangling, and its cancel still reaches the running scan.
#include <functional>
#include <memory>

#include <QList>
#include <QStringList>
#include <QCoroTask>

#include "feature/tools/network_scanner/scanner/network_scan_service.h"

namespace brelo::avbp {

class BenchScanSlot {
 public:
  struct Outcome {
    QList<network_scanner::ScannedHostPtr> hosts;
    // Cancelled before every batch ran.
    bool stoppedEarly = false;
  };

  // No further batch of the running scan starts.
  void cancel();

  // Scans `targets`, `concurrency` probes at a time, the scan in `slot`
  // while it runs; `onProgress(done, total)` as probes finish.
  static QCoro::Task<Outcome> scan(std::shared_ptr<BenchScanSlot> slot, QStringList targets, int concurrency,
                                   network_scanner::HostProbeFunction probe, std::function<void(int, int)> onProgress);

 private:
  std::shared_ptr<network_scanner::NetworkScanService> m_scan;
};

}  // namespace brelo::avbp
