#include "feature/tools/av_bulk_provision/ui/widgets/bench_auto_card.h"

#include "feature/tools/av_bulk_provision/ui/widgets/bench_expandable_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "feature/tools/av_bulk_provision/ui/widgets/gate_card_support.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "feature/tools/av_bulk_provision/wizard/bench_error_classifier.h"
#include "widgets/clear_layout.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/page_controls/chip_flow_layout.h"
#include "widgets/shell/page.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"
#include "widgets/theme_looks.h"
#include "feature/tools/av_bulk_provision/provision_text.h"

namespace brelo::avbp {

namespace bench_card_look {

CardTint cardTint(bool paused, bool stuck, bool active) {
  if (paused) return {theme::withOpacity(theme::kErrorContainer, 0.35), theme::kError};
  if (stuck) return {theme::withOpacity(theme::kTertiaryContainer, 0.4), theme::kTertiary};
  if (active) return {theme::withOpacity(theme::kPrimaryContainer, 0.35), theme::kPrimary};
  return {theme::kPrimaryContainer, theme::kOutlineVariant};
}

QColor trackFill(BenchRoleTrackPhase phase) {
  switch (phase) {
    case BenchRoleTrackPhase::idle:
      break;
    case BenchRoleTrackPhase::listening:
      return theme::kSurfaceContainerHighest;
    case BenchRoleTrackPhase::working:
      return theme::kPrimaryContainer;
    case BenchRoleTrackPhase::cooling:
      return theme::kTertiaryContainer;
    case BenchRoleTrackPhase::settling:
      return theme::kSecondaryContainer;
  }
  // The low surface: the scheme has no level below the card's, so a faint veil.
  return theme::withOpacity(theme::kOnSurface, 0.04);
}

}  // namespace bench_card_look

namespace bench_card_detail {
using namespace bench_card_text;


constexpr int kCardRadius = 12;
constexpr int kTrackRadius = 8;
constexpr int kRoleColumn = 72;
constexpr int kSpinnerSize = 18;
constexpr int kDetailPoints = 11;
constexpr int kErrorPoints = 10;
constexpr int kChipPoints = 10;
constexpr int kTrackIconSize = 10;

ushort trackGlyph(BenchRoleTrackPhase phase) {
  switch (phase) {
    case BenchRoleTrackPhase::idle:
      return kIconRadioButtonUnchecked;
    case BenchRoleTrackPhase::listening:
      return kIconRadar;
    case BenchRoleTrackPhase::working:
      return kIconSettingsEthernet;
    case BenchRoleTrackPhase::cooling:
      return kIconHourglassEmpty;
    case BenchRoleTrackPhase::settling:
      return kIconTimelapse;
  }
  return kIconRadioButtonUnchecked;
}

QString colourRule(const QColor& colour) { return QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)); }

// Where the page shows its floating notes; none outside a page.
PageContext* pageContextOf(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* page = qobject_cast<Page*>(w)) return page->context();
  return nullptr;
}

}  // namespace bench_card_detail

QString benchAutoPhaseLabel(BenchAutoPhase phase) {
  using namespace bench_card_detail;
  switch (phase) {
    case BenchAutoPhase::idle:
      return provisionText(kStopped);
    case BenchAutoPhase::polling:
      return provisionText(kWatchingFactoryIps);
    case BenchAutoPhase::partialDetect:
    case BenchAutoPhase::detected:
      return provisionText(kDeviceDetected);
    case BenchAutoPhase::provisioning:
      return provisionText(kProvisioning);
    case BenchAutoPhase::waitingForSwap:
      return provisionText(kWaitingForNewIp);
    case BenchAutoPhase::error:
      return provisionText(kPausedNeedsAction);
  }
  return provisionText(kStopped);
}

QString benchTrackText(const BenchRoleTrackView& view, BenchAutoPhase autoPhase) {
  using namespace bench_card_detail;
  if (view.phase == BenchRoleTrackPhase::listening) return provisionText(kWatching) + view.factoryIp;
  if (view.phase == BenchRoleTrackPhase::settling) return provisionText(kSettling);
  if (view.phase == BenchRoleTrackPhase::cooling && view.coolingIp && !view.coolingIp->isEmpty())
    return *view.coolingIp + provisionText(kCoolingSuffix);
  return view.statusLabel(autoPhase);
}

