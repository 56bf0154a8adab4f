#include "feature/tools/network_scanner/ui/network_scanner_page.h"

#include <algorithm>
#include <functional>
#include <utility>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/tools/network_scanner/navigation/scanner_navigation.h"
#include "feature/tools/network_scanner/scanner/host_probe.h"
#include "feature/tools/network_scanner/scanner/scanner_page_texts.h"
#include "feature/tools/network_scanner/ui/host_result_tile.h"
#include "feature/tools/network_scanner/ui/scanner_dialogs.h"
#include "widgets/field_frame.h"
#include "widgets/icon_names.h"
#include "widgets/scanner_form_fields.h"
#include "feature/tools/network_scanner/ui/scanner_ui_style.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/icon_font.h"
#include "widgets/shell/dialog_wait.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "widgets/toggle_switch.h"

namespace brelo::network_scanner {

using namespace page_text;

namespace {

constexpr int kFadeMs = 250;
constexpr int kTileBatch = 24;
constexpr int kWideGap = 12;
constexpr int kCompactGap = 6;

QString u(const char* text) { return QString::fromUtf8(text); }

ushort phaseGlyph(ScanPhase phase) {
  switch (phase) {
    case ScanPhase::subnet: return kIconLan;
    case ScanPhase::enriching: return kIconSearch;
    case ScanPhase::idle: break;
  }
  return kIconRadar;
}

ushort statGlyph(LiveStatKind kind) {
  switch (kind) {
    case LiveStatKind::alive: return kIconCheckCircle;
    case LiveStatKind::autoEnrich: return kIconAutoAwesome;
    case LiveStatKind::enrichManual: return kIconSearch;
    case LiveStatKind::probing: return kIconHourglassEmpty;
    case LiveStatKind::enriching: return kIconSearch;
    case LiveStatKind::lastSeen: return kIconHistory;
  }
  return 0;
}

QString pageCardStyle(const char* objectName) {
  return QStringLiteral("#%1 { border: 1px solid %2; border-radius: 12px; background: %3; }")
      .arg(QString::fromLatin1(objectName), theme::cssColour(theme::withOpacity(theme::kOnSurface, 0.15)), theme::colorScheme().primaryContainer.name());
}

QString pageOutlinedStyle() {
  return QStringLiteral(
             "QPushButton { border: 1px solid %1; border-radius: 18px; padding: 8px 16px; color: %2; background: transparent; }"
             " QPushButton:disabled { color: %3; border-color: %3; }")
      .arg(theme::cssColour(theme::kOutline), theme::kPrimary.name(), theme::cssColour(theme::kDisabledOutline));
}

QString pageTonalStyle() {
  return QStringLiteral(
             "QPushButton { border: none; border-radius: 18px; padding: 8px 16px; color: %1; background: %2; }"
             " QPushButton:disabled { color: %3; background: %4; }")
      .arg(theme::kOnSurface.name(), theme::withOpacity(theme::kPrimary, 0.3).name(QColor::HexArgb), theme::cssColour(theme::kDisabledContent),
           theme::cssColour(theme::kDisabledTonalFill));
}

QLabel* glyphLabel(ushort glyph, const QColor& colour, int size, QWidget* parent) {
  return glyphIconLabel(glyph, colour, size, parent);
}

// The configuration card tells the page its width, which picks the sweep
// row's form.
class ScanConfigCardFrame : public QFrame {
 public:
  ScanConfigCardFrame(std::function<void(int)> onWidth, QWidget* parent) : QFrame(parent), m_onWidth(std::move(onWidth)) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QFrame::resizeEvent(event);
    if (m_onWidth) m_onWidth(event->size().width());
  }

 private:
  std::function<void(int)> m_onWidth;
};

QPushButton* segment(const QString& text, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setCheckable(true);
  b->setProperty("chip", true);
  b->setFocusPolicy(Qt::TabFocus);
  return b;
}

// Joins a row of segments edge to edge: rounded only at the row's two ends.
void joinSegments(const QList<QPushButton*>& row) {
  for (int i = 0; i < row.size(); ++i)
    row[i]->setProperty("segment", i == 0 ? "first" : i == row.size() - 1 ? "last" : "middle");
}

}  // namespace

