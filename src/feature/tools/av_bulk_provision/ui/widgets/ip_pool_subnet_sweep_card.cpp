#include "feature/tools/av_bulk_provision/ui/widgets/ip_pool_subnet_sweep_card.h"

#include "feature/tools/av_bulk_provision/ui/widgets/av_ip_link.h"

#include <exception>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "feature/tools/av_bulk_provision/bench/sweep_ui_labels.h"
#include "feature/tools/av_bulk_provision/ui/widgets/bench_expandable_section.h"
#include "feature/tools/av_bulk_provision/ui/widgets/bench_map_links.h"
#include "feature/tools/av_bulk_provision/ui/widgets/bench_map_style.h"
#include "feature/tools/av_bulk_provision/ui/widgets/ip_pool_bench_map.h"
#include "feature/tools/av_bulk_provision/ui/widgets/va861_sweep_findings_panel.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "widgets/clear_layout.h"
#include "widgets/discovery_bind_nic_selector.h"
#include "widgets/icon_font.h"
#include "widgets/icon_names.h"
#include "widgets/theme.h"

namespace brelo::avbp {

namespace {

constexpr char kTitleVi794[] = "Bench discover";
constexpr char kTitleBench[] = "Bench subnet";
constexpr char kTitleSweep[] = "Subnet sweep";
constexpr char kStop[] = "Stop";
constexpr char kDiscoverUnits[] = "Discover units";
constexpr char kScanSubnet[] = "Scan subnet";
const QString kDescriptionVi794 = QString::fromUtf8(
    "Discover VI794 units by channel id. The map shows each unit’s reported IP — unprovisioned units often share "
    "192.168.0.200.");
constexpr char kDescription[] = "Scan this subnet for encoders and decoders.";
constexpr char kMapLabel[] = "Bench subnet map by IP address";
const QString kPreparing = QString::fromUtf8("Preparing…");
const QString kDiscovering = QString::fromUtf8("Discovering…");
const QString kIdentifying = QString::fromUtf8("Identifying devices…");
constexpr char kDiscoveredUnits[] = "Discovered units (%1)";
// A preview's sweep is made up; the card must not read as a network finding.
constexpr char kSimulatedSuffix[] = " (simulated)";
constexpr char kSimulatedNote[] =
    "Preview: nothing was sent. The factory addresses and the addresses already assigned are shown as answering; "
    "a live run finds out which really do.";
constexpr char kAliveHosts[] = "Alive hosts list";
const QString kRegistryConflicts = QString::fromUtf8(
    "Registry row(s) with failed status or MAC mismatch — see findings above or failed panel.");
// The address a KX-VI794 unit has before it is given one.
constexpr char kVi794UnsetAddress[] = "192.168.0.200";
const QString kSeparator = QString::fromUtf8(" · ");

constexpr int kIconSize = 20;

QPixmap radarGlyph(const QColor& colour) {
  // The shared icon font: registered with the font database once for every page.
  const QString family = iconFontFamily();
  QPixmap pm(kIconSize * 2, kIconSize * 2);
  pm.setDevicePixelRatio(2.0);
  pm.fill(Qt::transparent);
  if (!family.isEmpty()) {
    QPainter p(&pm);
    QFont f(family);
    f.setPixelSize(kIconSize);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, QString(QChar(kIconRadar)));
  }
  return pm;
}

QLabel* textLine(const QString& text, int points, QWidget* parent, bool semiBold = false) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  QFont f = theme::font(points);
  if (semiBold) f.setWeight(QFont::DemiBold);
  label->setFont(f);
  return label;
}

void tintText(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  w->setPalette(p);
}

// One line of the card that cuts its text with an ellipsis instead of wrapping.
class ElidedLine : public QLabel {
 public:
  ElidedLine(QString text, QWidget* parent) : QLabel(parent), m_full(std::move(text)) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setAccessibleName(m_full);
    setToolTip(m_full);
    QLabel::setText(m_full);
  }
  QString fullText() const { return m_full; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    QLabel::setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
  }

 private:
  QString m_full;
};

