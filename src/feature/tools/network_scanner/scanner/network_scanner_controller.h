#pragma once
// The state and behaviour behind the scanner page: range and target, tuning,
// the sweep with its enrichment, the result rows with their filter and order,
// marks and products on rows, the import and the saved session.
#include <chrono>
#include <functional>
#include <optional>

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "common/async/precise_timer.h"
#include "data/product_data.h"
#include "feature/tools/network_scanner/import/device_list_importer.h"
#include "feature/tools/network_scanner/scanner/host_enrichment_service.h"
#include "feature/tools/network_scanner/scanner/network_scan_service.h"
#include "feature/tools/network_scanner/domain/scan_run_options.h"
#include "feature/tools/network_scanner/domain/target_sweep_catalog.h"

namespace brelo::network_scanner {

enum class ScanResultsFilter { all, alive, managed, inList };
enum class ScanPhase { idle, subnet, enriching };

struct DeviceImportPreview {
  ScannedHostPtr host;
  ProductItem product;
};

namespace scanner_text {
inline constexpr const char* kInvalidRange = "Enter a valid IP range (max 1025 addresses).";
inline constexpr const char* kUsingWifi = "Using Wi‑Fi subnet from ";
inline constexpr const char* kNoWifiSubnet = "No Wi‑Fi address found — enter a range or choose a target";
inline constexpr const char* kTargetPrefix = "Target: ";
inline constexpr const char* kNoDevices = "No devices found";
inline constexpr const char* kEnrichHint = " — use Enrich details for ports and web info";
inline constexpr const char* kEnrichingQueue = "Enriching reachable hosts…";
inline constexpr const char* kScanStopped = "Scan stopped";
inline constexpr const char* kNothingToEnrich = "No reachable hosts need enrichment";
inline constexpr const char* kEnrichmentComplete = "Enrichment complete · ";
inline constexpr const char* kStaleCleared = "Last-seen entries cleared";
inline constexpr const char* kResultsCleared = "Results cleared — next scan starts fresh";
inline constexpr const char* kNothingImportable = "Mark devices, choose a product and tag for each, then import.";
}  // namespace scanner_text

// What the controller reaches outside itself; tests replace any of it.
struct ScannerControllerEnv {
  // The probe of one address with the profile's ports and time-out.
  std::function<QCoro::Task<HostProbeResult>(QString, HostProbeOptions)> probe;
  EnrichmentIo enrichment = EnrichmentIo::standard();
  std::function<std::optional<QString>()> wifiAddress;
  std::function<QCoro::Task<void>(QStringList, QStringList)> saveSession;
  // Default: DeviceListImporter::importDrafts.
  std::function<QCoro::Task<DeviceImportResult>(QList<DeviceImportDraft>)> importDrafts;
  std::chrono::milliseconds throttle{75};
  std::chrono::milliseconds clockPeriod{1000};
  std::chrono::milliseconds drainCheck{50};

  static ScannerControllerEnv standard();
};

class NetworkScannerController : public QObject {
  Q_OBJECT
 public:
  explicit NetworkScannerController(ScannerControllerEnv env = ScannerControllerEnv::standard(), QObject* parent = nullptr);
  ~NetworkScannerController() override;

  QCoro::Task<void> initialize();
  void dispose();

  // --- range and target ---
  // True when the Wi-Fi address gave the range.
  QCoro::Task<bool> detectLocalSubnet();
  // The user's "Use my Wi-Fi subnet": as detectLocalSubnet, and without a
  // Wi-Fi subnet the status line says so instead of nothing happening.
  QCoro::Task<void> useLocalSubnet();
  void selectTargetProfile(const QString& id);
  void setStartIp(const QString& text);
  void setEndIp(const QString& text);
  std::optional<TargetSweepProfile> activeTargetProfile() const;

  // --- tuning ---
  void setScanProfile(ScanTuningProfile profile);
  void setAutoEnrich(bool value);

  // --- runs; errors end the run and show in errorMessage ---
  QCoro::Task<void> startScan();
  void cancelScan();
  QCoro::Task<void> enrichDiscoveredHosts();

  // --- rows ---
  void setFilter(ScanResultsFilter filter);
  const QList<ScannedHostPtr>& visibleHosts();
  void toggleManaged(const ScannedHostPtr& host, bool value);
  void setHostProduct(const ScannedHostPtr& host, const ProductItem& product);
  void applySuggestedProduct(const ScannedHostPtr& host);
  std::optional<ProductItem> suggestedProductForHost(const ScannedHostPtr& host) const;
  std::optional<ProductItem> productForHost(const ScannedHostPtr& host) const;
  void setHostTag(const ScannedHostPtr& host, const QString& tag);
  void setHostCredentials(const ScannedHostPtr& host, std::optional<QString> username, std::optional<QString> password);
  void clearMarks();
  void clearStaleEntries();
  QCoro::Task<void> clearAllResults();