Va861BenchAutoCard::Va861BenchAutoCard(AvBulkProvisionController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
  using namespace bench_card_detail;
  setObjectName(QStringLiteral("benchAutoCard"));
  QPointer<AvBulkProvisionController> c(controller);
  // startBenchAuto cancels a running sweep; the card tells the installer so.
  m_actions.start = [c] { return c && c->startBenchAuto(); };
  m_actions.resume = [c] { return c && c->resumeBenchAutoAfterError(); };
  m_actions.stop = [c] {
    if (c) c->stopBenchAuto();
  };
  m_actions.dismiss = [c] {
    if (c) c->clearBenchAutoError();
  };
  m_actions.removeFailed = [c](const QString& id) {
    if (c) startDetached(c->removeRegistryEntry(id), QStringLiteral("remove the failed bench entry"));
  };
  QPointer<QWidget> self(this);
  m_actions.note = [self](const QString& text, int ms) {
    PageContext* context = self ? pageContextOf(self) : nullptr;
    if (context && context->mounted()) context->showMessage(text, ms);
  };

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  m_body = new QWidget(this);
  m_body->setObjectName(QStringLiteral("benchAutoBody"));
  m_body->setAttribute(Qt::WA_StyledBackground, true);
  outer->addWidget(m_body);
  auto* column = new QVBoxLayout(m_body);
  column->setContentsMargins(theme::kSpacing, 12, theme::kSpacing, 12);
  column->setSpacing(theme::kSpacingSmall);

  auto* header = new QHBoxLayout;
  header->setSpacing(theme::kSpacingSmall);
  m_spinner = new CircularSpinner(m_body, kSpinnerSize, 2.0);
  header->addWidget(m_spinner);
  m_icon = new QLabel(m_body);
  m_icon->setFont(iconFont(22));
  header->addWidget(m_icon);
  auto* title = new QLabel(provisionText(kTitle), m_body);
  title->setFont(theme::font(theme::kTitleMedium, true));
  header->addWidget(title, 1);
  column->addLayout(header);

  m_description = new IpLinkSlot(m_body);
  column->addWidget(m_description);

  // Lane tracks: built once, two rows.
  m_tracks = new QWidget(m_body);
  auto* trackColumn = new QVBoxLayout(m_tracks);
  trackColumn->setContentsMargins(0, 0, 0, 0);
  trackColumn->setSpacing(6);
  for (DeviceRole role : {DeviceRole::encoder, DeviceRole::decoder}) {
    auto* row = new QWidget(m_tracks);
    row->setObjectName(role == DeviceRole::encoder ? QStringLiteral("encoderTrack") : QStringLiteral("decoderTrack"));
    row->setAttribute(Qt::WA_StyledBackground, true);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 6, 10, 6);
    line->setSpacing(theme::kSpacingSmall);
    auto* icon = new QLabel(row);
    icon->setFont(iconFont(18));
    line->addWidget(icon);
    auto* name = new QLabel(roleLabel(role), row);
    name->setFont(theme::font(theme::kLabelMedium, true));
    name->setMinimumWidth(kRoleColumn);
    line->addWidget(name);
    auto* text = new IpLinkSlot(row);
    line->addWidget(text, 1);
    trackColumn->addWidget(row);
    m_trackRows << row;
    m_trackIcons << icon;
    m_trackTexts << text;
  }
  column->addWidget(m_tracks);

  // Channel panel.
  m_channelPanel = new QWidget(m_body);
  auto* channelColumn = new QVBoxLayout(m_channelPanel);
  channelColumn->setContentsMargins(0, 0, 0, 0);
  channelColumn->setSpacing(6);
  m_channelHint = new QLabel(provisionText(kChannelHint), m_channelPanel);
  m_channelHint->setWordWrap(true);
  m_channelHint->setFont(theme::font(theme::kBodySmall));
  m_channelHint->setStyleSheet(colourRule(theme::kSecondaryText));
  channelColumn->addWidget(m_channelHint);
  m_channelsTitle = new QLabel(m_channelPanel);
  m_channelsTitle->setFont(theme::font(theme::kLabelLarge, true));
  channelColumn->addWidget(m_channelsTitle);
  m_chipBox = new QWidget(m_channelPanel);
  auto* chipFlow = new ChipFlowLayout(m_chipBox);
  chipFlow->setSpacings(6, 6);
  channelColumn->addWidget(m_chipBox);
  m_queue = new QLabel(m_channelPanel);
  m_queue->setWordWrap(true);
  m_queue->setFont(theme::font(theme::kBodySmall));
  channelColumn->addWidget(m_queue);
  column->addWidget(m_channelPanel);

  // Status line and stall hint.
  m_statusBox = new QWidget(m_body);
  auto* statusColumn = new QVBoxLayout(m_statusBox);
  statusColumn->setContentsMargins(0, 0, 0, 0);
  statusColumn->setSpacing(2);
  m_statusLabel = new QLabel(m_statusBox);
  m_statusLabel->setFont(theme::font(theme::kLabelLarge, true));
  statusColumn->addWidget(m_statusLabel);
  m_statusDetail = new IpLinkSlot(m_statusBox);
  statusColumn->addWidget(m_statusDetail);
  column->addWidget(m_statusBox);
  m_stallHint = new QLabel(m_body);
  m_stallHint->setWordWrap(true);
  m_stallHint->setFont(theme::font(theme::kBodyMedium, true));
  m_stallHint->setStyleSheet(colourRule(theme::kTertiary));
  column->addWidget(m_stallHint);

  // Paused: the error and the failed entry.
  m_pausedBox = new QWidget(m_body);
  auto* pausedColumn = new QVBoxLayout(m_pausedBox);
  pausedColumn->setContentsMargins(0, 0, 0, 0);
  pausedColumn->setSpacing(4);
  m_pausedLine = new QLabel(provisionText(kPausedFix), m_pausedBox);
  m_pausedLine->setFont(theme::font(theme::kBodyMedium, true));
  m_pausedLine->setWordWrap(true);
  pausedColumn->addWidget(m_pausedLine);
  // A collapsed section of the card, its header a line of the card rather
  // than a boxed button.
  m_errorSection = new BenchExpandableSection(provisionText(kErrorDetails), QString(), false, m_pausedBox);
  m_errorSection->setObjectName(QStringLiteral("benchErrorSection"));
  m_errorSection->header()->setObjectName(QStringLiteral("benchErrorToggle"));
  pausedColumn->addWidget(m_errorSection);
  m_errorText = new QLabel(m_errorSection->body());
  m_errorText->setObjectName(QStringLiteral("benchErrorText"));
  m_errorText->setFont(card_support::monospace(kErrorPoints));
  m_errorText->setWordWrap(true);
  m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_errorSection->bodyLayout()->addWidget(m_errorText);
  m_removeFailed = new QPushButton(provisionText(kRemoveFailed), m_pausedBox);
  m_removeFailed->setObjectName(QStringLiteral("benchRemoveFailed"));
  card_support::styleOutlined(m_removeFailed);
  pausedColumn->addWidget(m_removeFailed, 0, Qt::AlignLeft);
  column->addWidget(m_pausedBox);

  auto* buttons = new QWidget(m_body);
  auto* flow = new ChipFlowLayout(buttons);
  flow->setSpacings(theme::kSpacingSmall, theme::kSpacingSmall);
  m_main = new QPushButton(buttons);
  m_main->setObjectName(QStringLiteral("benchAutoMain"));
  m_main->setDefault(true);
  m_stop = new QPushButton(buttons);
  m_stop->setObjectName(QStringLiteral("benchAutoStop"));
  m_stop->setIcon(glyphIcon(kIconStop, theme::kPrimary, 18));
  card_support::styleOutlined(m_stop);
  flow->addWidget(m_main);
  flow->addWidget(m_stop);
  column->addWidget(buttons);

  connect(m_main, &QPushButton::clicked, this, &Va861BenchAutoCard::onMain);
  connect(m_stop, &QPushButton::clicked, this, &Va861BenchAutoCard::onStop);
  connect(m_removeFailed, &QPushButton::clicked, this, [this] {
    if (!m_failedId) return;
    const QString id = *m_failedId;
    card_support::runGuarded(QStringLiteral("remove failed entry"), [&] {
      if (m_actions.removeFailed) m_actions.removeFailed(id);
    });
  });

  card_support::refreshOnChange(controller, this, [this] { refresh(); });
  refresh();
}

