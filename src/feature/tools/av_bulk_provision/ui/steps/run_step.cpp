#include "feature/tools/av_bulk_provision/ui/steps/run_step.h"

#include <algorithm>

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/av_bulk_provision/orchestrator/port_provision_script.h"
#include "feature/tools/av_bulk_provision/ui/av_wizard_layout.h"
#include "feature/tools/av_bulk_provision/ui/steps/step_support.h"
#include "feature/tools/av_bulk_provision/ui/widgets/job_summary_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/provision_run_phase_card.h"
#include "feature/tools/av_bulk_provision/ui/wizard_dialogs.h"
#include "feature/tools/av_bulk_provision/ui/wizard_page_panels.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "widgets/divider_line.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "feature/tools/av_bulk_provision/provision_text.h"

namespace brelo::avbp {

using namespace run_step_text;

namespace run_step_detail {

constexpr int kGap = 8;

QString devices(qint64 n) { return QString::number(n) + (n == 1 ? QStringLiteral(" device") : QStringLiteral(" devices")); }

QString glyph(ushort g) { return QString(QChar(g)); }

QLabel* glyphLabel(ushort g, int size, const QColor& colour, QWidget* parent) {
  auto* l = new QLabel(glyph(g), parent);
  l->setFont(iconFont(size));
  l->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
  return l;
}

QFrame* card(QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setObjectName(QStringLiteral("runCard"));
  f->setStyleSheet(QStringLiteral("#runCard { border: 1px solid %1; border-radius: 12px; }")
                       .arg(theme::withOpacity(theme::kOnSurface, 0.15).name(QColor::HexArgb)));
  return f;
}

ushort kindGlyph(AvWizardPanelKind kind) {
  switch (kind) {
    case AvWizardPanelKind::isolation:
      return kIconLinkOff;
    case AvWizardPanelKind::subnet:
      return kIconRadar;
    case AvWizardPanelKind::ipPools:
      return kIconLan;
    case AvWizardPanelKind::registry:
      return kIconError;
    default:
      return kIconRadar;
  }
}

QString kindLabel(AvWizardPanelKind kind) {
  switch (kind) {
    case AvWizardPanelKind::isolation:
      return QStringLiteral("Isolation");
    case AvWizardPanelKind::subnet:
      return QStringLiteral("Subnet");
    case AvWizardPanelKind::ipPools:
      return QStringLiteral("Pools");
    case AvWizardPanelKind::registry:
      return QStringLiteral("Failed");
    default:
      return {};
  }
}

QString sweepSubtitle(const AvBulkProvisionController& c) {
  return c.poolSweepRunning   ? provisionText(kScanInProgress)
         : !c.poolSweepResult ? provisionText(kOpenToScan)
                              : provisionText(kResultsReady);
}

}  // namespace run_step_detail
using namespace run_step_detail;

RunHeroText RunHeroText::of(bool running, bool dryRun, std::optional<int> currentPort, qint64 doneCount,
                            qint64 totalCount, bool adHoc) {
  if (running && currentPort) {
    const QString port = QString::number(*currentPort);
    return {adHoc ? QStringLiteral("Working on unit #") + port : QStringLiteral("Working on port ") + port,
            dryRun  ? QStringLiteral("Simulating device setup\u2026")
            : adHoc ? QStringLiteral("Provisioning this unit\u2026")
                    : QStringLiteral("Provisioning device on this port\u2026")};
  }
  if (running) return {QStringLiteral("Preparing\u2026"), QStringLiteral("Isolating ports and starting sequence")};
  if (doneCount >= 1 && doneCount >= totalCount)
    return {QStringLiteral("Run complete"), devices(doneCount) + QStringLiteral(" processed")};
  if (doneCount < 1)
    return {dryRun ? QStringLiteral("Ready for preview") : QStringLiteral("Ready for live run"),
            totalCount > 0 ? devices(totalCount) + QStringLiteral(" in queue") : QStringLiteral("No ports queued")};
  return {QStringLiteral("Paused"),
          QString::number(doneCount) + QStringLiteral(" of ") + QString::number(totalCount) + QStringLiteral(" done")};
}

RunStep::RunStep(AvBulkProvisionController* controller, QWidget* parent) : QWidget(parent), m_controller(controller) {
  setObjectName(QStringLiteral("runStep"));
  m_root = new QVBoxLayout(this);
  m_root->setContentsMargins(0, 0, 0, 0);
  if (m_controller) connect(m_controller.data(), &AvBulkProvisionController::changed, this, &RunStep::scheduleRefresh);
  rebuild();
}

QString RunStep::isolationSubtitle(const AvBulkProvisionController& c) {
  if (c.portIsolationStatus.empty()) return provisionText(kIsolationUnknown);
  int isolated = 0, open = 0;
  for (const auto& [port, status] : c.portIsolationStatus) {
    isolated += status == PortIsolationUiStatus::isolated;
    open += status == PortIsolationUiStatus::open;
  }
  return QString::number(isolated) + QStringLiteral(" isolated \u00b7 ") + QString::number(open) +
         QStringLiteral(" open");
}

AvWizardPanelKind RunStep::defaultSidebarKind(const AvBulkProvisionController& c) {
  return c.job.portIsolationMode == PortIsolationMode::switchAutomated && c.job.switchSetupComplete()
             ? AvWizardPanelKind::isolation
             : AvWizardPanelKind::subnet;
}

QList<AvWizardPanelKind> RunStep::sidePanelKinds(const AvBulkProvisionController& c) {
  QList<AvWizardPanelKind> kinds;
  const bool bench = c.usesAdHocPairProvisioning() || c.usesVi794MacBench();
  if (c.job.portIsolationMode == PortIsolationMode::switchAutomated && c.job.switchSetupComplete())
    kinds << AvWizardPanelKind::isolation;
  if (bench || c.job.portIsolationMode == PortIsolationMode::manualPhysical)
    kinds << AvWizardPanelKind::subnet << AvWizardPanelKind::ipPools;
  if (bench) kinds << AvWizardPanelKind::registry;
  return kinds;
}

bool RunStep::usesGateArea(const AvBulkProvisionController& c) {
  return c.awaitingFactoryDetect || c.awaitingPortContinue ||
         (c.awaitingManualConnect && (c.manualConnectPort || c.manualConnectIsPair)) || c.showPortReviewCard();
}

bool RunStep::benchJob() const { return m_controller->usesAdHocPairProvisioning() || m_controller->usesVi794MacBench(); }

void RunStep::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (m_firstShown) return;
  m_firstShown = true;
  QTimer::singleShot(0, this, [this] {
    if (!isVisible() || !m_controller) return;
    syncSidebarAvailable();
    m_controller->maybeAutoStartPoolSubnetSweep();
  });
}

