#pragma once
// The one state holder of the provisioning wizard: it owns the open job, the
// orchestrator of the current run, every timer and polling loop of the wizard
// and the display state its pages read. Pages observe `changed`.
//
// The members are grouped by concern and each group is defined in its own
// file beside this one (see the section comments). Members whose names start
// with an underscore belong to the wizard itself: its pages read the plain
// ones and call the operations, never the underscored ones.
//
// Every background activity takes a generation number when it starts and
// applies its outcome only while that number is current and the controller
// is not disposed. Each group keeps any state of its own that is not listed
// here in its `...Internals` record, defined in its own file.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "feature/tools/av_bulk_provision/bench/bench_factory_prober.h"
#include "feature/tools/av_bulk_provision/bench/bench_subnet_map.h"
#include "feature/tools/av_bulk_provision/bench/ip_pool_subnet_sweep.h"
#include "feature/tools/av_bulk_provision/bench/provisioning_network_discover.h"
#include "feature/tools/av_bulk_provision/bench/sweep_records.h"
#include "feature/tools/av_bulk_provision/export/device_list_exporter.h"
#include "feature/tools/av_bulk_provision/job/provision_delay.h"
#include "feature/tools/av_bulk_provision/job/provision_job.h"
#include "feature/tools/av_bulk_provision/orchestrator/orchestrator_events.h"
#include "feature/tools/av_bulk_provision/orchestrator/provisioning_orchestrator.h"
#include "feature/tools/av_bulk_provision/orchestrator/switch_session.h"
#include "feature/tools/av_bulk_provision/wizard/device_journeys.h"
#include "feature/tools/av_bulk_provision/wizard/pending_answer.h"
#include "services/mvtp/vi794_allocate.h"

class QTimer;

namespace brelo::avbp {

// The network, the clocks and the waits of the wizard. The application takes
// the defaults; tests point the clients at loopback fakes and give a fake
// clock whose waits finish at once.
struct AvBulkProvisionControllerOptions {
  // Every orchestrator the wizard builds (runs, verification, save to boot,
  // ad hoc and bench lanes) and the isolation controls' switch session take
  // these, so a test's switch and endpoint fakes serve them all.
  ProvisioningOrchestratorOptions orchestrator;
  // The wizard's own waits: settles, poll pauses, abort polling, the preview
  // countdown. Empty: a precise sleep.
  ProvisionDelay delay;
  // Wall time (time stamps, deadlines) and the monotonic time of the notify
  // throttle. Empty: the system clocks.
  std::function<QDateTime()> now;
  std::function<std::chrono::steady_clock::time_point()> steadyNow;
  // Bench reads of the gates, the review probe and the bench loops.
  BenchProbeOptions benchProbe;
  // Pool subnet sweeps and quick discovery.
  IpPoolSubnetSweep::Options sweep;
  ProvisioningNetworkDiscover::Options discover;
  // The live table reads of the device-list export.
  ProvisionExportOptions exportOptions;
  // Opens the network scanner and returns when it is closed (the page gives
  // the navigator's push). Empty: nothing to open.
  std::function<QCoro::Task<void>()> openScanner;

  std::chrono::milliseconds notifyThrottle{75};
  std::chrono::milliseconds factoryDetectPollPause{1000};
  std::chrono::milliseconds previewAutoDelay{2000};
  std::chrono::milliseconds previewCountdownTick{1000};
  std::chrono::milliseconds abortPollInterval{40};
  std::chrono::milliseconds abortWaitLimit{8000};
  std::chrono::milliseconds previewWindDownLimit{5000};
  std::chrono::milliseconds isolationSettleDelay{500};
  // How long closing the application waits for the port restore.
  std::chrono::milliseconds shutdownRestoreLimit{10000};