  // --- import ---
  QList<DeviceImportPreview> importPreviews() const;
  QCoro::Task<std::optional<DeviceImportResult>> importMarked();

  void dismissError();

  // --- counters ---
  int aliveCount() const;
  int probingCount() const;
  int staleCount() const;
  int markedCount() const;
  int enrichingCount() const;
  int enrichableCount() const;
  int importableCount() const;
  bool canEnrichDetails() const;
  std::chrono::milliseconds scanElapsed() const;
  QStringList switchCandidateIps() const;
  static bool holdsStaleValue(const ScannedHost& host);

  // --- state ---
  QString startIp() const { return m_startIp; }
  QString endIp() const { return m_endIp; }
  QString targetProfileId() const { return m_targetProfileId; }
  ScanTuningProfile scanProfile() const { return m_scanProfile; }
  bool autoEnrich() const { return m_autoEnrich; }
  const QList<ProductItem>& products() const { return m_products; }
  const QList<ScannedHostPtr>& hosts() const { return m_hosts; }
  ScanResultsFilter filter() const { return m_filter; }
  bool isScanning() const { return m_isScanning; }
  bool isImporting() const { return m_isImporting; }
  ScanPhase phase() const { return m_phase; }
  bool stopRequested() const { return m_stopRequested; }
  int progressDone() const { return m_progressDone; }
  int progressTotal() const { return m_progressTotal; }
  std::optional<QString> errorMessage() const { return m_errorMessage; }
  std::optional<QString> statusMessage() const { return m_statusMessage; }
  bool isDisposed() const { return m_disposed; }
  // Notifications sent so far (the throttle's effect is visible to tests).
  int notificationCount() const { return m_notifications; }

 Q_SIGNALS:
  void changed();

 private:
  using RowMap = QList<ScannedHostPtr>;
  void notifyNow();
  void notifyThrottled(bool forced = false);
  void flush();
  void rebuildVisible();
  bool passesFilter(const ScannedHost& h) const;
  void startClock();
  void stopClock();
  void clearQueue();
  QString stoppedMessage() const;
  QCoro::Task<void> saveSession();
  QCoro::Task<void> endStopped();
  QHash<QString, QString> deviceTagMap() const;
  void applyProbeUpdate(const ScannedHostPtr& probed, const QHash<QString, QString>& tags, const ScanRunOptions& options);
  void scheduleEnrichment(const ScannedHostPtr& row, const ScanRunOptions& options);
  void pumpQueue(const ScanRunOptions& options);
  QCoro::Task<void> runQueued(ScannedHostPtr row, ScanRunOptions options);
  QCoro::Task<void> waitForQueueDrain();
  QCoro::Task<void> runBatchEnrichment(const ScanRunOptions& options);
  QCoro::Task<void> scanSteps(QStringList addresses);
  ScannedHostPtr rowFor(const QString& ip) const;
  void fail(const std::exception_ptr& error);

  ScannerControllerEnv m_env;
  NetworkScanService m_scanService;
  HostEnrichmentService m_enrichment;
  QString m_startIp = QStringLiteral("192.168.1.1");
  QString m_endIp = QStringLiteral("192.168.1.254");
  QString m_targetProfileId = QString::fromLatin1(kLocalWifiTargetId);
  ScanTuningProfile m_scanProfile = ScanTuningProfile::fast;
  bool m_autoEnrich = true;
  QList<ProductItem> m_products;
  QList<ScannedHostPtr> m_hosts;
  mutable QHash<QString, ScannedHostPtr> m_rowIndex;
  ScanResultsFilter m_filter = ScanResultsFilter::alive;
  bool m_isScanning = false;
  bool m_isImporting = false;
  ScanPhase m_phase = ScanPhase::idle;
  bool m_stopRequested = false;
  int m_progressDone = 0;
  int m_progressTotal = 0;
  std::optional<QString> m_errorMessage;
  std::optional<QString> m_statusMessage;
  PreciseTimer m_scanClock;
  PreciseTimer m_notifyTimer;
  std::optional<QElapsedTimer> m_scanStart;
  std::optional<QElapsedTimer> m_lastNotification;
  QList<ScannedHostPtr> m_visible;
  bool m_cacheValid = false;
  bool m_disposed = false;
  QList<ScannedHostPtr> m_queue;
  int m_runningEnrichments = 0;
  int m_notifications = 0;
};

}  // namespace brelo::network_scanner