void RunStep::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  QTimer::singleShot(0, this, [this] {
    if (!isVisible()) return;
    syncSidebarAvailable();
    scheduleRefresh();
  });
}

void RunStep::syncSidebarAvailable() {
  if (AvWizardPanelHost* host = AvWizardPanelHost::maybeOf(this))
    if (host->controller()) host->controller()->setSidebarAvailable(AvWizardLayout::useWideSidePanel(this));
}

void RunStep::scheduleRefresh() { m_turn.schedule(); }

QString RunStep::shapeKey() const {
  const AvBulkProvisionController& c = *m_controller;
  QStringList k;
  k << QString::number(AvWizardLayout::useWideSidePanel(this)) << QString::number(AvWizardLayout::useEqualRunSplit(this));
  k << QString::number(usesGateArea(c)) << QString::number(c.awaitingManualConnect) << QString::number(c.awaitingFactoryDetect)
    << QString::number(c.awaitingPortContinue) << QString::number(c.showPortReviewCard());
  k << QString::number(int(c.job.portIsolationMode)) << QString::number(c.job.switchSetupComplete())
    << QString::number(benchJob()) << QString::number(c.job.dryRun) << QString::number(c.running);
  // Progress (the port, the role, finished devices, isolation and sweep
  // states) is not part of the shape: updateInPlace follows it, so a run
  // going from port to port does not make the cockpit anew.
  k << c.switchLostMessage.value_or(QString()) << QString::number(int(c.benchAutoPhase))
    << c.benchAutoError.value_or(QString())
    << QString::number(BenchRecoveryGuide::showTroubleshooting(c.job, c.benchAutoPhase == BenchAutoPhase::error));
  // The failed-devices panel and the bench troubleshooting card read the registry once.
  if (benchJob()) k << QString::number(c.job.registry.size());
  // The guide of a unit awaited on a port is drawn for that port.
  if (c.awaitingManualConnect)
    k << QString::number(c.manualConnectPort.value_or(-1)) << QString::number(c.manualConnectIsPair)
      << QString::number(c.manualConnectRole ? int(*c.manualConnectRole) : -1) << QString::number(c.manualConnectIndex)
      << QString::number(c.manualConnectTotal);
  if (AvWizardPanelHost* host = AvWizardPanelHost::maybeOf(this))
    if (host->controller() && host->controller()->sidebarKind) k << QString::number(int(*host->controller()->sidebarKind));
  return k.join(QLatin1Char('|'));
}