QWidget* aliveHostLine(const IpPoolSweepEntry& entry, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(4);
  bench_map::AddressLinkStyle style;
  style.points = theme::kLabelSmall;
  style.semiBold = true;
  line->addWidget(bench_map::makeAddressLink(entry.ip, style, row));
  auto* details = new ElidedLine(SweepCardTexts::aliveHostDetails(entry), row);
  details->setFont(theme::font(theme::kLabelSmall));
  tintText(details, theme::kSecondaryText);
  line->addWidget(details, 1);
  return row;
}

QWidget* candidateLine(const Vi794ScanCandidate& candidate, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(theme::kSpacingSmall);
  auto* text = new ElidedLine(SweepCardTexts::candidateText(candidate), row);
  text->setFont(theme::font(theme::kBodySmall));
  line->addWidget(text, 1);
  bench_map::AddressLinkStyle style;
  style.points = theme::kLabelSmall;
  line->addWidget(bench_map::makeAddressLink(SweepCardTexts::candidateAddress(candidate), style, row));
  return row;
}

}  // namespace

SweepCardState SweepCardState::of(const AvBulkProvisionController& c) {
  SweepCardState s;
  s.bench = c.usesAdHocPairProvisioning() || c.usesVi794MacBench();
  s.vi794 = c.job.endpointProductLine == EndpointProductLine::kx552tr;
  s.running = c.poolSweepRunning;
  s.blocked = c.poolSweepRunning || c.benchAutoRunning || c.benchAutoPhase == BenchAutoPhase::error ||
              c.isProvisionWriteInFlight();
  s.identifying = c.poolSweepIdentifying;
  s.done = c.poolSweepDone;
  s.total = c.poolSweepTotal;
  s.revision = c.poolSweepRevision;
  s.error = c.poolSweepError;
  s.result = c.poolSweepResult;
  s.encoderFactoryIp = c.job.factoryIpFor(DeviceRole::encoder);
  s.decoderFactoryIp = c.job.factoryIpFor(DeviceRole::decoder);
  return s;
}

bool SweepCardState::sameShownAs(const SweepCardState& o) const {
  return bench == o.bench && vi794 == o.vi794 && blocked == o.blocked && running == o.running &&
         identifying == o.identifying && done == o.done && total == o.total && revision == o.revision &&
         error == o.error && result.has_value() == o.result.has_value() && encoderFactoryIp == o.encoderFactoryIp &&
         decoderFactoryIp == o.decoderFactoryIp;
}

QString SweepCardTexts::statusLabel(ProvisioningStatus status) {
  switch (status) {
    case ProvisioningStatus::pending:
      return QStringLiteral("Pending");
    case ProvisioningStatus::provisioning:
      return QStringLiteral("In progress");
    case ProvisioningStatus::provisioned:
      return QStringLiteral("Provisioned");
    case ProvisioningStatus::verified:
      return QStringLiteral("Verified");
    case ProvisioningStatus::failed:
      return QStringLiteral("Failed");
    case ProvisioningStatus::reset:
      return QStringLiteral("Reset");
    case ProvisioningStatus::skipped:
      return QStringLiteral("Skipped");
  }
  return QString();
}

QString SweepCardTexts::aliveHostDetails(const IpPoolSweepEntry& entry) {
  QString who;
  if (entry.registryRole) {
    who = enumName(*entry.registryRole);
    if (entry.registryStatus) who += kSeparator + statusLabel(*entry.registryStatus);
  } else if (entry.identity) {
    who = enumName(entry.identity->role) + kSeparator + entry.identity->lanSettings.mac;
  } else if (entry.needsAction()) {
    who = SweepHostDispositionExt::shortLabel(entry.disposition);
  }
  QStringList details;
  if (entry.latencyMs) details << QStringLiteral("%1 ms").arg(*entry.latencyMs);
  details << SweepHostDispositionExt::shortLabel(entry.disposition);
  QString out;
  if (!who.isEmpty()) out = QStringLiteral("(") + who + QStringLiteral(") ");
  return out + QStringLiteral("· ") + details.join(kSeparator);
}

QString SweepCardTexts::candidateText(const Vi794ScanCandidate& candidate) {
  const QString kind = candidate.isEncoderChannel()   ? QStringLiteral("TX")
                       : candidate.isDecoderChannel() ? QStringLiteral("RX")
                                                      : QStringLiteral("unit");
  return candidate.channelId + kSeparator + kind;
}