  // Further seams, each kept to its concern.
  // state, steps, lifecycle and setup edits:
  // run and gates:
  // verification, commit, sweep and discovery:
  // review, isolation and ad hoc:
  // bench automation:
  // The read of both factory addresses in each cycle of the factory-address
  // loop; it gets the controller's own job and must take what it needs from
  // it before its first wait. Empty: BenchFactoryProber::probe with
  // `benchProbe`.
  std::function<QCoro::Task<BenchFactoryProbe>(const ProvisionJob&)> benchFactoryProbe;
  // gate steering, isolation controls and review watch:
  // One probe round of the open review watch per pause.
  std::chrono::milliseconds reviewWatchPollPause{1000};
  // sweep findings:
};

// State records that each concern keeps beyond the fields below; each is
// defined in its own file.
class HandSwitchLock;
struct WizardStateInternals;
struct WizardRunInternals;
struct WizardSweepInternals;
struct WizardReviewInternals;
struct WizardAdHocInternals;
struct WizardBenchAutoInternals;
struct WizardGateControlsInternals;
struct WizardFindingsInternals;

class AvBulkProvisionController : public QObject {
  Q_OBJECT

 public:
  using Options = AvBulkProvisionControllerOptions;

  // ---- state, notification and persistence (controller_state.cpp) ----
  explicit AvBulkProvisionController(Options options = {}, QObject* parent = nullptr);
  ~AvBulkProvisionController() override;

  const Options& options() const { return m_options; }
  QDateTime now() const;
  std::chrono::steady_clock::time_point steadyNow() const;
  QCoro::Task<void> delay(std::chrono::milliseconds duration) const;

  ProvisionJob job = ProvisionJob::create();
  int currentStep = 0;
  bool running = false;
  bool abortRequested = false;
  std::optional<QString> switchLostMessage;
  std::shared_ptr<ProvisioningOrchestrator> _orchestrator;
  std::shared_ptr<ProvisioningOrchestrator> _benchEncoderOrchestrator;
  std::shared_ptr<ProvisioningOrchestrator> _benchDecoderOrchestrator;
  QTimer* _notifyTimer = nullptr;
  std::optional<std::chrono::steady_clock::time_point> _lastNotifyAt;
  bool _batchEditing = false;
  bool _disposed = false;
  std::optional<int> currentPort;
  std::optional<DeviceRole> currentRole;
  qint64 runDoneCount = 0;
  QStringList scannerSuggestions;
  std::optional<QDateTime> _scannerSessionAt;
  bool discoveryRunning = false;
  qint64 discoveryDone = 0;
  qint64 discoveryTotal = 0;
  std::optional<QString> discoveryStatus;
  std::optional<QString> discoveryError;
  std::shared_ptr<ProvisioningNetworkDiscover> _networkDiscover;
  bool poolSweepRunning = false;
  bool poolSweepIdentifying = false;
  qint64 poolSweepDone = 0;
  qint64 poolSweepTotal = 0;
  qint64 poolSweepRevision = 0;
  std::optional<IpPoolSweepResult> poolSweepResult;
  std::optional<QString> poolSweepError;
  std::shared_ptr<IpPoolSubnetSweep> _poolSweep;
  bool _poolSweepAutoStarted = false;
  qint64 _poolSweepGeneration = 0;
  bool resumePending = false;
  bool initialized = false;
  qint64 _jobGeneration = 0;
  bool awaitingManualConnect = false;
  bool manualConnectIsPair = false;
  std::optional<int> manualConnectPort;
  std::optional<DeviceRole> manualConnectRole;
  qint64 manualConnectIndex = 0;
  qint64 manualConnectTotal = 0;
  std::optional<PendingAnswer<>> _manualConnectCompleter;
  bool awaitingFactoryDetect = false;
  bool awaitingPortContinue = false;
  bool manualTargeting = false;
  std::optional<int> gatePort;
  std::optional<DeviceRole> gateRole;
  qint64 gateIndex = 0;
  qint64 gateTotal = 0;
  std::optional<QString> gateExpectedFactoryIp;
  std::optional<QString> _gateEncoderFactoryIp;
  std::optional<QString> _gateDecoderFactoryIp;
  std::optional<QString> gateStatusLine;
  std::optional<QString> gateWrongRoleHint;
  std::optional<QString> _portContinueAssignedIp;
  std::optional<PendingAnswer<FactoryDetectGateResult>> _factoryDetectCompleter;
  std::optional<PendingAnswer<PortContinueAction>> _portContinueCompleter;
  qint64 _factoryDetectGeneration = 0;
  QTimer* _previewAutoTimer = nullptr;
  std::optional<QDateTime> previewAutoDeadline;
  bool _portReviewMode = false;
  qint64 _reviewPortIndex = 0;
  std::optional<bool> _reviewProbeReachable;
  qint64 _reviewProbeGeneration = 0;
  std::optional<int> reviewWatchPort;
  std::optional<QString> _reviewWatchStatus;
  std::optional<QString> _reviewWatchHint;
  bool reviewWatchBusy = false;
  qint64 _reviewWatchGeneration = 0;
  bool _workingPortsIsolated = false;
  std::optional<int> isolationFocusPort;
  std::map<int, PortIsolationUiStatus> portIsolationStatus;
  bool isolationBusy = false;
  std::optional<QString> isolationMessage;
  std::shared_ptr<SwitchSession> _isolationSession;
  bool benchAutoRunning = false;
  BenchAutoPhase benchAutoPhase = BenchAutoPhase::idle;
  std::optional<QString> benchAutoStatusLine;
  std::optional<QString> benchAutoError;
  std::optional<QString> _benchEncoderConfirmIp;
  std::optional<QString> _benchDecoderConfirmIp;
  bool _benchEncoderCooling = false;
  bool _benchDecoderCooling = false;
  std::set<DeviceRole> _benchLanesInFlight;
  std::optional<QString> _benchEncoderLaneFactoryIp;
  std::optional<QString> _benchDecoderLaneFactoryIp;
  bool _benchEncoderConfirmScheduled = false;
  bool _benchDecoderConfirmScheduled = false;
  qint64 _benchPollBackoffStep = 0;
  std::optional<QDateTime> _benchStallSince;
  std::optional<QDateTime> _benchEncoderSettleUntil;
  std::optional<QDateTime> _benchDecoderSettleUntil;
  qint64 _benchGeneration = 0;
  qint64 _benchDeviceIndexSeq = 0;
  QList<Vi794ScanCandidate> vi794ScanCandidates;
  QStringList _vi794ManualChannelQueue;
  std::optional<QString> _vi794QueueMessage;
  QList<DeviceJourneyView> _journeyCache;
  DeviceJourneyStageCounts _journeyStageCountCache;
  bool _journeyCacheValid = false;

