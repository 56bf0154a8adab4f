#pragma once
// Looks for the managed switch on the PC's Wi-Fi /24: every address that
// accepts a connection on TCP 80 is a candidate, and the list is stored as
// the network scanner's last session so both tools offer the same hosts.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "feature/tools/av_bulk_provision/bench/bench_scan_slot.h"
#include "feature/tools/network_scanner/scanner/network_scan_service.h"

namespace brelo::avbp {

inline constexpr char kDiscoverNoWifi[] = "Could not detect Wi‑Fi IP. Enter the switch IP manually or open the full scanner.";
inline constexpr char kDiscoverBadWifi[] = "Invalid Wi‑Fi address. Open the network scanner to set a custom range.";
inline constexpr char kDiscoverNetworkInfoFailed[] = "Could not read network info: ";
inline constexpr char kDiscoverBadRange[] = "Invalid scan range.";
inline constexpr char kDiscoverSubnetLabelPrefix[] = "Wi‑Fi subnet ";

struct ProvisioningDiscoverResult {
  QStringList candidates;
  std::optional<QString> subnetLabel;
  std::optional<QString> error;
};

class ProvisioningNetworkDiscover {
 public:
  static constexpr int kConcurrency = 48;
  static constexpr std::chrono::milliseconds kProbeTimeout{400};

  struct Options {
    // The PC's Wi-Fi address (default: the platform's); may raise.
    std::function<std::optional<QString>()> wifiAddress;
    // The probe of one address (default: a connect to TCP 80, 400 ms).
    network_scanner::HostProbeFunction probe;
  };

  ProvisioningNetworkDiscover();
  explicit ProvisioningNetworkDiscover(Options options);

  // `onProgress(done, total)` after every probed address.
  QCoro::Task<ProvisioningDiscoverResult> run(std::function<void(int, int)> onProgress);
  // No further batch starts; run then ends with the hosts found so far.
  void cancel();

 private:
  Options m_options;
  // Shared with a running sweep, so that dropping this object mid-sweep
  // leaves the sweep nothing dangling.
  std::shared_ptr<BenchScanSlot> m_scan = std::make_shared<BenchScanSlot>();
};

}  // namespace brelo::avbp