void Va861BenchAutoCard::onMain() {
  using namespace bench_card_detail;
  bool sweepCancelled = false;
  const auto action = m_paused ? m_actions.resume : m_actions.start;
  QPointer<Va861BenchAutoCard> self(this);
  card_support::runGuarded(m_paused ? QStringLiteral("resume auto bench") : QStringLiteral("start auto bench"), [&] {
    if (action) sweepCancelled = action();
  });
  if (sweepCancelled && self && m_actions.note) m_actions.note(provisionText(kSweepCancelled), kSweepCancelledMs);
}

void Va861BenchAutoCard::onStop() {
  using namespace bench_card_detail;
  card_support::runGuarded(m_dismisses ? QStringLiteral("dismiss the bench error") : QStringLiteral("stop auto bench"),
                           m_dismisses ? m_actions.dismiss : m_actions.stop);
}

void Va861BenchAutoCard::refresh() {
  using namespace bench_card_detail;
  if (!m_controller || m_controller->_disposed) {
    m_body->setVisible(false);
    return;
  }
  AvBulkProvisionController& c = *m_controller;
  const ProvisionJob& job = c.job;
  const bool preview = job.dryRun;
  const bool channels = c.usesVi794MacBench();
  const QString encoderIp = job.factoryIpFor(DeviceRole::encoder);
  const QString decoderIp = job.factoryIpFor(DeviceRole::decoder);
  const BenchAutoPhase phase = c.benchAutoPhase;
  const bool active = c.benchAutoRunning;
  const bool busy = active || c.running || c.isBenchProvisioning();
  const bool paused = phase == BenchAutoPhase::error;
  const bool stuck = c.benchStallLooksStuck();
  const auto failed = BenchErrorClassifier::latestFailed(job);
  m_paused = paused;
  m_body->setVisible(true);

  // The card's look codes the state: paused, then stuck, then active.
  m_tone = paused ? QStringLiteral("paused") : stuck ? QStringLiteral("stuck") : active ? QStringLiteral("active")
                                                                                    : QStringLiteral("neutral");
  const bench_card_look::CardTint tint = bench_card_look::cardTint(paused, stuck, active);
  m_body->setStyleSheet(card_support::tintRule(m_body->objectName(), tint.fill, tint.border, kCardRadius));

  const bool spinning = busy && !paused;
  m_spinner->setVisible(spinning);
  m_icon->setVisible(!spinning);
  m_icon->setText(card_support::glyph(paused ? kIconPause : kIconSensors));
  m_icon->setStyleSheet(colourRule(paused ? theme::kError : theme::kPrimary));

  QString description;
  if (preview) {
    description = channels ? provisionText(kPreviewChannels) : provisionText(kPreviewLanes);
  } else {
    description = channels ? provisionText(kLiveChannels) + QStringLiteral(" ") + decoderIp
                           : provisionText(kLiveLanes) + QStringLiteral(" ") + encoderIp + provisionText(gate_card_text::kJoin) + decoderIp;
  }
  m_description->setLinkText(description);

  m_channelPanel->setVisible(channels);
  if (channels) syncChannels(c);
  const bool showTracks = !channels && BenchRoleTrackUi::showTracks(c);
  m_tracks->setVisible(showTracks);
  if (showTracks) syncTracks(c);

  const bool statusShown = phase != BenchAutoPhase::idle || c.benchAutoStatusLine.has_value();
  m_statusBox->setVisible(statusShown);
  if (statusShown) {
    const bool attention = stuck && !paused;
    m_statusLabel->setText(benchAutoPhaseLabel(phase));
    m_statusLabel->setStyleSheet(colourRule(paused ? theme::kError : attention ? theme::kTertiary : theme::kOnSurface));
    const QString detail = c.benchAutoStatusLine.value_or(QString());
    m_statusDetail->setVisible(!detail.isEmpty());
    AvIpLinkStyle style;
    style.font = paused || attention ? theme::font(kDetailPoints) : card_support::monospace(kDetailPoints);
    m_statusDetail->setLinkText(detail, style);
  }
  const auto hint = c.benchStallHint();
  m_stallHint->setVisible(stuck && !paused && hint);
  m_stallHint->setText(hint.value_or(QString()));

  const bool showError = paused && c.benchAutoError.has_value();
  m_pausedBox->setVisible(showError);
  m_errorText->setText(c.benchAutoError.value_or(QString()));
  m_failedId = failed ? std::optional<QString>(failed->id) : std::nullopt;
  m_removeFailed->setVisible(showError && failed.has_value());
  m_removeFailed->setEnabled(!c.isRegistryMutationBlocked());

  m_main->setText(paused ? provisionText(kResume) : preview ? provisionText(kStartPreview) : provisionText(kStart));
  m_main->setIcon(glyphIcon(paused ? kIconRefresh : kIconPlayArrow, theme::kOnPrimary, 18));
  m_main->setEnabled(!active && (!busy || paused));
  m_dismisses = paused && !active;
  m_stop->setText(m_dismisses ? provisionText(kDismiss) : provisionText(kStop));
  m_stop->setEnabled(active || paused);
}

