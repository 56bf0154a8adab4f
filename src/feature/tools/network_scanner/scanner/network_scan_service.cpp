#include "feature/tools/network_scanner/scanner/network_scan_service.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace brelo::network_scanner {

NetworkScanService::NetworkScanService(int concurrency, HostProbeFunction probe)
    : m_concurrency(concurrency), m_probe(std::move(probe)) {
  if (!m_probe) m_probe = [](QString host) { return HostProbe::probe(std::move(host)); };
}

QCoro::Task<ScannedHostPtr> NetworkScanService::scanOne(QString address, HostProbeFunction probe,
                                                        ScanCallOptions* options, int total, int* done) {
  if (m_cancelled) co_return std::make_shared<ScannedHost>(address);
  ScannedHostInit init;
  init.state = ScannedHostState::probing;
  auto row = std::make_shared<ScannedHost>(address, init);
  if (options->onHostUpdated) options->onHostUpdated(row);
  auto probing = probe(address);
  const HostProbeResult result = co_await std::move(probing);
  if (m_cancelled) {
    row->state = ScannedHostState::pending;
  } else {
    row->state = result.reachable ? ScannedHostState::alive : ScannedHostState::unreachable;
    row->latencyMs = result.latencyMs;
    if (result.reachable) row->discoverySource = HostDiscoverySource::tcp;
  }
  *done += 1;
  if (options->onProgress) options->onProgress(*done, total);
  if (options->onHostUpdated) options->onHostUpdated(row);
  co_return row;
}

QCoro::Task<QList<ScannedHostPtr>> NetworkScanService::scan(QStringList addresses, ScanCallOptions options) {
  m_cancelled = false;
  const int concurrency = std::max(1, options.concurrency.value_or(m_concurrency));
  const HostProbeFunction probe = options.probe ? options.probe : m_probe;
  QList<ScannedHostPtr> result;
  int done = 0;
  const int total = int(addresses.size());
  for (int offset = 0; offset < total && !m_cancelled; offset += concurrency) {
    const int count = std::min(concurrency, total - offset);
    std::vector<QCoro::Task<ScannedHostPtr>> batch;
    batch.reserve(size_t(count));
    for (int i = 0; i < count; ++i) batch.push_back(scanOne(addresses[offset + i], probe, &options, total, &done));
    // Every task of the batch ends before the call goes on, also when one of
    // them throws: they use this frame's options and counter.
    std::exception_ptr error;
    QList<ScannedHostPtr> rows;
    for (auto& task : batch) {
      try {
        rows << co_await std::move(task);
      } catch (...) {
        if (!error) error = std::current_exception();
      }
    }
    if (error) std::rethrow_exception(error);
    result << rows;
  }
  co_return result;
}

}  // namespace brelo::network_scanner