  static constexpr int benchConfirmAttempts = 12;
  static constexpr std::chrono::milliseconds benchConfirmInterval{2000};
  static constexpr std::chrono::milliseconds benchSettleAfterConfirm{4000};

  void _notifyNow();
  void _notifyThrottled();
  void _flushNotify();
  const QList<DeviceJourneyView>& deviceJourneys();
  const DeviceJourneyStageCounts& journeyStageCounts();
  void _rebuildJourneyCache();
  void _invalidateJourneyCache();
  QCoro::Task<void> _persistJob();
  void _persistJobUnawaited();
  void _sanitizeInterruptedRegistry();
  void _syncVerificationPassedFromRegistry();
  void _syncRunProgressFromJob();
  // Rows left or joined the registry: the job is touched and the views that
  // count the registry follow it.
  void _followRegistryEdit();
  int _maxRegistryDeviceIndex() const;

  // ---- steps and navigation (controller_steps.cpp) ----
  static bool isWizardStepIncluded(const ProvisionJob& job, int step);
  static int includedWizardStepCount(const ProvisionJob& job);
  static int wizardDisplayIndex(const ProvisionJob& job, int step);
  static int rawStepAtDisplayIndex(const ProvisionJob& job, int position);
  static int nextWizardStep(const ProvisionJob& job, int step);
  static int previousWizardStep(const ProvisionJob& job, int step);
  static bool isWizardLastStep(const ProvisionJob& job, int step);
  bool validateStep(int step) const;
  QStringList poolCapacityIssues() const;
  bool needsSwitchSetup() const;
  bool blocksWizardExit() const;
  bool canContinueFromCurrentStep() const;
  void goToStep(int step);
  QCoro::Task<void> prepareLeaveRunStep();
  QCoro::Task<void> preparePreviewAdvanceTowardVerify();