void Va861BenchAutoCard::syncTracks(const AvBulkProvisionController& c) {
  using namespace bench_card_detail;
  const QString ips[] = {c.job.factoryIpFor(DeviceRole::encoder), c.job.factoryIpFor(DeviceRole::decoder)};
  const DeviceRole roles[] = {DeviceRole::encoder, DeviceRole::decoder};
  for (int i = 0; i < 2; ++i) {
    const BenchRoleTrackView view = BenchRoleTrackUi::forRole(c, ips[i], roles[i]);
    m_trackRows[i]->setStyleSheet(card_support::tintRule(m_trackRows[i]->objectName(), bench_card_look::trackFill(view.phase),
                                                         QColor(Qt::transparent), kTrackRadius));
    m_trackIcons[i]->setText(card_support::glyph(trackGlyph(view.phase)));
    IpLinkSlot* text = m_trackTexts[i];
    // An address keeps the link colour where it reads on the lane's fill, else the row's text colour.
    const QColor fill = theme::composited(bench_card_look::trackFill(view.phase), theme::kPrimaryContainer);
    AvIpLinkStyle style;
    style.linkColour = theme::readableOn(theme::kPrimary, fill, theme::kOnSurface);
    const bool coolingAt = view.phase == BenchRoleTrackPhase::cooling && view.coolingIp && !view.coolingIp->isEmpty();
    if (view.phase == BenchRoleTrackPhase::listening)
      text->setLink(provisionText(kWatching), view.factoryIp, QString(), style, kTrackIconSize);
    else if (coolingAt)
      text->setLink(QString(), *view.coolingIp, provisionText(kCoolingSuffix), style, kTrackIconSize);
    else
      text->setLinkText(benchTrackText(view, c.benchAutoPhase), style);
  }
}