void RunStep::refresh() {
  if (!m_controller || m_controller->_disposed) return;
  if (shapeKey() != m_shape) {
    rebuild();
  } else {
    updateInPlace();
  }
}

void RunStep::rebuild() {
  if (!m_controller) return;
  m_shape = shapeKey();
  const step_ui::RowContent next = step_ui::replaceContent(this, m_content);
  m_content = next.widget;
  QHBoxLayout* row = next.row;
  row->addWidget(buildCockpit(m_content), 1);
  m_side = nullptr;
  if (AvWizardLayout::useWideSidePanel(this)) {
    row->addWidget(dividerLine(Qt::Vertical, theme::kOutlineVariant, m_content));
    m_side = buildSidePanel(m_content);
    if (AvWizardLayout::useEqualRunSplit(this)) {
      row->addWidget(m_side, 1);
    } else {
      m_side->setFixedWidth(int(AvWizardLayout::sidePanelExtent(this)));
      row->addWidget(m_side);
    }
  }
  m_root->addWidget(m_content);
  updateInPlace();
}

QWidget* RunStep::buildCockpit(QWidget* parent) {
  AvBulkProvisionController& c = *m_controller;
  const ProvisionJob& job = c.job;
  auto* cockpit = new QWidget(parent);
  auto* column = new QVBoxLayout(cockpit);
  column->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, 0);
  column->setSpacing(kGap);

  m_summary = new JobSummaryStrip(job, cockpit);
  column->addWidget(m_summary);
  const bool gate = usesGateArea(c);
  m_start = m_stop = m_addEncoder = m_addDecoder = nullptr;
  m_gateCard = nullptr;
  m_heroTitle = m_heroDetail = m_heroIcon = m_heroBarLabel = nullptr;
  m_heroSpinner = nullptr;
  m_heroBar = nullptr;
  if (gate) {
    if (c.awaitingManualConnect && (c.manualConnectPort || c.manualConnectIsPair)) {
      ManualGuideArgs args;
      args.port = c.manualConnectPort;
      args.role = c.manualConnectRole;
      args.index = int(c.manualConnectIndex);
      args.total = int(c.manualConnectTotal);
      QPointer<AvBulkProvisionController> guarded(&c);
      args.onConfirm = [guarded] {
        if (guarded) guarded->confirmManualPhysicalConnect();
      };
      args.confirmEnabled = c.running;
      args.isPair = c.manualConnectIsPair;
      m_gateCard = buildManualGuideCard(&c, args, cockpit);
    } else if (c.awaitingFactoryDetect || c.awaitingPortContinue) {
      m_gateCard = buildFactoryDetectCard(&c, cockpit);
    } else {
      m_gateCard = buildPortReviewCard(&c, cockpit);
    }
    column->addWidget(m_gateCard);
  } else {
    // The hero card keeps one height while the run goes on, so Start and Stop
    // under it stay where the pointer found them.
    column->addWidget(benchJob() ? buildBenchAutoCard(&c, cockpit) : buildHeroCard(cockpit));
    column->addWidget(buildPrimaryActions(cockpit));
  }
  m_lostBanner = nullptr;
  if (c.switchLostMessage && job.portIsolationMode != PortIsolationMode::manualPhysical) {
    auto* banner = new QFrame(cockpit);
    banner->setObjectName(QStringLiteral("switchLostBanner"));
    banner->setStyleSheet(QStringLiteral("#switchLostBanner { background: %1; border-radius: 8px; }")
                              .arg(theme::withOpacity(theme::kError, 0.12).name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(banner);
    row->addWidget(glyphLabel(kIconCloudOff, 18, theme::kError, banner));
    auto* text = new QLabel(*c.switchLostMessage, banner);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    auto* restore = new QPushButton(provisionText(kRestoreAll), banner);
    restore->setFlat(true);
    QPointer<AvBulkProvisionController> guarded(&c);
    connect(restore, &QPushButton::clicked, banner, [guarded] {
      if (guarded) startDetached(guarded->restoreAllPorts(), QStringLiteral("run step: restore all"));
    });
    row->addWidget(restore);
    m_lostBanner = banner;
    column->addWidget(banner);
  }

  auto* scroll = new QScrollArea(cockpit);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* list = new QWidget(scroll);
  auto* items = new QVBoxLayout(list);
  items->setContentsMargins(0, 0, 0, theme::kSpacing);
  items->setSpacing(kGap);
  const bool bench = benchJob();
  const bool adHocManual = PortIsolation::usesAdHocManualProvisioning(job);
  m_phase = nullptr;
  m_isolationTile = m_subnetTile = nullptr;
  // With a gate card above, the actions lead the scrolling list.
  if (gate) items->addWidget(buildPrimaryActions(list));
  if (!bench && !adHocManual && !gate) {
    const std::optional<DeviceRole> role = c.currentRole ? c.currentRole : c.manualConnectRole;
    m_phase = new ProvisionRunPhaseCard(job, int(c.runDoneCount), c.currentPort, role, list);
    items->addWidget(m_phase);
  }
  if (job.portIsolationMode == PortIsolationMode::switchAutomated && job.switchSetupComplete()) {
    auto* tile = new AvWizardPanelEntryTile(glyph(kIconLinkOff), provisionText(kPortIsolation), isolationSubtitle(c),
                                            [this] { openPanel(AvWizardPanelKind::isolation); }, list);
    tile->setObjectName(provisionText(kIsolationTileKey));
    m_isolationTile = tile;
    items->addWidget(tile);
  }
  if (bench || job.portIsolationMode == PortIsolationMode::manualPhysical) {
    m_subnetTile = new AvWizardPanelEntryTile(glyph(kIconRadar), bench ? provisionText(kBenchSubnet) : provisionText(kSubnetSweep),
                                              sweepSubtitle(c), [this] { openPanel(AvWizardPanelKind::subnet); }, list);
    items->addWidget(m_subnetTile);
    items->addWidget(new AvWizardPanelEntryTile(glyph(kIconLan), provisionText(kIpPools), provisionText(kPoolsSubtitle),
                                                [this] { openPanel(AvWizardPanelKind::ipPools); }, list));
  }
  if (bench)
    items->addWidget(new AvWizardPanelEntryTile(glyph(kIconError), provisionText(kFailedDevices), provisionText(kFailedSubtitle),
                                                [this] { openPanel(AvWizardPanelKind::registry); }, list));
  if (job.portIsolationMode == PortIsolationMode::manualPhysical && !c.running && !c.awaitingManualConnect && !gate)
    items->addWidget(buildManualGuideCard(&c, ManualGuideArgs{}, list));
  if (BenchRecoveryGuide::showTroubleshooting(job, c.benchAutoPhase == BenchAutoPhase::error))
    items->addWidget(buildTroubleshootingCard(&c, list));
  items->addStretch();
  scroll->setWidget(list);
  column->addWidget(scroll, 1);
  return cockpit;
}

QWidget* RunStep::buildHeroCard(QWidget* parent) {
  QFrame* hero = card(parent);
  auto* row = new QHBoxLayout(hero);
  row->setContentsMargins(theme::kSpacing, 12, theme::kSpacing, 12);
  m_heroIcon = glyphLabel(kIconPlayArrow, 28, theme::kPrimary, hero);
  m_heroIcon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  row->addWidget(m_heroIcon, 0, Qt::AlignTop);
  auto* spinner = new CircularSpinner(hero, 24, 3.0);
  spinner->setColor(theme::kPrimary);
  row->addWidget(spinner, 0, Qt::AlignTop);
  m_heroSpinner = spinner;
  auto* texts = new QVBoxLayout;
  m_heroTitle = new QLabel(hero);
  m_heroTitle->setFont(theme::font(theme::kTitleMedium, true));
  texts->addWidget(m_heroTitle);
  m_heroDetail = new QLabel(hero);
  m_heroDetail->setWordWrap(true);
  texts->addWidget(m_heroDetail);
  auto* barRow = new QHBoxLayout;
  m_heroBar = new QProgressBar(hero);
  m_heroBar->setRange(0, 1000);
  m_heroBar->setTextVisible(false);
  m_heroBar->setMaximumHeight(6);
  barRow->addWidget(m_heroBar, 1);
  m_heroBarLabel = new QLabel(hero);
  m_heroBarLabel->setFont(theme::font(theme::kLabelSmall));
  barRow->addWidget(m_heroBarLabel);
  // The bar keeps its room while there is nothing to count, so the card keeps
  // one height and the actions under it do not move when the count starts.
  for (QWidget* w : {static_cast<QWidget*>(m_heroBar), static_cast<QWidget*>(m_heroBarLabel)}) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
  }
  texts->addLayout(barRow);
  row->addLayout(texts, 1);
  return hero;
}