  // ---- run, events and abort (controller_run.cpp) ----
  QCoro::Task<void> startProvisioning();
  std::shared_ptr<ProvisioningOrchestrator> _createOrchestrator();
  OrchestratorCallbacks _orchestratorCallbacks();
  void _onOrchestratorEvent(const OrchestratorEvent& event);
  std::optional<DeviceRole> _roleForPort(int port) const;
  void _syncRegistryIntoSweepResult(std::optional<QStringList> ips = std::nullopt);
  QCoro::Task<void> abortProvisioning();
  QCoro::Task<void> abortProvisioningAndWait();
  void _discardDryRunProgress();
  void stopBenchAuto();
  void _clearBenchLiveOverlay();
  void clearBenchAutoError();

  // ---- orchestrator gates (controller_gates.cpp) ----
  QCoro::Task<FactoryDetectGateResult> _waitForFactoryDetect(PortProvisionStep step, int index, int total);
  QCoro::Task<void> _waitForManualConnect(PortProvisionStep step, int index, int total, bool isPair = false);
  QCoro::Task<PortContinueAction> _waitForPortContinue(PortProvisionStep step, int index, int total,
                                                       bool provisionSucceeded);
  QCoro::Task<void> _factoryDetectPollLoop(PortProvisionStep step, qint64 generation);
  void _recordFactorySightingsFromProbe(int port, const BenchFactoryProbe& probe, bool openDetection,
                                        std::optional<DeviceRole> role);
  void _armPreviewFactoryDetectTimer(PortProvisionStep step, int index);
  void _cancelPreviewAutoTimer();
  // Answers the gates that are still pending the way abort and dispose do.
  void _answerOpenGatesForShutdown();

  // ---- verification, commit and registry upkeep (controller_verify_commit.cpp) ----
  QCoro::Task<void> runVerification();
  QCoro::Task<bool> saveToBoot(bool defer = false);
  QCoro::Task<void> finishVerifiedJobWithoutCommit();
  QString provisionResultsSummary() const;
  QCoro::Task<void> acknowledgeProvisionResults();
  bool shouldConfirmProvisionResults() const;
  QCoro::Task<void> retryFailedEntry(QString id);
  QCoro::Task<void> removeRegistryEntry(QString id);
  QCoro::Task<void> removeAllFailedRegistryEntries();
  bool isRegistryMutationBlocked() const;
  void _reclassifySweepResult(std::optional<QStringList> ips = std::nullopt);
  bool canExportToDeviceList() const;
  QCoro::Task<ProvisionDeviceListImportResult> addToDeviceList(QString tag);
  QString suggestedDeviceListTag() const;
  bool exportsIp755MatrixToDeviceList() const;
  int runTotalCount() const;
  // Why the last live save to boot failed, for the commit page's message
  // bar; cleared when the next save starts.
  std::optional<QString> saveToBootError;

  // ---- start-up, resume and shutdown (controller_lifecycle.cpp) ----
  QCoro::Task<void> initialize();
  // Stops all work, answers open gates, restores isolated ports and then
  // deletes the controller; the application waits for that at most
  // `shutdownRestoreLimit` (`waitForShutdownRestore`).
  // The controller must live on the heap; dispose takes it from its parent.
  // It goes only once the restore and the orchestrators' wind-down have
  // ended, since both still write to `job`: a run, verification or lane
  // keeps its own reference to its orchestrator in its body while it runs.
  void dispose();
  // The restore that `dispose` started, for the application's shutdown: ends
  // when that work has ended, or after `shutdownRestoreLimit` at the latest.
  // Call it while the controller exists (a QPointer tells); once it is gone,
  // its close has ended.
  QCoro::Task<void> waitForShutdownRestore();
  static bool isResumableJob(const ProvisionJob& job);
  static int suggestedStepForJob(const ProvisionJob& job);
  static QString resumeSummary(const ProvisionJob& job);
  void confirmResume();
  QCoro::Task<void> declineResumeAndStartNew();
  QCoro::Task<void> startNewJob();
  // What `dispose` left running; see controller_lifecycle.cpp.
  struct ShutdownWork;
  std::shared_ptr<ShutdownWork> _shutdownWork;