QString SweepCardTexts::candidateAddress(const Vi794ScanCandidate& candidate) {
  const QString address = candidate.address.value_or(QString()).trimmed();
  return address.isEmpty() ? QString::fromLatin1(kVi794UnsetAddress) : address;
}

QString SweepCardTexts::progressCaption(const SweepCardState& state) {
  if (state.total == 0) return kPreparing;
  if (state.vi794) return kDiscovering;
  if (state.identifying) return kIdentifying;
  return QStringLiteral("Checking %1 / %2").arg(state.done).arg(state.total);
}

QList<QPair<IpPoolSweepZone, QList<IpPoolSweepEntry>>> SweepCardTexts::groupedAlive(const IpPoolSweepResult& result) {
  QList<QPair<IpPoolSweepZone, QList<IpPoolSweepEntry>>> groups;
  const QList<IpPoolSweepEntry> alive = result.aliveEntries();
  for (IpPoolSweepZone zone : {IpPoolSweepZone::factoryEncoder, IpPoolSweepZone::factoryDecoder,
                               IpPoolSweepZone::encoderPool, IpPoolSweepZone::decoderPool}) {
    QList<IpPoolSweepEntry> entries;
    for (const IpPoolSweepEntry& e : alive)
      if (e.zone == zone) entries << e;
    if (!entries.isEmpty()) groups.append({zone, entries});
  }
  return groups;
}

QWidget* makeSweepFindingsPanel(AvBulkProvisionController* controller, const IpPoolSweepResult& result,
                                QWidget* parent) {
  return new Va861SweepFindingsPanel(controller, result, parent);
}

IpPoolSubnetSweepCard::IpPoolSubnetSweepCard(AvBulkProvisionController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(theme::kSpacingSmall);
  m_headerColumn = new QVBoxLayout;
  m_headerColumn->setSpacing(4);
  m_titleRow = new QHBoxLayout;
  m_titleRow->setSpacing(theme::kSpacingSmall);
  m_icon = new QLabel(this);
  m_icon->setPixmap(radarGlyph(theme::colorScheme().primary));
  m_title = textLine(QString(), theme::kTitleMedium, this, true);
  m_title->setWordWrap(false);
  m_action = new QPushButton(this);
  connect(m_action, &QPushButton::clicked, this, &IpPoolSubnetSweepCard::onAction);
  m_titleRow->addWidget(m_icon);
  m_titleRow->addWidget(m_title, 1);
  m_headerColumn->addLayout(m_titleRow);
  column->addLayout(m_headerColumn);
  m_description = textLine(QString(), theme::kBodyMedium, this);
  column->addWidget(m_description);
  m_nicSlot = new QWidget(this);
  m_nicLayout = new QVBoxLayout(m_nicSlot);
  m_nicLayout->setContentsMargins(0, 0, 0, 0);
  column->addWidget(m_nicSlot);
  m_map = new IpPoolBenchMap(BenchSubnetMapModel{}, this);
  m_map->setAccessibleName(QString::fromLatin1(kMapLabel));
  column->addWidget(m_map);
  m_dynamic = new QWidget(this);
  m_dynamicLayout = new QVBoxLayout(m_dynamic);
  m_dynamicLayout->setContentsMargins(0, 0, 0, 0);
  m_dynamicLayout->setSpacing(theme::kSpacingSmall);
  column->addWidget(m_dynamic);
  m_narrow = bench_map::layoutFlagsOf(this).narrow;
  if (controller) {
    connect(controller, &AvBulkProvisionController::changed, this, &IpPoolSubnetSweepCard::scheduleRebuild);
    rebuildFromController();
  } else {
    showState(SweepCardState{}, BenchSubnetMapModel{});
  }
}

void IpPoolSubnetSweepCard::scheduleRebuild() { m_turn.schedule(); }

void IpPoolSubnetSweepCard::rebuildFromController() {
  if (!m_controller) return;
  const SweepCardState state = SweepCardState::of(*m_controller);
  showState(state, state.bench ? m_controller->benchSubnetMap() : BenchSubnetMapModel{});
}

void IpPoolSubnetSweepCard::onAction() {
  if (!m_controller) return;
  try {
    if (m_state.running) {
      m_controller->cancelPoolSubnetSweep();
    } else if (!m_state.blocked) {
      startDetached(m_controller->startPoolSubnetSweep(), QStringLiteral("pool subnet sweep"));
    }
  } catch (const std::exception& e) {
    // The sweep reports its own failures in its error text; anything else
    // is logged here rather than thrown out of the click.
    debugLog(QStringLiteral("Subnet sweep card: ") + QString::fromUtf8(e.what()));
  }
}