QWidget* RunStep::buildPrimaryActions(QWidget* parent) {
  AvBulkProvisionController& c = *m_controller;
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  const bool adHocManual = PortIsolation::usesAdHocManualProvisioning(c.job);
  if (adHocManual && (c.usesAdHocPairProvisioning() || c.usesVi794MacBench())) return box;
  QPointer<AvBulkProvisionController> guarded(&c);
  if (adHocManual) {
    auto* hint = new QLabel(provisionText(kAdHocHint), box);
    hint->setWordWrap(true);
    column->addWidget(hint);
    auto* row = new QHBoxLayout;
    m_addEncoder = new QPushButton(box);
    theme::setButtonGlyph(m_addEncoder, kIconUpload);
    connect(m_addEncoder, &QPushButton::clicked, box, [guarded] {
      if (guarded) startDetached(guarded->provisionAdHocDevice(DeviceRole::encoder), QStringLiteral("run step: add encoder"));
    });
    m_addDecoder = new QPushButton(box);
    theme::setButtonGlyph(m_addDecoder, kIconDownload);
    connect(m_addDecoder, &QPushButton::clicked, box, [guarded] {
      if (guarded) startDetached(guarded->provisionAdHocDevice(DeviceRole::decoder), QStringLiteral("run step: add decoder"));
    });
    row->addWidget(m_addEncoder, 1);
    row->addWidget(m_addDecoder, 1);
    column->addLayout(row);
    return box;
  }
  auto* row = new QHBoxLayout;
  m_start = new QPushButton(box);
  m_start->setDefault(true);
  connect(m_start, &QPushButton::clicked, this, [this] { startDetached(startRun(), QStringLiteral("run step: start")); });
  m_stop = new QPushButton(box);
  m_stop->setProperty("outlined", true);
  connect(m_stop, &QPushButton::clicked, box, [guarded] {
    if (guarded) startDetached(guarded->abortProvisioning(), QStringLiteral("run step: stop"));
  });
  row->addWidget(m_start, 1);
  row->addWidget(m_stop);
  column->addLayout(row);
  return box;
}