  // ---- job setup edits (controller_setup_edits.cpp) ----
  void setSwitchIp(const QString& ip);
  void setSwitchModel(std::optional<SwitchModel> model);
  void setEndpointProductLine(EndpointProductLine line);
  void setPortIsolationMode(PortIsolationMode mode);
  void setIpPools(const IpPoolConfig& pools);
  void resetIpPoolsToDefaults();
  void setFastMode(bool on);
  void setDryRun(bool on);
  void setPortInstallerLabel(int port, const QString& label);
  void cyclePortRole(int port);
  void setPortPlanRole(int port, PortPlanRole role);
  void setPortRangeRole(int from, int to, PortPlanRole role);
  void setAllPortRoles(PortPlanRole role);
  void clearAllNonCriticalPorts();
  void toggleProvisionPort(int port);
  void setProvisionPorts(const QList<int>& ports);
  void selectAllProvisionPorts();
  void deselectAllProvisionPorts();
  void resetProvisionPortsToDefault();
  void setCriticalPorts(const QList<int>& ports);
  void suggestManualIsolationIfNeeded();
  void _batchEdit(const std::function<void()>& edit);
  bool usesManualCabling() const;
  bool usesAdHocManualProvisioning() const;
  bool usesAdHocPairProvisioning() const;
  bool usesVi794MacBench() const;
  bool usesBenchAuto() const;
  bool switchPortControlAvailable() const;
  bool isBenchProvisioning() const;
  bool isProvisionWriteInFlight() const;

  // ---- pool sweep, quick discovery and scanner suggestions (controller_sweep.cpp) ----
  QCoro::Task<void> startPoolSubnetSweep();
  void cancelPoolSubnetSweep(bool discardPendingResult = false);
  void maybeAutoStartPoolSubnetSweep();
  void _schedulePoolSubnetSweepIfNeeded();
  bool _shouldAutoStartPoolSubnetSweepOnStep(int step) const;
  IpPoolSweepResult _simulatePoolSweepResult() const;
  QCoro::Task<void> runQuickNetworkDiscovery();
  void cancelNetworkDiscovery();
  QCoro::Task<void> openNetworkScanner();
  QCoro::Task<void> loadScannerSuggestions();
  QCoro::Task<void> _refreshScannerSuggestions();
  std::optional<QString> scannerSessionLabel() const;

  // ---- port review and isolation (controller_review_isolation.cpp) ----
  // The reviewed run port's plan entry; none without run ports.
  std::optional<PortPlanEntry> portReviewEntry() const;
  bool showPortReviewCard() const;
  void enterPortReviewMode();
  void exitPortReviewMode();
  QCoro::Task<void> _awaitExitPortReviewMode();
  void _schedulePortReviewProbe();
  QCoro::Task<void> _runPortReviewProbe(int port, QString expectedIp, qint64 generation);
  QCoro::Task<void> closeReviewPortWatch();
  QCoro::Task<void> _reviewWatchSettle(QString text);
  void setIsolationFocusPort(int port);
  QCoro::Task<void> restoreAllPorts();
  QCoro::Task<void> _ensureIsolationSession();
  QCoro::Task<SwitchApi*> _requireIsolationApi();
  QCoro::Task<void> _isolationSettle(QString text);
  void _markPortsStatus(const QList<int>& ports, PortIsolationUiStatus status);
  void _syncIsolationStatusAfterOrchestratorBatch(bool isolated);
  void _clearIsolationStatusMap();