void IpPoolSubnetSweepCard::buildHeader() {
  const SweepCardState& s = m_state;
  m_title->setText(QString::fromLatin1(s.vi794 ? kTitleVi794 : s.bench ? kTitleBench : kTitleSweep));
  m_titleRow->removeWidget(m_action);
  m_headerColumn->removeWidget(m_action);
  if (s.running) {
    m_action->setText(QString::fromLatin1(kStop));
    m_action->setFlat(true);
    m_action->setProperty("tonal", false);
    m_action->setStyleSheet(QString());
    m_action->setEnabled(true);
  } else {
    m_action->setText(QString::fromLatin1(s.vi794 ? kDiscoverUnits : kScanSubnet));
    m_action->setFlat(false);
    // The theme's tonal button, a little tighter beside the title.
    m_action->setProperty("tonal", true);
    m_action->setStyleSheet(QStringLiteral("QPushButton { border-radius: 14px; padding: 4px 14px; }"));
    m_action->setEnabled(!s.blocked);
  }
  if (m_narrow)
    m_headerColumn->addWidget(m_action, 0, Qt::AlignRight);
  else
    m_titleRow->addWidget(m_action);
  m_description->setText(s.vi794 ? kDescriptionVi794 : QString::fromLatin1(kDescription));
}

void IpPoolSubnetSweepCard::showState(const SweepCardState& state, const BenchSubnetMapModel& map) {
  // The bench loops notify many times a second; rows that would come out the
  // same (a long host list among them) are kept, the map takes its new model.
  const bool unchanged = m_hasShown && state.sameShownAs(m_state);
  m_state = state;
  m_hasShown = true;
  if (unchanged) {
    if (state.bench) m_map->setModel(map);
    return;
  }
  buildHeader();

  if (state.vi794) {
    const bool enabled = !state.blocked;
    if (!m_nic || m_nicEnabled != enabled) {
      delete m_nic;
      m_nic = new DiscoveryBindNicSelector(enabled, std::nullopt, true, [](std::optional<QString>) {}, m_nicSlot);
      m_nicLayout->addWidget(m_nic);
      m_nicEnabled = enabled;
    }
  } else if (m_nic) {
    delete m_nic;
    m_nic = nullptr;
    m_nicEnabled.reset();
  }
  m_nicSlot->setVisible(m_nic != nullptr);

  m_map->setVisible(state.bench);
  if (state.bench) m_map->setModel(map);

  clearLayout(m_dynamicLayout);
  m_sections.clear();
  const theme::ColorScheme& scheme = theme::colorScheme();
  if (state.error) {
    QLabel* error = textLine(*state.error, theme::kBodyMedium, m_dynamic);
    tintText(error, scheme.error);
    m_dynamicLayout->addWidget(error);
  }
  if (state.running) {
    auto* bar = new QProgressBar(m_dynamic);
    bar->setTextVisible(false);
    bar->setMaximumHeight(6);
    if (state.total <= 0) {
      bar->setRange(0, 0);
    } else {
      bar->setRange(0, int(state.total));
      bar->setValue(int(std::min(state.done, state.total)));
    }
    m_dynamicLayout->addWidget(bar);
    m_dynamicLayout->addWidget(textLine(SweepCardTexts::progressCaption(state), theme::kBodySmall, m_dynamic));
  }
  if (state.result && !state.running) buildResult(m_dynamicLayout);
}