void RunStep::updateInPlace() {
  const AvBulkProvisionController& c = *m_controller;
  const qint64 total = c.runTotalCount();
  const double progress = total > 0 ? double(c.runDoneCount) / double(total) : 0.0;
  if (m_heroTitle) {
    const RunHeroText text = RunHeroText::of(c.running, c.job.dryRun, c.currentPort, c.runDoneCount, total,
                                             PortIsolation::usesAdHocManualProvisioning(c.job));
    m_heroTitle->setText(text.title);
    m_heroDetail->setText(text.detail);
    // A spinner while running, else play while work is left, else a check.
    m_heroSpinner->setVisible(c.running);
    m_heroIcon->setVisible(!c.running);
    m_heroIcon->setText(glyph((c.runDoneCount < total || total < 1) ? kIconPlayArrow : kIconCheck));
    m_heroBar->setVisible(total > 0);
    m_heroBarLabel->setVisible(total > 0);
    m_heroBar->setValue(int(std::clamp(progress, 0.0, 1.0) * 1000));
    m_heroBarLabel->setText(QString::number(c.runDoneCount) + QStringLiteral(" / ") + QString::number(total));
  }
  if (m_summary) m_summary->setJob(c.job);
  if (m_phase) m_phase->setState(c.job, int(c.runDoneCount), c.currentPort, c.currentRole ? c.currentRole : c.manualConnectRole);
  if (m_isolationTile) m_isolationTile->setSubtitle(isolationSubtitle(c));
  if (m_subnetTile) m_subnetTile->setSubtitle(sweepSubtitle(c));
  if (m_start) {
    m_start->setText(c.running ? provisionText(kRunning) : c.job.dryRun ? provisionText(kStartPreview) : provisionText(kStartLiveRun));
    // "Running…" with an hourglass, disabled, while the run goes on.
    theme::setButtonGlyph(m_start, c.running ? kIconHourglassEmpty : kIconPlayArrow);
    m_start->setEnabled(!c.running);
    m_stop->setText(c.running && c.abortRequested ? provisionText(kStopping) : provisionText(kStop));
    theme::setButtonGlyph(m_stop, kIconStop);
    m_stop->setEnabled(c.running && !c.abortRequested);
  }
  if (m_addEncoder) {
    const QString suffix = c.job.dryRun ? provisionText(kPreviewSuffix) : QString();
    m_addEncoder->setText(c.running ? provisionText(kWorking) : provisionText(kAddEncoder) + suffix);
    m_addDecoder->setText(c.running ? provisionText(kWorking) : provisionText(kAddDecoder) + suffix);
    m_addEncoder->setEnabled(!c.running);
    m_addDecoder->setEnabled(!c.running);
  }
}