void Va861BenchAutoCard::syncChannels(const AvBulkProvisionController& c) {
  using namespace bench_card_detail;
  const QList<Vi794ScanCandidate>& candidates = c.vi794ScanCandidates;
  const QStringList queue = c.vi794ManualChannelQueue();
  const bool empty = candidates.isEmpty() && queue.isEmpty();
  m_channelHint->setVisible(empty);
  m_channelsTitle->setVisible(!candidates.isEmpty());
  m_chipBox->setVisible(!candidates.isEmpty());
  m_channelsTitle->setText(provisionText(kChannelsPrefix) + QString::number(candidates.size()) + QStringLiteral(")"));
  // The chips are rebuilt only when the scan's list changes.
  QStringList key;
  for (const Vi794ScanCandidate& k : candidates)
    key << k.channelId + (k.isDecoderChannel() ? QStringLiteral("|d") : QStringLiteral("|e"));
  if (key != m_chipKey) {
    m_chipKey = key;
    clearLayout(m_chipBox->layout());
    m_channelChips.clear();
    for (const Vi794ScanCandidate& k : candidates) {
      auto* chip = new QWidget(m_chipBox);
      chip->setObjectName(QStringLiteral("channelChip"));
      chip->setAttribute(Qt::WA_StyledBackground, true);
      chip->setStyleSheet(card_support::tintRule(chip->objectName(), theme::withOpacity(theme::kOnSurface, 0.06),
                                                 theme::withOpacity(theme::kOnSurface, 0.25), 10));
      auto* row = new QHBoxLayout(chip);
      row->setContentsMargins(8, 2, 8, 2);
      row->setSpacing(4);
      row->addWidget(card_support::glyphLabel(k.isDecoderChannel() ? kIconTv : kIconCloud, 14, theme::kOnSurface,
                                              chip));
      auto* id = new QLabel(k.channelId, chip);
      id->setFont(card_support::monospace(kChipPoints));
      row->addWidget(id);
      m_chipBox->layout()->addWidget(chip);
      m_channelChips << id;
    }
  }
  m_queue->setVisible(!queue.isEmpty());
  if (!queue.isEmpty()) {
    m_queue->setTextFormat(Qt::RichText);
    m_queue->setText(provisionText(kManualQueue).toHtmlEscaped() +
                     QStringLiteral("<span style=\"font-family:'%1'; font-size:%2pt; color:%3;\">%4</span>")
                         .arg(card_support::monospace(kDetailPoints).family(), QString::number(kDetailPoints),
                              theme::kPrimary.name(), queue.join(QStringLiteral(", ")).toHtmlEscaped()));
  }
}

}  // namespace brelo::avbp