void IpPoolSubnetSweepCard::buildResult(QVBoxLayout* column) {
  const IpPoolSweepResult& r = *m_state.result;
  const QString rev = QString::number(m_state.revision);
  const auto keyed = [&](const QString& part, const QString& title, bool defaultOpen) {
    const QString key = QStringLiteral("sweep-") + part + QLatin1Char('-') + rev;
    const auto it = m_expanded.find(key);
    auto* section = new BenchExpandableSection(title, QString(), it == m_expanded.end() ? defaultOpen : it->second,
                                               m_dynamic);
    section->setObjectName(key);
    connect(section, &BenchExpandableSection::expandedChanged, this, [this, key](bool open) { m_expanded[key] = open; });
    m_sections[key] = section;
    column->addWidget(section);
    return section;
  };

  QLabel* summary = textLine(SweepUiLabels::sweepSummaryLine(r.aliveCount(), r.stoppedEarly, r.conflictCount(),
                                                             r.channelFirst, r.vi794UnitCount(), r.sweptAt),
                             theme::kLabelLarge, m_dynamic);
  summary->setObjectName(QStringLiteral("sweep-summary-") + rev);
  column->addWidget(summary);
  QString factory = SweepUiLabels::factoryReachability(m_state.encoderFactoryIp, r.factoryEncoderAlive(),
                                                      m_state.decoderFactoryIp, r.factoryDecoderAlive());
  if (r.simulated) factory += QString::fromLatin1(kSimulatedSuffix);
  QLabel* factoryLine = textLine(factory, theme::kBodyMedium, m_dynamic, true);
  factoryLine->setObjectName(QStringLiteral("sweep-factory-") + rev);
  column->addWidget(factoryLine);
  if (r.simulated) {
    QLabel* note = textLine(QString::fromLatin1(kSimulatedNote), theme::kBodyMedium, m_dynamic);
    note->setObjectName(QStringLiteral("sweep-simulated-") + rev);
    column->addWidget(note);
  }

  if (r.channelFirst && r.vi794UnitCount() > 0) {
    BenchExpandableSection* units =
        keyed(QStringLiteral("vi794"), QString::fromLatin1(kDiscoveredUnits).arg(r.vi794UnitCount()), true);
    for (const Vi794ScanCandidate& c : r.vi794Units) units->bodyLayout()->addWidget(candidateLine(c, units->body()));
  }
  // A findings action whose save failed says so even when it cleared the
  // last finding.
  if (!r.actionableEntries().isEmpty() || (m_controller && m_controller->sweepFindingsError())) {
    if (QWidget* findings = makeSweepFindingsPanel(m_controller, r, m_dynamic)) {
      findings->setObjectName(QStringLiteral("sweep-findings-") + rev);
      column->addWidget(findings);
    }
  }
  if (!r.registryConflictEntries().isEmpty()) {
    QLabel* conflicts = textLine(kRegistryConflicts, theme::kBodySmall, m_dynamic);
    tintText(conflicts, theme::colorScheme().error);
    column->addWidget(conflicts);
  }
  if (!r.channelFirst && r.aliveCount() > 0) {
    BenchExpandableSection* alive = keyed(QStringLiteral("alive"), QString::fromLatin1(kAliveHosts), false);
    const auto groups = SweepCardTexts::groupedAlive(r);
    for (int g = 0; g < groups.size(); ++g) {
      QLabel* zone = textLine(IpPoolSweepZoneExt::label(groups[g].first), theme::kLabelMedium, alive->body(), true);
      alive->bodyLayout()->addWidget(zone);
      for (const IpPoolSweepEntry& e : groups[g].second)
        alive->bodyLayout()->addWidget(aliveHostLine(e, alive->body()));
      if (g + 1 < groups.size()) alive->bodyLayout()->addSpacing(theme::kSpacingSmall);
    }
  }
}

BenchExpandableSection* IpPoolSubnetSweepCard::section(const QString& key) const {
  const auto it = m_sections.find(key);
  return it == m_sections.end() ? nullptr : it->second;
}

QStringList IpPoolSubnetSweepCard::shownTexts() const {
  QStringList out;
  for (QLabel* label : findChildren<QLabel*>()) {
    if (!label->isVisibleTo(this)) continue;
    if (const auto* elided = dynamic_cast<ElidedLine*>(label))
      out << elided->fullText();
    else if (!label->text().isEmpty())
      out << label->text();
  }
  for (AvIpLink* link : findChildren<AvIpLink*>())
    if (link->isVisibleTo(this)) out << link->ip();
  for (BenchExpandableSection* s : findChildren<BenchExpandableSection*>())
    if (s->isVisibleTo(this)) out << s->title();
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b->isVisibleTo(this)) out << b->text();
  return out;
}

void IpPoolSubnetSweepCard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool narrow = bench_map::layoutFlagsOf(this).narrow;
  if (narrow != m_narrow) {
    m_narrow = narrow;
    buildHeader();
  }
}

}  // namespace brelo::avbp