QString RunStep::heroTitle() const { return m_heroTitle ? m_heroTitle->text() : QString(); }
QString RunStep::heroDetail() const { return m_heroDetail ? m_heroDetail->text() : QString(); }

QList<AvWizardPanelEntryTile*> RunStep::entryTiles() const {
  return m_content ? m_content->findChildren<AvWizardPanelEntryTile*>() : QList<AvWizardPanelEntryTile*>();
}

QWidget* RunStep::buildSidePanel(QWidget* parent) {
  AvBulkProvisionController& c = *m_controller;
  auto* panel = new QWidget(parent);
  panel->setObjectName(QStringLiteral("runSidePanel"));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, 0);
  const QList<AvWizardPanelKind> kinds = sidePanelKinds(c);
  if (kinds.isEmpty()) return panel;
  AvWizardPanelKind requested = defaultSidebarKind(c);
  AvWizardPanelHost* host = AvWizardPanelHost::maybeOf(this);
  if (host && host->controller() && host->controller()->sidebarKind) requested = *host->controller()->sidebarKind;
  const AvWizardPanelKind selected = kinds.contains(requested) ? requested : kinds.first();
  auto* header = new QHBoxLayout;
  header->addWidget(glyphLabel(kindGlyph(selected), 20, theme::kPrimary, panel));
  auto* title = new QLabel(kindLabel(selected), panel);
  title->setObjectName(QStringLiteral("sidePanelTitle"));
  title->setFont(theme::font(theme::kTitleSmall, true));
  header->addWidget(title, 1);
  if (kinds.size() > 1) {
    for (AvWizardPanelKind kind : kinds) {
      auto* b = new QToolButton(panel);
      b->setIcon(glyphIcon(kindGlyph(kind), kind == selected ? theme::kPrimary : theme::kOnSurface, 18));
      b->setToolTip(kindLabel(kind));
      b->setAccessibleName(kindLabel(kind));
      b->setCheckable(true);
      b->setChecked(kind == selected);
      connect(b, &QToolButton::clicked, this, [this, kind] {
        if (AvWizardPanelHost* h = AvWizardPanelHost::maybeOf(this)) h->showInSidebar(kind);
      });
      header->addWidget(b);
    }
  }
  column->addLayout(header);
  column->addWidget(dividerLine(Qt::Horizontal, theme::kOutlineVariant, panel));
  auto* scroll = new AvWizardPanelScrollBody(panelContent(selected, panel, true), panel);
  column->addWidget(scroll, 1);
  return panel;
}

