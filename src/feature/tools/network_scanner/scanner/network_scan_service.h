#pragma once
// Sweeps a list of addresses in batches: each batch is probed at once and
// finishes whole before the next starts.
#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "feature/tools/network_scanner/scanner/host_probe.h"
#include "feature/tools/network_scanner/domain/scanned_host.h"

namespace brelo::network_scanner {

using HostProbeFunction = std::function<QCoro::Task<HostProbeResult>(QString)>;

struct ScanCallOptions {
  std::optional<int> concurrency;
  HostProbeFunction probe;
  std::function<void(int done, int total)> onProgress;
  std::function<void(const ScannedHostPtr&)> onHostUpdated;
};

class NetworkScanService {
 public:
  static constexpr int kDefaultConcurrency = 24;

  explicit NetworkScanService(int concurrency = kDefaultConcurrency, HostProbeFunction probe = {});

  // The rows of the batches that started, in address order. An error thrown by
  // the probe ends the batch wait and leaves the call.
  QCoro::Task<QList<ScannedHostPtr>> scan(QStringList addresses, ScanCallOptions options = {});
  void cancel() { m_cancelled = true; }
  bool isCancelled() const { return m_cancelled; }

  int concurrency() const { return m_concurrency; }

 private:
  QCoro::Task<ScannedHostPtr> scanOne(QString address, HostProbeFunction probe, ScanCallOptions* options, int total,
                                      int* done);

  int m_concurrency;
  HostProbeFunction m_probe;
  bool m_cancelled = false;
};

}  // namespace brelo::network_scanner
