#pragma once
// "/tools/network-scanner": the range or target, the sweep with its progress,
// the hosts found as tiles, and the import. Every control calls the page's
// own NetworkScannerController; the page rebuilds on each of its notifications.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include "feature/tools/network_scanner/scanner/network_scanner_controller.h"
#include "widgets/shell/page.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QHBoxLayout;

namespace brelo {
class ChipFlowLayout;
class CircularSpinner;
class FieldFrame;
}

namespace brelo::network_scanner {

class HostResultTile;

class NetworkScannerPage : public Page {
  Q_OBJECT
 public:
  explicit NetworkScannerPage(ScannerControllerEnv env = ScannerControllerEnv::standard(), QWidget* parent = nullptr);
  ~NetworkScannerPage() override;

  QString title() const override;
  // Held while a scan or an import runs: the leave question decides.
  QCoro::Task<bool> mayLeave() override;
  void handleLeft(const RouteResult& result) override;

  NetworkScannerController* controller() const { return m_controller; }
  // True once initialize() has completed and filled the range fields.
  bool initialized() const { return m_initialized; }

  // --- what tests read and click ---
  QLineEdit* startField() const { return m_startField; }
  QLineEdit* endField() const { return m_endField; }
  QComboBox* targetBox() const { return m_targetBox; }
  FieldFrame* targetLabel() const { return m_targetLabel; }
  QPushButton* tuningSegment(ScanTuningProfile profile) const;
  QCheckBox* autoEnrichSwitch() const { return m_autoEnrich; }
  QPushButton* useWifiButton() const { return m_useWifi; }
  bool compactSweepRow() const { return m_compact; }
  bool showsProgressFace() const;
  // True while the two faces cross-fade.
  bool fading() const;
  QString phaseLabel() const;
  QStringList liveStatTexts() const;
  QString sweepDescriptionText() const;
  QString reachabilityText() const;
  // Empty while the part is hidden.
  QString setupBannerText() const;
  QString errorText() const;
  QPushButton* dismissButton() const { return m_dismiss; }
  QString statusText() const;
  QString waitingHintText() const;
  bool showsResultsToolbar() const;
  QString countsText() const;
  QPushButton* filterSegment(ScanResultsFilter filter) const;
  QPushButton* clearMarksButton() const { return m_clearMarks; }
  // Null while the button is not shown.
  QPushButton* clearLastSeenButton() const;
  QPushButton* clearAllButton() const;
  QPushButton* stopButton() const;
  QPushButton* enrichButton() const;
  QPushButton* startButton() const;
  QPushButton* importButton() const;
  bool importBusy() const;
  // The tiles in list order.
  QList<HostResultTile*> tiles() const;
  HostResultTile* tileFor(const QString& ip) const;

 private:
  void buildConfigCard(QWidget* card);
  void buildProgressCard(QWidget* card);
  void buildToolbar();
  void buildActionRow(QHBoxLayout* row);
  void onUpdate();
  void updateConfig();
  void updateProgress();
  void updateToolbar();
  void updateTiles();
  void updateActionRow();
  void applyCompact(bool compact);
  void crossFadeFaces();
  void fillRangeFields();
  void loadMoreTilesIfNeeded();
  QCoro::Task<void> openPage();
  QCoro::Task<void> targetProfileAction(QString id);
  QCoro::Task<void> useMySubnetAction();
  QCoro::Task<void> confirmImport();
  QCoro::Task<void> confirmClearAllResults();
  HostResultTile* makeTile(const ScannedHostPtr& host);

  NetworkScannerController* m_controller;
  bool m_open = true;
  bool m_initialized = false;
  bool m_compact = false;
  int m_tileLimit;

  QScrollArea* m_scroll = nullptr;
  QWidget* m_faces = nullptr;
  QWidget* m_idleFace = nullptr;
  QFrame* m_progressFace = nullptr;
  // configuration face
  QWidget* m_configCard = nullptr;
  QComboBox* m_targetBox = nullptr;
  FieldFrame* m_targetLabel = nullptr;
  QHBoxLayout* m_sweepRow = nullptr;
  QPushButton* m_fastSegment = nullptr;
  QPushButton* m_thoroughSegment = nullptr;
  QLabel* m_enrichLabel = nullptr;
  QCheckBox* m_autoEnrich = nullptr;
  QLabel* m_sweepDescription = nullptr;
  QFrame* m_banner = nullptr;
  QLabel* m_bannerHint = nullptr;
  QLabel* m_bannerAddresses = nullptr;
  QLabel* m_bannerSources = nullptr;
  QString m_bannerPlain;
  QLabel* m_reachability = nullptr;
  QLineEdit* m_startField = nullptr;
  QLineEdit* m_endField = nullptr;
  QPushButton* m_useWifi = nullptr;
  // progress face
  QLabel* m_phaseIcon = nullptr;
  QLabel* m_phaseText = nullptr;
  QProgressBar* m_progress = nullptr;
  QWidget* m_stats = nullptr;
  ChipFlowLayout* m_statsFlow = nullptr;
  QStringList m_statTexts;
  // below the faces
  QFrame* m_errorBanner = nullptr;
  QLabel* m_errorText = nullptr;
  QPushButton* m_dismiss = nullptr;
  QLabel* m_statusLine = nullptr;
  QWidget* m_waitingHint = nullptr;
  QLabel* m_waitIcon = nullptr;
  QLabel* m_waitText = nullptr;
  QWidget* m_toolbar = nullptr;
  QLabel* m_counts = nullptr;
  QHash<int, QPushButton*> m_filterButtons;
  QPushButton* m_clearMarks = nullptr;
  QPushButton* m_clearStale = nullptr;
  QPushButton* m_clearAll = nullptr;
  QWidget* m_tileList = nullptr;
  QVBoxLayout* m_tileColumn = nullptr;
  QHash<QString, HostResultTile*> m_tiles;
  QList<HostResultTile*> m_tileOrder;
  // bottom row
  QPushButton* m_stop = nullptr;
  CircularSpinner* m_stopSpinner = nullptr;
  QPushButton* m_enrich = nullptr;
  QPushButton* m_start = nullptr;
  QPushButton* m_import = nullptr;
  CircularSpinner* m_importSpinner = nullptr;
};

}  // namespace brelo::network_scanner
