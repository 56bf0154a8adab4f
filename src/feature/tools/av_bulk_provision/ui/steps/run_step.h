#pragma once
// The Run step: the cockpit that starts, follows and stops a run (job
// summary, the progress card or the card of whatever the run waits for, the
// start and stop actions, the run phase, the panel entries, the cabling guide
// and bench troubleshooting) and, on wide windows, a docked side panel.
#include <optional>

#include <QPointer>
#include <QProgressBar>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <QCoroTask>

#include "feature/tools/av_bulk_provision/ui/av_wizard_panels.h"
#include "widgets/turn_refresh.h"

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace brelo::avbp {

class AvBulkProvisionController;
class AvWizardPanelEntryTile;
class JobSummaryStrip;
class ProvisionRunPhaseCard;

namespace run_step_text {
inline constexpr const char* kResumeTitle = "Resume unfinished ports?";
inline constexpr const char* kManualStartTitle = "Start manual cabling run?";
inline constexpr const char* kManualStartText = "Configure one port at a time. Only that device should be connected.";
inline constexpr const char* kLiveStartTitle = "Start live provisioning?";
inline constexpr const char* kLiveStartText = "Changes devices now. Switch save is on the final step.";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kContinue = "Continue";
inline constexpr const char* kStartLiveRun = "Start live run";
inline constexpr const char* kStartPreview = "Start preview";
inline constexpr const char* kRunning = "Running\u2026";
inline constexpr const char* kStop = "Stop";
inline constexpr const char* kStopping = "Stopping\u2026";
inline constexpr const char* kAdHocHint = "Connect one device at a time, then choose its role.";
inline constexpr const char* kAddEncoder = "Add encoder";
inline constexpr const char* kAddDecoder = "Add decoder";
inline constexpr const char* kPreviewSuffix = " (preview)";
inline constexpr const char* kWorking = "Working\u2026";
inline constexpr const char* kRestoreAll = "Restore all";
inline constexpr const char* kPortIsolation = "Port isolation";
inline constexpr const char* kBenchSubnet = "Bench subnet";
inline constexpr const char* kSubnetSweep = "Subnet sweep";
inline constexpr const char* kIpPools = "IP pools";
inline constexpr const char* kFailedDevices = "Failed devices";
inline constexpr const char* kScanInProgress = "Scan in progress\u2026";
inline constexpr const char* kOpenToScan = "Open to scan / view map";
inline constexpr const char* kResultsReady = "Results ready \u2014 open for details";
inline constexpr const char* kPoolsSubtitle = "Encoder / decoder assignment ranges";
inline constexpr const char* kFailedSubtitle = "Retry / inspect failed devices";
inline constexpr const char* kIsolationUnknown = "Status unknown \u2014 open to Isolate / Open port";
inline constexpr const char* kIsolationTileKey = "run_open_isolation";
}  // namespace run_step_text

// The title and detail line of the progress card.
struct RunHeroText {
  QString title;
  QString detail;
  static RunHeroText of(bool running, bool dryRun, std::optional<int> currentPort, qint64 doneCount,
                        qint64 totalCount, bool adHoc);
};

class RunStep : public QWidget {
  Q_OBJECT
 public:
  explicit RunStep(AvBulkProvisionController* controller, QWidget* parent = nullptr);

  static QString isolationSubtitle(const AvBulkProvisionController& controller);
  // The side panel's kind when none was asked for.
  static AvWizardPanelKind defaultSidebarKind(const AvBulkProvisionController& controller);
  // The docked side panel's entries, in order.
  static QList<AvWizardPanelKind> sidePanelKinds(const AvBulkProvisionController& controller);
  static bool usesGateArea(const AvBulkProvisionController& controller);

  // --- what tests read and click ---
  QPushButton* startButton() const { return m_start.data(); }
  QPushButton* stopButton() const { return m_stop.data(); }
  QPushButton* addEncoderButton() const { return m_addEncoder.data(); }
  QPushButton* addDecoderButton() const { return m_addDecoder.data(); }
  QString heroTitle() const;
  QString heroDetail() const;
  QProgressBar* heroProgress() const { return m_heroBar.data(); }
  QWidget* sidePanel() const { return m_side.data(); }
  QWidget* gateCard() const { return m_gateCard.data(); }
  QWidget* switchLostBanner() const { return m_lostBanner.data(); }
  QList<AvWizardPanelEntryTile*> entryTiles() const;

  QCoro::Task<void> startRun();
  void openPanel(AvWizardPanelKind kind);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void scheduleRefresh();
  void refresh();
  void rebuild();
  QString shapeKey() const;
  void syncSidebarAvailable();
  bool benchJob() const;
  QWidget* buildCockpit(QWidget* parent);
  QWidget* buildHeroCard(QWidget* parent);
  QWidget* buildPrimaryActions(QWidget* parent);
  QWidget* buildSidePanel(QWidget* parent);
  QWidget* panelContent(AvWizardPanelKind kind, QWidget* parent, bool sidePanel);
  void updateInPlace();

  QPointer<AvBulkProvisionController> m_controller;
  bool m_firstShown = false;
  TurnRefresh m_turn{this, [this] { refresh(); }};
  QString m_shape;
  QVBoxLayout* m_root = nullptr;
  QWidget* m_content = nullptr;
  QPointer<QWidget> m_side;
  QPointer<QWidget> m_gateCard;
  QPointer<QWidget> m_lostBanner;
  QPointer<QLabel> m_heroTitle;
  QPointer<QLabel> m_heroDetail;
  QPointer<QLabel> m_heroIcon;
  QPointer<QWidget> m_heroSpinner;
  QPointer<QProgressBar> m_heroBar;
  QPointer<QLabel> m_heroBarLabel;
  QPointer<JobSummaryStrip> m_summary;
  QPointer<ProvisionRunPhaseCard> m_phase;
  QPointer<AvWizardPanelEntryTile> m_isolationTile;
  QPointer<AvWizardPanelEntryTile> m_subnetTile;
  QPointer<QPushButton> m_start;
  QPointer<QPushButton> m_stop;
  QPointer<QPushButton> m_addEncoder;
  QPointer<QPushButton> m_addDecoder;
};

}  // namespace brelo::avbp