NetworkScannerPage::NetworkScannerPage(ScannerControllerEnv env, QWidget* parent)
    : Page(parent), m_controller(new NetworkScannerController(std::move(env), this)), m_tileLimit(kTileBatch) {
  setWindowTitle(u(kTitle));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  m_scroll = new QScrollArea(this);
  m_scroll->setObjectName(QStringLiteral("scannerScroll"));
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(m_scroll, 1);
  auto* content = new QWidget(m_scroll);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  column->setSpacing(12);

  // 1. The two faces: configuration while idle, progress while scanning.
  // Only the face shown takes room.
  m_faces = new QWidget(content);
  auto* faceColumn = new QVBoxLayout(m_faces);
  faceColumn->setContentsMargins(0, 0, 0, 0);
  faceColumn->setSpacing(0);
  auto* idleFace = new QWidget(m_faces);
  auto* idleColumn = new QVBoxLayout(idleFace);
  idleColumn->setContentsMargins(0, 0, 0, 0);
  idleColumn->setSpacing(12);
  auto* intro = new QLabel(u(kIntro), idleFace);
  intro->setWordWrap(true);
  intro->setFont(theme::font(theme::kBodyMedium));
  intro->setObjectName(QStringLiteral("scannerIntro"));
  idleColumn->addWidget(intro);
  m_configCard = new ScanConfigCardFrame([this](int width) { applyCompact(width < kCompactSweepRowWidth); }, idleFace);
  buildConfigCard(m_configCard);
  idleColumn->addWidget(m_configCard);
  faceColumn->addWidget(idleFace);
  m_idleFace = idleFace;
  m_progressFace = new QFrame(m_faces);
  buildProgressCard(m_progressFace);
  m_progressFace->hide();
  faceColumn->addWidget(m_progressFace);
  column->addWidget(m_faces);

  // 2. The error banner.
  m_errorBanner = new QFrame(content);
  m_errorBanner->setObjectName(QStringLiteral("scannerError"));
  m_errorBanner->setStyleSheet(QStringLiteral("#scannerError { border-radius: 8px; background: %1; } QLabel { color: %2; }")
                                   .arg(theme::kErrorContainer.name(), theme::kOnErrorContainer.name()));
  auto* errorRow = new QHBoxLayout(m_errorBanner);
  errorRow->setContentsMargins(12, 8, 8, 8);
  errorRow->addWidget(glyphLabel(kIconError, theme::kError, 20, m_errorBanner), 0, Qt::AlignTop);
  m_errorText = new QLabel(m_errorBanner);
  m_errorText->setWordWrap(true);
  m_errorText->setFont(theme::font(theme::kBodyMedium));
  m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
  errorRow->addWidget(m_errorText, 1);
  m_dismiss = new QPushButton(u(kDismiss), m_errorBanner);
  m_dismiss->setFlat(true);
  errorRow->addWidget(m_dismiss, 0, Qt::AlignVCenter);
  connect(m_dismiss, &QPushButton::clicked, this, [this] { m_controller->dismissError(); });
  column->addWidget(m_errorBanner);

  // 3. The status line.
  m_statusLine = new QLabel(content);
  m_statusLine->setWordWrap(true);
  m_statusLine->setFont(theme::font(theme::kBodySmall, true));
  m_statusLine->setStyleSheet(QStringLiteral("color: %1;").arg(theme::kPrimary.name()));
  m_statusLine->setObjectName(QStringLiteral("scannerStatus"));
  column->addWidget(m_statusLine);

  // 4. The waiting hint.
  m_waitingHint = new QWidget(content);
  auto* hintColumn = new QVBoxLayout(m_waitingHint);
  hintColumn->setContentsMargins(0, 24, 0, 24);
  hintColumn->setSpacing(8);
  m_waitIcon = new QLabel(m_waitingHint);
  m_waitIcon->setAlignment(Qt::AlignCenter);
  hintColumn->addWidget(m_waitIcon);
  m_waitText = new QLabel(m_waitingHint);
  m_waitText->setAlignment(Qt::AlignCenter);
  m_waitText->setWordWrap(true);
  m_waitText->setFont(theme::font(theme::kBodyMedium));
  m_waitText->setStyleSheet(theme::textColourSheet(theme::kHintText));
  hintColumn->addWidget(m_waitText);
  column->addWidget(m_waitingHint);

  // 5. The toolbar and the tiles.
  m_toolbar = new QWidget(content);
  buildToolbar();
  column->addWidget(m_toolbar);
  m_tileList = new QWidget(content);
  m_tileColumn = new QVBoxLayout(m_tileList);
  m_tileColumn->setContentsMargins(0, 0, 0, 0);
  m_tileColumn->setSpacing(8);
  column->addWidget(m_tileList);
  column->addStretch(1);
  m_scroll->setWidget(content);
  // Tiles are built as the list scrolls towards its end.
  connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { loadMoreTilesIfNeeded(); });
  connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { loadMoreTilesIfNeeded(); });

  // The bottom action row.
  auto* bottom = new QWidget(this);
  bottom->setObjectName(QStringLiteral("scannerActions"));
  bottom->setStyleSheet(QStringLiteral("#scannerActions { border-top: 1px solid %1; }").arg(theme::cssColour(theme::kFaintLine)));
  auto* row = new QHBoxLayout(bottom);
  row->setContentsMargins(theme::kSpacing, 10, theme::kSpacing, 12);
  row->setSpacing(theme::kSpacingSmall);
  buildActionRow(row);
  outer->addWidget(bottom);

  connect(m_controller, &NetworkScannerController::changed, this, [this] { onUpdate(); });
  onUpdate();
  startDetached(openPage(), QStringLiteral("NetworkScanner: open"));
}

