#pragma once
// The texts the scanner page computes from the controller's state at every
// build: phase label, elapsed time, counts and the confirmations.
#include <chrono>

#include <QString>

#include "feature/tools/network_scanner/domain/scan_run_options.h"

namespace brelo::network_scanner {

class NetworkScannerController;

namespace page_text {
inline constexpr const char* kTitle = "Network IP Scanner";
inline constexpr const char* kIntro =
    "Scan for reachable hosts on your LAN or a documented factory subnet, tag them as managed devices, and import "
    "into your device list.";
inline constexpr const char* kFastDescription = "Faster sweep (HTTP port 80); enriches hosts as they are found";
inline constexpr const char* kThoroughDescription = "Slower sweep; full port and HTTP pass after the range completes";
inline constexpr const char* kEnrichAfterScan = " · use Enrich after scan";
inline constexpr const char* kEnrichingDetails = "Enriching details";
inline constexpr const char* kScanning = "Scanning…";
inline constexpr const char* kProbingSubnet = "Probing subnet";
inline constexpr const char* kEnrichingPart = " · enriching ";
inline constexpr const char* kAlivePart = " alive · ";
inline constexpr const char* kProbingPart = " probing · ";
inline constexpr const char* kLastSeenPart = " last seen · ";
inline constexpr const char* kMarkedPart = " marked";
inline constexpr const char* kClearAllTitle = "Clear all scan results?";
inline constexpr const char* kImportTitle = "Import devices?";
}  // namespace page_text

// Whole seconds: "59s", "1m 0s", "62m 5s" (no hour part).
QString formatScanElapsed(std::chrono::milliseconds elapsed);

struct ScanPhaseInputs {
  int phase = 0;  // ScanPhase index
  bool scanning = false;
  bool autoEnrich = true;
  int progressDone = 0;
  int progressTotal = 0;
  int aliveCount = 0;
  int enrichingCount = 0;
  std::chrono::milliseconds elapsed{0};
  static ScanPhaseInputs of(const NetworkScannerController& controller);
};
QString scanPhaseLabel(const ScanPhaseInputs& in);

QString sweepDescription(ScanTuningProfile profile, bool autoEnrich);
// The results toolbar's counts; the probing part only while scanning.
QString resultsCountsText(bool scanning, int alive, int probing, int stale, int marked);
QString clearAllResultsText(int hosts, int stale);
QString importReviewText(int rows);

}  // namespace brelo::network_scanner