QWidget* RunStep::panelContent(AvWizardPanelKind kind, QWidget* parent, bool sidePanel) {
  AvBulkProvisionController* c = m_controller.data();
  switch (kind) {
    case AvWizardPanelKind::isolation:
      return buildIsolationControlsCard(c, sidePanel, parent);
    case AvWizardPanelKind::ipPools:
      return buildPoolConfigCard(c, parent);
    case AvWizardPanelKind::registry:
      return buildFailedRegistryPanel(c, parent);
    case AvWizardPanelKind::subnet:
    default:
      return buildSubnetSweepCard(c, parent);
  }
}

void RunStep::openPanel(AvWizardPanelKind kind) {
  if (!m_controller) return;
  QString title;
  switch (kind) {
    case AvWizardPanelKind::isolation:
      title = provisionText(kPortIsolation);
      break;
    case AvWizardPanelKind::ipPools:
      title = provisionText(kIpPools);
      break;
    case AvWizardPanelKind::registry:
      title = provisionText(kFailedDevices);
      break;
    default:
      title = benchJob() ? provisionText(kBenchSubnet) : provisionText(kSubnetSweep);
      break;
  }
  QPointer<RunStep> self(this);
  AvWizardPanelBuilder builder = [self, kind](QWidget* parent) -> QWidget* {
    if (!self) return new QWidget(parent);
    return new AvWizardPanelScrollBody(self->panelContent(kind, parent, false), parent);
  };
  startDetached(AvWizardPanels::open(builder, this, kind, title), QStringLiteral("run step: panel"));
}

QCoro::Task<void> RunStep::startRun() {
  QPointer<RunStep> self(this);
  if (!m_controller) co_return;
  QPointer<AvBulkProvisionController> c = m_controller;
  const ProvisionJob& job = c->job;
  if (PortIsolation::usesPortPlanTemplate(job)) {
    const QStringList issues = IpPoolAllocator::planCapacityIssues(job);
    if (!issues.isEmpty()) {
      showWizardMessage(this, issues.first());
      co_return;
    }
  }
  if (!job.dryRun) {
    if (!job.registry.isEmpty()) {
      const QString text = QStringLiteral("Finished ports stay done. This run continues with the remaining ports") +
                           QStringLiteral(" (") + QString::number(job.registry.size()) +
                           QStringLiteral(" devices kept where finished).");
      auto asking = askWizardQuestion(this, provisionText(run_step_text::kResumeTitle), text, provisionText(kCancel), provisionText(run_step_text::kContinue), true, kIconWarning);
      const bool yes = co_await std::move(asking);
      if (!yes || !self || !c || !isVisible()) co_return;
    }
    const bool manual = c->job.portIsolationMode == PortIsolationMode::manualPhysical;
    auto asking = askWizardQuestion(this, manual ? provisionText(kManualStartTitle) : provisionText(kLiveStartTitle),
                                    manual ? provisionText(kManualStartText) : provisionText(kLiveStartText), provisionText(kCancel), provisionText(kStartLiveRun), true,
                                    manual ? kIconCable : kIconWarning);
    const bool yes = co_await std::move(asking);
    if (!yes || !self || !c || !isVisible()) co_return;
  }
  try {
    auto starting = c->startProvisioning();
    co_await std::move(starting);
  } catch (const std::exception& e) {
    if (self) showWizardMessage(this, QString::fromUtf8(e.what()));
  }
}

}  // namespace brelo::avbp