  // ---- ad hoc bench provisioning and the channel queue (controller_adhoc.cpp) ----
  QCoro::Task<void> provisionAdHocDevice(DeviceRole role);
  QCoro::Task<void> _runAdHocDeviceProvision(bool waitForManualConnect, DeviceRole role,
                                             std::optional<EndpointDetection> preDetected = std::nullopt);
  QCoro::Task<void> _provisionAdHocBenchDeviceManual(DeviceRole role);
  QCoro::Task<int> _reserveBenchDeviceIndex();
  void _seedBenchDeviceIndexSeqFromRegistry();
  void confirmManualPhysicalConnect();
  QStringList vi794ManualChannelQueue() const { return _vi794ManualChannelQueue; }
  bool queueVi794ManualChannel(const QString& text);
  void clearVi794ManualChannelQueue();
  QSet<QString> _vi794UsedChannelIds() const;

  // ---- bench automation loops (controller_bench_auto.cpp) ----
  // True only when a running sweep had to be cancelled for it.
  bool startBenchAuto();
  bool resumeBenchAutoAfterError();
  bool benchStallLooksStuck() const;
  std::optional<QString> benchStallHint() const;
  QCoro::Task<void> _recordBenchError(QString message, std::optional<DeviceRole> role, bool stopAuto = false);
  BenchLiveContext benchLiveContext() const;
  BenchSubnetMapModel benchSubnetMap() const;

  // ---- gate steering and the isolation controls (controller_gate_controls.cpp) ----
  PortIsolationUiStatus isolationStatusFor(int port) const;
  PortIsolationUiStatus focusIsolationStatus() const;
  bool canUseIsolationControls() const;
  bool canAttemptFetchPort() const;
  bool canFetchFocusPort() const;
  std::optional<int> previewAutoSecondsRemaining() const;
  void nextSwitchPort();
  void previousSwitchPort();
  QCoro::Task<void> resumeFactoryDetectAuto();
  QCoro::Task<bool> fetchFocusPort();
  QCoro::Task<bool> _ensureFocusPortOpen();
  QCoro::Task<void> refreshPortIsolationStatus();
  QCoro::Task<void> isolateFocusPort();
  QCoro::Task<void> isolateAll();

  // ---- the port review watch (controller_review_watch.cpp) ----
  std::optional<PortLedgerEntry> portReviewLedger() const;
  bool isReviewWatchingCurrent() const;
  bool canOpenReviewPortWatch() const;
  bool canCloseReviewPortWatch() const;
  bool canNextReviewPort() const;
  bool canPreviousReviewPort() const;
  QCoro::Task<void> openReviewPortWatch();
  QCoro::Task<void> _reviewWatchPollLoop(int port, qint64 generation);
  void nextReviewPort();
  void previousReviewPort();
  void jumpReviewPort(int port);
  // The run lock a live watch holds from its open until its close has ended.
  std::shared_ptr<HandSwitchLock> _reviewWatchLock;

  // ---- sweep findings and adoption (controller_sweep_findings.cpp) ----
  std::optional<IpPoolSweepEntry> sweepEntryForIp(const QString& ip) const;
  // Why the last acknowledge, reconcile or adopt could not finish (its save
  // failed); cleared by the next one that does.
  std::optional<QString> sweepFindingsError() const;
  QCoro::Task<void> acknowledgeSweepHost(QString ip);
  QCoro::Task<void> reconcileSweepRegistryIp(QString ip, QString registryEntryId);
  QCoro::Task<void> adoptSweepHost(QString ip);

  // Per-concern state beyond the fields above.
  std::shared_ptr<WizardStateInternals> _state;
  std::shared_ptr<WizardRunInternals> _run;
  std::shared_ptr<WizardSweepInternals> _sweep;
  std::shared_ptr<WizardReviewInternals> _review;
  std::shared_ptr<WizardAdHocInternals> _adHoc;
  std::shared_ptr<WizardBenchAutoInternals> _benchAuto;
  std::shared_ptr<WizardGateControlsInternals> _gateControls;
  std::shared_ptr<WizardFindingsInternals> _findings;

 signals:
  // Every state change the pages show, immediate or throttled.
  void changed();

 private:
  Options m_options;
};

}  // namespace brelo::avbp
