#pragma once
// Whether one address answers on TCP: a connection to any probed port that is
// accepted within the timeout.
#include <chrono>
#include <optional>

#include <QList>
#include <QString>
#include <QCoroTask>

#include "feature/tools/network_scanner/domain/scan_run_options.h"

namespace brelo::network_scanner {

struct HostProbeResult {
  bool reachable = false;
  std::optional<int> latencyMs;

  static const HostProbeResult& notReachable();
  bool operator==(const HostProbeResult&) const = default;
};

struct HostProbeOptions {
  QList<int> ports{80, 443, 23, 8080};
  std::chrono::milliseconds timeout{900};
  bool parallelPorts = true;
  // Every probe is TCP; kept for callers that pass it.
  bool forceTcp = false;
};

class HostProbe {
 public:
  // Never fails: every error ends as not reachable. No socket outlives the
  // call: connections still pending when the answer is known are aborted.
  static QCoro::Task<HostProbeResult> probe(QString host, HostProbeOptions options = {});
  // "TCP ports 80, 443, ..." of the profile.
  static QString reachabilityDescriptionFor(ScanTuningProfile profile);
  // Probe sockets currently allocated (tests check that none is left).
  static int liveSocketCount();
};

}  // namespace brelo::network_scanner
