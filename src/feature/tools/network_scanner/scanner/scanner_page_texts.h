#pragma once
// The texts the scanner page computes from the controller's state at every
// build: phase label, elapsed time, counts and the confirmations.
#include <chrono>

#include <QString>

#include <QList>

#include "feature/tools/network_scanner/domain/scan_run_options.h"

namespace brelo::network_scanner {

class NetworkScannerController;
struct DeviceImportPreview;
enum class ScanPhase;
enum class ScanResultsFilter;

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
inline constexpr const char* kDismiss = "Dismiss";
inline constexpr const char* kStartScan = "Start scan";
inline constexpr const char* kStopScan = "Stop scan";
inline constexpr const char* kStopping = "Stopping…";
inline constexpr const char* kEnrichButton = "Enrich (";
inline constexpr const char* kImportButton = "Import (";
inline constexpr const char* kCountClose = ")";
inline constexpr const char* kIpRange = "IP range";
inline constexpr const char* kReachability = "Reachability: ";
inline constexpr const char* kStartIp = "Start IP";
inline constexpr const char* kEndIp = "End IP";
inline constexpr const char* kUseWifiSubnet = "Use my Wi‑Fi subnet";
inline constexpr const char* kTargetLabel = "Target";
inline constexpr const char* kSweepProfileLabel = "Sweep profile";
inline constexpr const char* kCustomHint = "Custom";
inline constexpr const char* kSpeed = "Speed";
inline constexpr const char* kDepth = "Depth";
inline constexpr const char* kTipJoin = " — ";
inline constexpr const char* kEnrichLabel = "Enrich";
inline constexpr const char* kEnrichOnTip = "Enrich details after scan";
inline constexpr const char* kEnrichOffTip = "Enrich off — use Enrich button after scan";
inline constexpr const char* kSetupTitle = "Integrator setup required";
inline constexpr const char* kKnownAddresses = "Known factory addresses: ";
inline constexpr const char* kSources = "Sources: ";
inline constexpr const char* kAliveChip = " alive";
inline constexpr const char* kAutoEnrichChip = "Auto enrich";
inline constexpr const char* kEnrichManualChip = "Enrich manual";
inline constexpr const char* kProbingChip = " probing";
inline constexpr const char* kEnrichingChip = " enriching";
inline constexpr const char* kLastSeenChip = " last seen";
inline constexpr const char* kWaitSubnet = "Reachable hosts will appear here as they respond.";
inline constexpr const char* kWaitEnriching = "Gathering ports, hostname, and web details…";
inline constexpr const char* kFilterAlive = "Alive";
inline constexpr const char* kFilterMarked = "Marked";
inline constexpr const char* kFilterInList = "In list";
inline constexpr const char* kFilterAll = "All";
inline constexpr const char* kClearMarks = "Clear marks";
inline constexpr const char* kClearLastSeen = "Clear last seen";
inline constexpr const char* kClearAllResults = "Clear all results";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kImport = "Import";
inline constexpr const char* kClearAll = "Clear all";
inline constexpr const char* kLeaveTitle = "Leave scanner?";
inline constexpr const char* kLeaveScanning = "A scan is in progress. Stop and leave? Partial results are kept.";
inline constexpr const char* kLeaveImporting = "Import is in progress. Leave anyway?";
inline constexpr const char* kStay = "Stay";
inline constexpr const char* kLeave = "Leave";
inline constexpr const char* kNoUsername = "no username";
}  // namespace page_text

// Below this width of the configuration card the sweep row is compact.
inline constexpr int kCompactSweepRowWidth = 620;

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
QString leaveConfirmationText(bool scanning);
// "Reachability: TCP ports 80." for the profile.
QString reachabilityLine(ScanTuningProfile profile);
QString waitingHintText(ScanPhase phase);

// The target dropdown: the catalogue index of the id, none for "custom-range"
// (the dropdown then shows its hint); the setup banner only for catalogue
// targets other than the Wi-Fi subnet.
int targetProfileIndex(const QString& id);
bool showsSetupBanner(const QString& id);
QString tuningTooltip(ScanTuningProfile profile, bool compact);
QString autoEnrichTooltip(bool on);

enum class LiveStatKind { alive, autoEnrich, enrichManual, probing, enriching, lastSeen };
struct LiveStat {
  LiveStatKind kind;
  QString text;
  bool operator==(const LiveStat&) const = default;
};
// The chips under the progress bar, in order; the counted ones only above zero.
QList<LiveStat> liveStats(const NetworkScannerController& controller);

// The bottom row: Stop while scanning, else Enrich and Start; Import always.
struct ScannerActionRow {
  bool scanning = false;
  bool stopping = false;
  bool showEnrich = false;
  QString enrichLabel;
  bool startEnabled = true;
  QString importLabel;
  bool importBusy = false;
  bool importEnabled = false;
  static ScannerActionRow of(const NetworkScannerController& controller);
};

// The toolbar over the tiles, present while any row exists.
struct ResultsToolbarState {
  bool shown = false;
  QString counts;
  bool showClearLastSeen = false;
  bool clearLastSeenEnabled = false;
  bool showClearAll = false;
  static ResultsToolbarState of(const NetworkScannerController& controller);
};
// The segments in their order: Alive, Marked, In list, All.
QList<ScanResultsFilter> filterSegments();
QString filterSegmentLabel(ScanResultsFilter filter);

// One row of the import review: the trimmed tag, "model (kx id)" and
// "address · user" (or "no username").
struct ImportPreviewLine {
  QString tag;
  QString product;
  QString login;
};
ImportPreviewLine importPreviewLine(const DeviceImportPreview& preview);

}  // namespace brelo::network_scanner