NetworkScannerPage::~NetworkScannerPage() {
  m_open = false;
  m_controller->dispose();
}

QString NetworkScannerPage::title() const { return u(kTitle); }

// --- construction ---

void NetworkScannerPage::buildConfigCard(QWidget* card) {
  card->setObjectName(QStringLiteral("scanConfigCard"));
  card->setStyleSheet(pageCardStyle("scanConfigCard"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  column->setSpacing(10);

  // The sweep and tuning row.
  m_sweepRow = new QHBoxLayout;
  m_sweepRow->setSpacing(kWideGap);
  m_targetBox = new QComboBox;
  m_targetBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_targetBox->setMinimumContentsLength(14);
  for (const TargetSweepProfile& p : TargetSweepCatalog::profiles()) m_targetBox->addItem(p.label, p.id);
  QWidget* targetWrap = ScannerFormFields::decoration(u(kSweepProfileLabel), u(kCustomHint)).wrap(m_targetBox, card);
  m_targetLabel = static_cast<FieldFrame*>(targetWrap);
  m_sweepRow->addWidget(targetWrap, 1);
  connect(m_targetBox, &QComboBox::activated, this, [this](int index) {
    const QString id = m_targetBox->itemData(index).toString();
    startDetached(targetProfileAction(id), QStringLiteral("NetworkScanner: target ") + id);
  });
  auto* segments = new QHBoxLayout;
  segments->setSpacing(0);
  m_fastSegment = segment(u(kSpeed), card);
  m_thoroughSegment = segment(u(kDepth), card);
  auto* group = new QButtonGroup(card);
  group->setExclusive(true);
  group->addButton(m_fastSegment, int(ScanTuningProfile::fast));
  group->addButton(m_thoroughSegment, int(ScanTuningProfile::thorough));
  connect(group, &QButtonGroup::idClicked, this,
          [this](int id) { m_controller->setScanProfile(static_cast<ScanTuningProfile>(id)); });
  joinSegments({m_fastSegment, m_thoroughSegment});
  segments->addWidget(m_fastSegment);
  segments->addWidget(m_thoroughSegment);
  m_sweepRow->addLayout(segments);
  m_enrichLabel = new QLabel(u(kEnrichLabel), card);
  m_enrichLabel->setFont(theme::font(theme::kBodyMedium));
  m_sweepRow->addWidget(m_enrichLabel);
  m_autoEnrich = new ToggleSwitch(card);
  m_autoEnrich->setAccessibleName(u(kEnrichLabel));
  connect(m_autoEnrich, &QCheckBox::clicked, this, [this](bool on) { m_controller->setAutoEnrich(on); });
  m_sweepRow->addWidget(m_autoEnrich);
  column->addLayout(m_sweepRow);

  m_sweepDescription = new QLabel(card);
  m_sweepDescription->setWordWrap(true);
  m_sweepDescription->setFont(theme::font(theme::kBodySmall));
  m_sweepDescription->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
  column->addWidget(m_sweepDescription);

  // The integrator setup banner.
  m_banner = new QFrame(card);
  m_banner->setObjectName(QStringLiteral("setupBanner"));
  m_banner->setStyleSheet(QStringLiteral("#setupBanner { border: 1px solid %1; border-radius: 8px; background: %2; }")
                              .arg(theme::withOpacity(theme::kWarning, 0.6).name(QColor::HexArgb),
                                   theme::withOpacity(theme::kWarning, 0.08).name(QColor::HexArgb)));
  auto* bannerColumn = new QVBoxLayout(m_banner);
  bannerColumn->setContentsMargins(12, 10, 12, 10);
  bannerColumn->setSpacing(4);
  auto* bannerHead = new QHBoxLayout;
  bannerHead->setSpacing(6);
  bannerHead->addWidget(glyphLabel(kIconInfo, theme::kWarning, 18, m_banner));
  auto* bannerTitle = new QLabel(u(kSetupTitle), m_banner);
  bannerTitle->setFont(theme::font(theme::kBodyMedium, true));
  bannerHead->addWidget(bannerTitle, 1);
  bannerColumn->addLayout(bannerHead);
  m_bannerHint = new QLabel(m_banner);
  m_bannerHint->setWordWrap(true);
  m_bannerHint->setFont(theme::font(theme::kBodySmall));
  bannerColumn->addWidget(m_bannerHint);
  m_bannerAddresses = new QLabel(m_banner);
  m_bannerAddresses->setWordWrap(true);
  m_bannerAddresses->setTextFormat(Qt::RichText);
  m_bannerAddresses->setFont(theme::font(theme::kBodySmall));
  bannerColumn->addWidget(m_bannerAddresses);
  m_bannerSources = new QLabel(m_banner);
  m_bannerSources->setWordWrap(true);
  QFont italic = theme::font(theme::kBodySmall);
  italic.setItalic(true);
  m_bannerSources->setFont(italic);
  m_bannerSources->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
  bannerColumn->addWidget(m_bannerSources);
  column->addWidget(m_banner);

  auto* heading = new QLabel(u(kIpRange), card);
  heading->setFont(theme::font(theme::kTitleSmall, true));
  column->addWidget(heading);
  m_reachability = new QLabel(card);
  m_reachability->setWordWrap(true);
  m_reachability->setFont(theme::font(theme::kBodySmall));
  m_reachability->setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
  column->addWidget(m_reachability);

  auto* range = new QHBoxLayout;
  range->setSpacing(8);
  m_startField = new QLineEdit;
  m_endField = new QLineEdit;
  range->addWidget(ScannerFormFields::decoration(u(kStartIp)).wrap(m_startField, card), 1);
  range->addWidget(glyphLabel(kIconArrowForward, theme::kHintText, 20, card), 0, Qt::AlignBottom);
  range->addWidget(ScannerFormFields::decoration(u(kEndIp)).wrap(m_endField, card), 1);
  column->addLayout(range);
  connect(m_startField, &QLineEdit::textEdited, this, [this](const QString& text) { m_controller->setStartIp(text); });
  connect(m_endField, &QLineEdit::textEdited, this, [this](const QString& text) { m_controller->setEndIp(text); });

  m_useWifi = new QPushButton(u(kUseWifiSubnet), card);

  theme::setButtonIcon(m_useWifi, scanner_ui::glyphIcon(kIconWifiFind, theme::kPrimary), 18);
  m_useWifi->setFlat(true);
  auto* wifiRow = new QHBoxLayout;
  wifiRow->addWidget(m_useWifi);
  wifiRow->addStretch();
  column->addLayout(wifiRow);
  connect(m_useWifi, &QPushButton::clicked, this,
          [this] { startDetached(useMySubnetAction(), QStringLiteral("NetworkScanner: Wi-Fi subnet")); });
  applyCompact(false);
}

void NetworkScannerPage::buildProgressCard(QWidget* card) {
  card->setObjectName(QStringLiteral("scanProgressCard"));
  card->setStyleSheet(pageCardStyle("scanProgressCard"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  column->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  m_phaseIcon = new QLabel(card);
  m_phaseIcon->setFixedSize(22, 22);
  head->addWidget(m_phaseIcon);
  m_phaseText = new QLabel(card);
  m_phaseText->setWordWrap(true);
  m_phaseText->setFont(theme::font(theme::kBodyMedium, true));
  head->addWidget(m_phaseText, 1);
  column->addLayout(head);
  m_progress = new QProgressBar(card);
  m_progress->setTextVisible(false);
  m_progress->setFixedHeight(6);
  column->addWidget(m_progress);
  m_stats = new QWidget(card);
  m_statsFlow = new ChipFlowLayout(m_stats);
  m_statsFlow->setSpacings(6, 6);
  column->addWidget(m_stats);
}

void NetworkScannerPage::buildToolbar() {
  auto* flow = new ChipFlowLayout(m_toolbar);
  flow->setSpacings(8, 8);
  m_counts = new QLabel(m_toolbar);
  m_counts->setFont(theme::font(theme::kBodyMedium, true));
  m_counts->setMinimumHeight(32);
  flow->addWidget(m_counts);
  auto* segments = new QWidget(m_toolbar);
  auto* segmentRow = new QHBoxLayout(segments);
  segmentRow->setContentsMargins(0, 0, 0, 0);
  segmentRow->setSpacing(0);
  auto* group = new QButtonGroup(segments);
  group->setExclusive(true);
  for (ScanResultsFilter f : filterSegments()) {
    QPushButton* b = segment(filterSegmentLabel(f), segments);
    group->addButton(b, int(f));
    segmentRow->addWidget(b);
    m_filterButtons.insert(int(f), b);
  }
  QList<QPushButton*> filterRow;
  for (QAbstractButton* b : group->buttons()) filterRow << static_cast<QPushButton*>(b);
  joinSegments(filterRow);
  connect(group, &QButtonGroup::idClicked, this,
          [this](int id) { m_controller->setFilter(static_cast<ScanResultsFilter>(id)); });
  flow->addWidget(segments);
  const auto textButton = [this](const char* text) {
    auto* b = new QPushButton(u(text), m_toolbar);
    b->setFlat(true);
    return b;
  };
  m_clearMarks = textButton(kClearMarks);
  m_clearStale = textButton(kClearLastSeen);
  m_clearAll = textButton(kClearAllResults);
  flow->addWidget(m_clearMarks);
  flow->addWidget(m_clearStale);
  flow->addWidget(m_clearAll);
  connect(m_clearMarks, &QPushButton::clicked, this, [this] { m_controller->clearMarks(); });
  connect(m_clearStale, &QPushButton::clicked, this, [this] { m_controller->clearStaleEntries(); });
  connect(m_clearAll, &QPushButton::clicked, this,
          [this] { startDetached(confirmClearAllResults(), QStringLiteral("NetworkScanner: clear all")); });
}

void NetworkScannerPage::buildActionRow(QHBoxLayout* row) {
  QWidget* parent = row->parentWidget();
  m_stop = new QPushButton(u(kStopScan), parent);
  theme::setButtonIcon(m_stop, scanner_ui::glyphIcon(kIconStop, theme::kPrimary), 18);
  m_stop->setStyleSheet(pageOutlinedStyle());
  auto* stopInside = new QHBoxLayout(m_stop);
  stopInside->setContentsMargins(14, 0, 0, 0);
  m_stopSpinner = new CircularSpinner(m_stop, 16, 2.0);
  stopInside->addWidget(m_stopSpinner, 0, Qt::AlignVCenter);
  stopInside->addStretch();
  row->addWidget(m_stop, 1);
  connect(m_stop, &QPushButton::clicked, this, [this] { m_controller->cancelScan(); });

  m_enrich = new QPushButton(QString(), parent);

  theme::setButtonIcon(m_enrich, scanner_ui::glyphIcon(kIconSearch, theme::kPrimary), 18);
  m_enrich->setStyleSheet(pageOutlinedStyle());
  row->addWidget(m_enrich);
  connect(m_enrich, &QPushButton::clicked, this,
          [this] { startDetached(m_controller->enrichDiscoveredHosts(), QStringLiteral("NetworkScanner: enrich")); });

  m_start = new QPushButton(u(kStartScan), parent);

  theme::setButtonIcon(m_start, scanner_ui::glyphIcon(kIconRadar, theme::kOnPrimary), 18);
  row->addWidget(m_start, 1);
  connect(m_start, &QPushButton::clicked, this,
          [this] { startDetached(m_controller->startScan(), QStringLiteral("NetworkScanner: scan")); });

  m_import = new QPushButton(QString(), parent);

  theme::setButtonIcon(m_import, scanner_ui::glyphIcon(kIconDownload, theme::kOnSurface), 18);
  m_import->setStyleSheet(pageTonalStyle());
  row->addWidget(m_import);
  m_importSpinner = new CircularSpinner(parent, 24, 3.0);
  row->addWidget(m_importSpinner, 0, Qt::AlignVCenter);
  connect(m_import, &QPushButton::clicked, this,
          [this] { startDetached(confirmImport(), QStringLiteral("NetworkScanner: import")); });
}

// --- rebuild ---

void NetworkScannerPage::onUpdate() {
  if (!m_open) return;
  const bool scanning = m_controller->isScanning();
  if (m_progressFace->isHidden() == scanning) {
    m_idleFace->setVisible(!scanning);
    m_progressFace->setVisible(scanning);
    crossFadeFaces();
  }
  updateConfig();
  updateProgress();
  const std::optional<QString> error = m_controller->errorMessage();
  m_errorBanner->setVisible(error.has_value());
  m_errorText->setText(error.value_or(QString()));
  const std::optional<QString> status = m_controller->statusMessage();
  m_statusLine->setVisible(status.has_value() && !scanning);
  m_statusLine->setText(status.value_or(QString()));
  const bool waiting = scanning && m_controller->hosts().isEmpty();
  m_waitingHint->setVisible(waiting);
  if (waiting) {
    m_waitIcon->setPixmap(scanner_ui::glyphIcon(phaseGlyph(m_controller->phase()), theme::withOpacity(theme::kOnSurface, 0.4), 48)
                              .pixmap(48, 48));
    m_waitText->setText(network_scanner::waitingHintText(m_controller->phase()));
  }
  updateToolbar();
  updateTiles();
  updateActionRow();
}

void NetworkScannerPage::updateConfig() {
  const NetworkScannerController& c = *m_controller;
  m_targetBox->setCurrentIndex(targetProfileIndex(c.targetProfileId()));
  m_fastSegment->setChecked(c.scanProfile() == ScanTuningProfile::fast);
  m_thoroughSegment->setChecked(c.scanProfile() == ScanTuningProfile::thorough);
  m_autoEnrich->setChecked(c.autoEnrich());
  m_autoEnrich->setEnabled(!c.isScanning());
  m_autoEnrich->setToolTip(m_compact ? autoEnrichTooltip(c.autoEnrich()) : QString());
  m_sweepDescription->setText(sweepDescription(c.scanProfile(), c.autoEnrich()));
  m_reachability->setText(reachabilityLine(c.scanProfile()));
  const std::optional<TargetSweepProfile> target =
      showsSetupBanner(c.targetProfileId()) ? c.activeTargetProfile() : std::nullopt;
  m_banner->setVisible(target.has_value());
  if (target) {
    m_bannerHint->setText(target->setupHint);
    m_bannerAddresses->setVisible(!target->knownAddresses.isEmpty());
    m_bannerAddresses->setText(QString::fromLatin1(kKnownAddresses).toHtmlEscaped() +
                               QStringLiteral("<span style=\"font-family: monospace;\">%1</span>")
                                   .arg(target->knownAddresses.join(QStringLiteral(", ")).toHtmlEscaped()));
    m_bannerSources->setVisible(!target->sources.isEmpty());
    m_bannerSources->setText(QString::fromLatin1(kSources) + target->sources.join(QStringLiteral(" · ")));
    QStringList plain{target->setupHint};
    if (!target->knownAddresses.isEmpty())
      plain << QString::fromLatin1(kKnownAddresses) + target->knownAddresses.join(QStringLiteral(", "));
    if (!target->sources.isEmpty()) plain << m_bannerSources->text();
    m_bannerPlain = plain.join(QLatin1Char('\n'));
  }
}

void NetworkScannerPage::applyCompact(bool compact) {
  m_compact = compact;
  m_targetLabel->setLabel(u(compact ? kTargetLabel : kSweepProfileLabel));
  m_sweepRow->setSpacing(compact ? kCompactGap : kWideGap);
  const struct {
    QPushButton* button;
    ScanTuningProfile profile;
    ushort glyph;
    const char* text;
  } segments[] = {{m_fastSegment, ScanTuningProfile::fast, kIconBolt, kSpeed},
                  {m_thoroughSegment, ScanTuningProfile::thorough, kIconLayers, kDepth}};
  for (const auto& s : segments) {
    s.button->setText(compact ? QString() : u(s.text));
    s.button->setIcon(compact ? scanner_ui::glyphIcon(s.glyph, theme::kOnSurface) : QIcon());
    s.button->setAccessibleName(u(s.text));
    s.button->setToolTip(tuningTooltip(s.profile, compact));
  }
  m_enrichLabel->setVisible(!compact);
  m_autoEnrich->setToolTip(compact ? autoEnrichTooltip(m_controller->autoEnrich()) : QString());
}

void NetworkScannerPage::updateProgress() {
  const NetworkScannerController& c = *m_controller;
  m_phaseIcon->setPixmap(scanner_ui::glyphIcon(phaseGlyph(c.phase()), theme::kPrimary, 22).pixmap(22, 22));
  m_phaseText->setText(scanPhaseLabel(ScanPhaseInputs::of(c)));
  if (c.progressTotal() > 0) {
    m_progress->setRange(0, c.progressTotal());
    m_progress->setValue(std::min(c.progressDone(), c.progressTotal()));
  } else {
    m_progress->setRange(0, 0);
  }
  QStringList texts;
  const QList<LiveStat> stats = liveStats(c);
  for (const LiveStat& s : stats) texts << s.text;
  if (texts == m_statTexts) return;
  m_statTexts = texts;
  while (QLayoutItem* item = m_statsFlow->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const LiveStat& s : stats) m_statsFlow->addWidget(scanner_ui::chip(s.text, statGlyph(s.kind), m_stats));
}

void NetworkScannerPage::updateToolbar() {
  const ResultsToolbarState t = ResultsToolbarState::of(*m_controller);
  m_toolbar->setVisible(t.shown);
  m_counts->setText(t.counts);
  if (QPushButton* b = m_filterButtons.value(int(m_controller->filter()))) b->setChecked(true);
  m_clearStale->setVisible(t.showClearLastSeen);
  m_clearStale->setEnabled(t.clearLastSeenEnabled);
  m_clearAll->setVisible(t.showClearAll);
  m_toolbar->updateGeometry();
}

HostResultTile* NetworkScannerPage::makeTile(const ScannedHostPtr& host) {
  QPointer<NetworkScannerController> c(m_controller);
  HostTileActions actions;
  actions.onManagedChanged = [c, host](bool value) {
    if (c) c->toggleManaged(host, value);
  };
  actions.onProductChanged = [c, host](const ProductItem& product) {
    if (c) c->setHostProduct(host, product);
  };
  actions.onTagChanged = [c, host](const QString& text) {
    if (c) c->setHostTag(host, text);
  };
  actions.onCredentialsChanged = [c, host](std::optional<QString> username, std::optional<QString> password) {
    if (c) c->setHostCredentials(host, std::move(username), std::move(password));
  };
  actions.onAddWithEditor = [c, host] {
    if (c) ScannerNavigation::addWithEditor(*c, host);
  };
  actions.onUseForAvProvisioning = [host] { ScannerNavigation::openAvBulkProvision(host->ip); };
  actions.onApplySuggestion = [c, host] {
    if (c) c->applySuggestedProduct(host);
  };
  HostTileData data{host, m_controller->products(), m_controller->productForHost(host),
                    m_controller->suggestedProductForHost(host)};
  return new HostResultTile(std::move(data), std::move(actions), context(), m_tileList);
}

void NetworkScannerPage::updateTiles() {
  const QList<ScannedHostPtr>& visible = m_controller->visibleHosts();
  const qsizetype count = std::min<qsizetype>(visible.size(), m_tileLimit);
  QList<HostResultTile*> order;
  order.reserve(count);
  QSet<QString> listed;
  for (qsizetype i = 0; i < count; ++i) {
    const ScannedHostPtr& host = visible[i];
    HostResultTile* tile = m_tiles.value(host->ip);
    // A row replaced by a new record for the same address gets a new tile.
    if (tile && tile->host() != host) {
      m_tiles.remove(host->ip);
      tile->hide();
      tile->deleteLater();
      tile = nullptr;
    }
    if (!tile) {
      tile = makeTile(host);
      m_tiles.insert(host->ip, tile);
    } else {
      tile->update(HostTileData{host, m_controller->products(), m_controller->productForHost(host),
                                m_controller->suggestedProductForHost(host)});
    }
    listed.insert(host->ip);
    order << tile;
  }
  // Tiles of rows no longer listed go; later, since one may be running the
  // action that removed it.
  for (auto it = m_tiles.begin(); it != m_tiles.end();) {
    if (listed.contains(it.key())) {
      ++it;
      continue;
    }
    it.value()->hide();
    it.value()->deleteLater();
    it = m_tiles.erase(it);
  }
  if (order != m_tileOrder) {
    for (HostResultTile* tile : std::as_const(m_tileOrder)) m_tileColumn->removeWidget(tile);
    for (qsizetype i = 0; i < order.size(); ++i) {
      m_tileColumn->insertWidget(int(i), order[i]);
      order[i]->show();
    }
    m_tileOrder = order;
  }
}

void NetworkScannerPage::loadMoreTilesIfNeeded() {
  if (!m_open) return;
  const QScrollBar* bar = m_scroll->verticalScrollBar();
  const int total = int(m_controller->visibleHosts().size());
  if (m_tileLimit >= total) return;
  if (bar->maximum() - bar->value() > m_scroll->viewport()->height()) return;
  m_tileLimit += kTileBatch;
  updateTiles();
}

void NetworkScannerPage::updateActionRow() {
  const ScannerActionRow row = ScannerActionRow::of(*m_controller);
  m_stop->setVisible(row.scanning);
  m_stop->setEnabled(!row.stopping);
  m_stop->setText(u(row.stopping ? kStopping : kStopScan));
  if (row.stopping) m_stop->setIcon(QIcon());
  else theme::setButtonIcon(m_stop, scanner_ui::glyphIcon(kIconStop, theme::kPrimary), 18);
  m_stopSpinner->setVisible(row.stopping);
  m_enrich->setVisible(row.showEnrich);
  m_enrich->setText(row.enrichLabel);
  m_start->setVisible(!row.scanning);
  m_start->setEnabled(row.startEnabled);
  m_import->setVisible(!row.importBusy);
  m_import->setText(row.importLabel);
  m_import->setEnabled(row.importEnabled);
  m_importSpinner->setVisible(row.importBusy);
}

void NetworkScannerPage::crossFadeFaces() {
  auto* effect = new QGraphicsOpacityEffect(m_faces);
  effect->setOpacity(0.0);
  m_faces->setGraphicsEffect(effect);
  auto* fade = new QPropertyAnimation(effect, "opacity", effect);
  fade->setDuration(kFadeMs);
  fade->setStartValue(0.0);
  fade->setEndValue(1.0);
  QPointer<QWidget> faces(m_faces);
  connect(fade, &QPropertyAnimation::finished, this, [faces, effect] {
    // The effect renders offscreen; it goes once the fade is over.
    if (faces && faces->graphicsEffect() == effect) faces->setGraphicsEffect(nullptr);
  });
  fade->start();
}

void NetworkScannerPage::fillRangeFields() {
  m_startField->setText(m_controller->startIp());
  m_endField->setText(m_controller->endIp());
}

// --- actions ---

QCoro::Task<void> NetworkScannerPage::openPage() {
  QPointer<NetworkScannerPage> self(this);
  auto init = m_controller->initialize();
  co_await std::move(init);
  if (!self || !m_open) co_return;
  fillRangeFields();
  m_initialized = true;
}

QCoro::Task<void> NetworkScannerPage::targetProfileAction(QString id) {
  QPointer<NetworkScannerPage> self(this);
  if (id == QLatin1String(kLocalWifiTargetId)) {
    auto detect = m_controller->useLocalSubnet();
    co_await std::move(detect);
    if (!self || !m_open) co_return;
  } else {
    m_controller->selectTargetProfile(id);
  }
  fillRangeFields();
}

QCoro::Task<void> NetworkScannerPage::useMySubnetAction() {
  QPointer<NetworkScannerPage> self(this);
  auto detect = m_controller->useLocalSubnet();
  co_await std::move(detect);
  if (!self || !m_open) co_return;
  fillRangeFields();
}

QCoro::Task<void> NetworkScannerPage::confirmImport() {
  QPointer<NetworkScannerPage> self(this);
  if (m_controller->importableCount() > 0) {
    QList<ImportPreviewLine> rows;
    for (const DeviceImportPreview& p : m_controller->importPreviews()) rows << importPreviewLine(p);
    QPointer<ScannerChoiceDialog> dialog = ScannerChoiceDialog::importReview(rows, this);
    auto waiting = showDialogAndWait(dialog);
    const int answer = co_await std::move(waiting);
    if (dialog) dialog->deleteLater();
    if (!self || !m_open || answer != QDialog::Accepted) co_return;
  }
  auto importing = m_controller->importMarked();
  co_await std::move(importing);
}

QCoro::Task<void> NetworkScannerPage::confirmClearAllResults() {
  QPointer<NetworkScannerPage> self(this);
  const int hosts = int(m_controller->hosts().size());
  const int stale = m_controller->staleCount();
  QPointer<ScannerChoiceDialog> dialog = ScannerChoiceDialog::question(
      u(kClearAllTitle), clearAllResultsText(hosts, stale), u(kCancel), u(kClearAll), this);
  auto waiting = showDialogAndWait(dialog);
  const int answer = co_await std::move(waiting);
  if (dialog) dialog->deleteLater();
  if (!self || !m_open || answer != QDialog::Accepted) co_return;
  auto clearing = m_controller->clearAllResults();
  co_await std::move(clearing);
}

QCoro::Task<bool> NetworkScannerPage::mayLeave() {
  if (!m_controller->isScanning() && !m_controller->isImporting()) co_return true;
  QPointer<NetworkScannerPage> self(this);
  QPointer<ScannerChoiceDialog> dialog = ScannerChoiceDialog::question(
      u(kLeaveTitle), leaveConfirmationText(m_controller->isScanning()), u(kStay), u(kLeave), this);
  auto waiting = showDialogAndWait(dialog);
  const int answer = co_await std::move(waiting);
  if (dialog) dialog->deleteLater();
  if (!self || !m_open || answer != QDialog::Accepted) co_return false;
  // A running import is left to finish; a scan stops and keeps its session.
  if (m_controller->isScanning()) m_controller->cancelScan();
  co_return true;
}

void NetworkScannerPage::handleLeft(const RouteResult&) {
  m_open = false;
  m_controller->dispose();
}

// --- reads for tests ---

QPushButton* NetworkScannerPage::tuningSegment(ScanTuningProfile profile) const {
  return profile == ScanTuningProfile::fast ? m_fastSegment : m_thoroughSegment;
}
bool NetworkScannerPage::showsProgressFace() const { return !m_progressFace->isHidden(); }
bool NetworkScannerPage::fading() const { return m_faces->graphicsEffect() != nullptr; }
QString NetworkScannerPage::phaseLabel() const { return m_phaseText->text(); }
QStringList NetworkScannerPage::liveStatTexts() const { return m_statTexts; }
QString NetworkScannerPage::sweepDescriptionText() const { return m_sweepDescription->text(); }
QString NetworkScannerPage::reachabilityText() const { return m_reachability->text(); }
QString NetworkScannerPage::setupBannerText() const {
  return m_banner->isHidden() ? QString() : m_bannerPlain;
}
QString NetworkScannerPage::errorText() const { return m_errorBanner->isHidden() ? QString() : m_errorText->text(); }
QString NetworkScannerPage::statusText() const { return m_statusLine->isHidden() ? QString() : m_statusLine->text(); }
QString NetworkScannerPage::waitingHintText() const { return m_waitingHint->isHidden() ? QString() : m_waitText->text(); }
bool NetworkScannerPage::showsResultsToolbar() const { return !m_toolbar->isHidden(); }
QString NetworkScannerPage::countsText() const { return m_counts->text(); }
QPushButton* NetworkScannerPage::filterSegment(ScanResultsFilter filter) const { return m_filterButtons.value(int(filter)); }
QPushButton* NetworkScannerPage::clearLastSeenButton() const {
  return showsResultsToolbar() && !m_clearStale->isHidden() ? m_clearStale : nullptr;
}
QPushButton* NetworkScannerPage::clearAllButton() const {
  return showsResultsToolbar() && !m_clearAll->isHidden() ? m_clearAll : nullptr;
}
QPushButton* NetworkScannerPage::stopButton() const { return m_stop->isHidden() ? nullptr : m_stop; }
QPushButton* NetworkScannerPage::enrichButton() const { return m_enrich->isHidden() ? nullptr : m_enrich; }
QPushButton* NetworkScannerPage::startButton() const { return m_start->isHidden() ? nullptr : m_start; }
QPushButton* NetworkScannerPage::importButton() const { return m_import->isHidden() ? nullptr : m_import; }
bool NetworkScannerPage::importBusy() const { return !m_importSpinner->isHidden(); }
QList<HostResultTile*> NetworkScannerPage::tiles() const { return m_tileOrder; }
HostResultTile* NetworkScannerPage::tileFor(const QString& ip) const { return m_tiles.value(ip); }

}  // namespace brelo::network_scanner
