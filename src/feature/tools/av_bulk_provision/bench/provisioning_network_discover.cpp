#include "feature/tools/av_bulk_provision/bench/provisioning_network_discover.h"

#include <algorithm>
#include <exception>

#include "feature/tools/network_scanner/domain/ip_range.h"
#include "feature/tools/network_scanner/import/scanner_session_store.h"
#include "services/net/local_ipv4.h"

namespace brelo::avbp {

using network_scanner::IpRange;

ProvisioningNetworkDiscover::ProvisioningNetworkDiscover() : ProvisioningNetworkDiscover(Options{}) {}

ProvisioningNetworkDiscover::ProvisioningNetworkDiscover(Options options) : m_options(std::move(options)) {
  if (!m_options.wifiAddress) m_options.wifiAddress = [] { return LocalIpv4Platform::wifiIpv4(); };
  if (!m_options.probe) {
    m_options.probe = [](QString host) {
      network_scanner::HostProbeOptions o;
      o.ports = {80};
      o.timeout = kProbeTimeout;
      o.parallelPorts = true;
      return network_scanner::HostProbe::probe(std::move(host), o);
    };
  }
}

void ProvisioningNetworkDiscover::cancel() {
  m_scan->cancel();
}

QCoro::Task<ProvisioningDiscoverResult> ProvisioningNetworkDiscover::run(std::function<void(int, int)> onProgress) {
  // Copies only: the caller may drop this object while the sweep runs.
  const Options options = m_options;
  const std::shared_ptr<BenchScanSlot> scan = m_scan;
  ProvisioningDiscoverResult result;
  const auto failed = [](QString why) {
    ProvisioningDiscoverResult r;
    r.error = std::move(why);
    return r;
  };

  std::optional<IpRange> range;
  QString label;
  try {
    const std::optional<QString> wifi = options.wifiAddress();
    const QString address = wifi.value_or(QString()).trimmed();
    if (address.isEmpty()) co_return failed(QString::fromUtf8(kDiscoverNoWifi));
    range = IpRange::localSubnetFromHost(address);
    if (!range) co_return failed(QString::fromUtf8(kDiscoverBadWifi));
    label = QString::fromUtf8(kDiscoverSubnetLabelPrefix) + address + QStringLiteral("/24");
  } catch (const std::exception& e) {
    co_return failed(QString::fromUtf8(kDiscoverNetworkInfoFailed) + QString::fromUtf8(e.what()));
  }
  const std::optional<QStringList> addresses = IpRange::enumerate(range->start, range->end);
  if (!addresses || addresses->isEmpty()) co_return failed(QString::fromUtf8(kDiscoverBadRange));

  const BenchScanSlot::Outcome scanned = co_await BenchScanSlot::scan(scan, *addresses, kConcurrency, options.probe, onProgress);

  QStringList candidates;
  for (const network_scanner::ScannedHostPtr& host : scanned.hosts)
    if (host->state == network_scanner::ScannedHostState::alive) candidates << host->ip;
  std::stable_sort(candidates.begin(), candidates.end(), [](const QString& a, const QString& b) {
    const auto pa = IpRange::parseOctets(a);
    const auto pb = IpRange::parseOctets(b);
    if (pa && pb) return IpRange::toInt32(*pa) < IpRange::toInt32(*pb);
    return a < b;
  });
  co_await network_scanner::ScannerSessionStore::save(candidates, candidates);
  result.candidates = candidates;
  result.subnetLabel = label;
  co_return result;
}

}  // namespace brelo::avbp
