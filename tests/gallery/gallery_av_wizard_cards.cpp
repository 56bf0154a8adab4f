// The wizard's small cards in their states, in a narrow, a compact and a wide
// window: the cabling guide, bench troubleshooting, address links with the
// bench lane lines, the technical log and the channel queue dialog.
#include <functional>

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/async/async_latch.h"
#include "feature/tools/av_bulk_provision/job/provision_job.h"
#include "feature/tools/av_bulk_provision/ui/av_wizard_panels.h"
#include "feature/tools/av_bulk_provision/ui/widgets/av_ip_link.h"
#include "feature/tools/av_bulk_provision/ui/widgets/bench_troubleshooting_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/manual_provisioning_guide_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/technical_log_panel_body.h"
#include "feature/tools/av_bulk_provision/ui/widgets/va861_bench_auto_card.h"
#include "feature/tools/av_bulk_provision/wizard/app_resume_notifier.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "feature/tools/av_bulk_provision/wizard/bench_status_types.h"
#include "gallery/gallery.h"
#include "widgets/shell/page.h"
#include "widgets/theme.h"

namespace brelo::test::gallery::av_wizard_cards_samples {
namespace gallery_av_wizard_cards {

namespace {

using namespace brelo::avbp;

struct WindowSize {
  const char* suffix;
  QSize size;
};
const WindowSize kSizes[] = {{"narrow", QSize(400, 800)}, {"compact", QSize(1280, 640)}, {"wide", QSize(1400, 900)}};

// A page whose cards stand in one column, or in two from 900 pixels on, as
// the run step's cockpit and side panel hold them.
QWidget* cardsPage(int width, const std::function<void(QWidget* parent, QList<QWidget*>& cards)>& build) {
  auto* page = new Page;
  page->setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* area = new QScrollArea(page);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  grid->setSpacing(12);
  QList<QWidget*> cards;
  build(body, cards);
  const int columns = width >= 900 ? 2 : 1;
  for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
  for (qsizetype i = 0; i < cards.size(); ++i) grid->addWidget(cards[i], int(i / columns), int(i % columns), Qt::AlignTop);
  grid->setRowStretch(int((cards.size() + columns - 1) / columns), 1);
  area->setWidget(body);
  outer->addWidget(area);
  return page;
}

QLabel* caption(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(theme::font(theme::kLabelMedium, true));
  return label;
}

// A card under a caption that names its state.
QWidget* captioned(const QString& text, QWidget* card, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(caption(text, box));
  card->setParent(box);
  column->addWidget(card);
  return box;
}

ProvisionJob manualJob(EndpointProductLine line, bool portPlan) {
  ProvisionJob job = ProvisionJob::create();
  job.endpointProductLine = line;
  job.portIsolationMode = PortIsolationMode::manualPhysical;
  job.usePortPlanTemplate = portPlan;
  return job;
}

ManualGuideLocalIpLoader::Lookup answers(std::optional<QString> ip) {
  return [ip](QString) -> QCoro::Task<std::optional<QString>> { co_return ip; };
}

ManualGuideLocalIpLoader::Lookup neverAnswers() {
  static AsyncLatch never;
  return [](QString) -> QCoro::Task<std::optional<QString>> {
    co_await never.wait();
    co_return std::nullopt;
  };
}

void guideCards(QWidget* parent, QList<QWidget*>& cards) {
  auto* resume = new ApplicationResumeNotifier(parent);
  auto guide = [&](const QString& state, ManualProvisioningGuideCard::Params p, ManualGuideLocalIpLoader::Lookup l) {
    cards.append(captioned(state, new ManualProvisioningGuideCard(std::move(p), std::move(l), resume), parent));
  };
  ManualProvisioningGuideCard::Params before;
  before.job = manualJob(EndpointProductLine::kx861, false);
  guide(QStringLiteral("Before the run · PC detected"), before, answers(QStringLiteral("192.168.168.20")));
  before.job = manualJob(EndpointProductLine::kx755, false);
  guide(QStringLiteral("Before the run · not detected"), before, answers(std::nullopt));
  before.job = manualJob(EndpointProductLine::kx552tr, false);
  guide(QStringLiteral("Before the run · detecting"), before, neverAnswers());
  before.job = manualJob(EndpointProductLine::kx344, false);
  guide(QStringLiteral("Before the run · coming-soon line"), before, answers(std::nullopt));

  ManualProvisioningGuideCard::Params port;
  port.job = manualJob(EndpointProductLine::kx861, true);
  port.variant = ManualGuideVariant::activePort;
  port.port = 7;
  port.role = DeviceRole::decoder;
  port.step = 3;
  port.totalSteps = 8;
  port.onConnected = [] {};
  port.connectEnabled = true;
  guide(QStringLiteral("Port due"), port, answers(std::nullopt));
  port.connectEnabled = false;
  guide(QStringLiteral("Port due · confirm disabled"), port, answers(std::nullopt));

  ManualProvisioningGuideCard::Params pair = port;
  pair.job = manualJob(EndpointProductLine::kx861, false);
  pair.isPair = true;
  pair.step = 2;
  pair.connectEnabled = true;
  guide(QStringLiteral("Pair due"), pair, answers(std::nullopt));
  ManualProvisioningGuideCard::Params unit = pair;
  unit.isPair = false;
  unit.role = DeviceRole::encoder;
  guide(QStringLiteral("Bench unit due"), unit, answers(std::nullopt));
  unit.job = manualJob(EndpointProductLine::kx552tr, false);
  unit.role = DeviceRole::decoder;
  guide(QStringLiteral("Channel bench unit due"), unit, answers(std::nullopt));
}

void troubleshootingCards(QWidget* parent, QList<QWidget*>& cards) {
  ProvisionJob job = manualJob(EndpointProductLine::kx861, false);
  const std::pair<const char*, std::optional<QString>> errors[] = {
      {"Provisioning failed", QStringLiteral("Device did not answer at 192.168.168.55 after LAN apply.")},
      {"Unit silent", QStringLiteral("Unit did not answer at its new IP 192.168.168.60")},
      {"Pool full", QStringLiteral("IP pool exhausted (decoders)")},
      {"No error text", std::nullopt},
  };
  for (const auto& [state, error] : errors)
    cards.append(captioned(QString::fromUtf8(state), new BenchTroubleshootingCard(job, error), parent));
  auto* collapsed = new BenchTroubleshootingCard(job, QStringLiteral("IP pool exhausted"));
  collapsed->setExpanded(false);
  cards.append(captioned(QStringLiteral("Collapsed"), collapsed, parent));
}

void linkCards(QWidget* parent, QList<QWidget*>& cards) {
  auto* links = new QWidget(parent);
  auto* column = new QVBoxLayout(links);
  column->setSpacing(6);
  for (const char* ip : {"192.168.168.55", "10.0.0.250", "TBD"}) {
    auto* row = new QHBoxLayout;
    row->addWidget(new AvIpLink(QString::fromUtf8(ip), {}, true, 14, links));
    row->addWidget(new AvIpLinkButton(QString::fromUtf8(ip), links));
    row->addStretch();
    column->addLayout(row);
  }
  column->addWidget(new AvIpLink(QStringLiteral("192.168.1.11"), {theme::font(theme::kTitleSmall, true), {}}, false, 12, links));
  cards.append(captioned(QStringLiteral("Address links"), links, parent));

  auto* lanes = new QWidget(parent);
  auto* laneColumn = new QVBoxLayout(lanes);
  laneColumn->setSpacing(6);
  const QString factory = QStringLiteral("192.168.168.56");
  const std::tuple<BenchRoleTrackPhase, BenchAutoPhase, std::optional<QString>> states[] = {
      {BenchRoleTrackPhase::idle, BenchAutoPhase::idle, {}},
      {BenchRoleTrackPhase::listening, BenchAutoPhase::polling, {}},
      {BenchRoleTrackPhase::working, BenchAutoPhase::provisioning, {}},
      {BenchRoleTrackPhase::cooling, BenchAutoPhase::waitingForSwap, QStringLiteral("192.168.168.61")},
      {BenchRoleTrackPhase::cooling, BenchAutoPhase::waitingForSwap, {}},
      {BenchRoleTrackPhase::settling, BenchAutoPhase::polling, {}},
  };
  for (const auto& [phase, autoPhase, cooling] : states) {
    const BenchRoleTrackView view{DeviceRole::decoder, factory, phase, cooling};
    laneColumn->addWidget(new AvIpLinkText(view.statusLabel(autoPhase), {}, lanes));
  }
  laneColumn->addWidget(new AvIpLinkText(
      QStringLiteral("Auto queue resumed from port 12 — watching for 192.168.168.55 or 192.168.168.56 on the bench switch…"),
      {}, lanes));
  cards.append(captioned(QStringLiteral("Bench lane and status lines"), lanes, parent));
}

void logCards(QWidget* parent, QList<QWidget*>& cards) {
  cards.append(captioned(QStringLiteral("Empty log"), new TechnicalLogPanelBody({}, parent), parent));
  QStringList lines;
  for (int port = 1; port <= 18; ++port) {
    lines << QStringLiteral("2026-03-14T09:%1:00 Port %2: open, watching 192.168.168.55 / 192.168.168.56")
                 .arg(30 + port)
                 .arg(port);
    lines << QStringLiteral("2026-03-14T09:%1:20 Port %2: encoder 00:0b:78:00:60:%3 → 192.168.10.%2, re-isolated")
                 .arg(30 + port)
                 .arg(port)
                 .arg(port, 2, 10, QLatin1Char('0'));
  }
  auto* log = new TechnicalLogPanelBody(lines, parent);
  log->setMinimumHeight(360);
  cards.append(captioned(QStringLiteral("Log with lines"), log, parent));
}

// The dialog with two queued ids and the refusal of a third.
QWidget* queueDialog() {
  auto* controller = new AvBulkProvisionController();
  controller->_vi794ManualChannelQueue = {QStringLiteral("0a-1b-2c-3d-4e-5f-00-00"),
                                          QStringLiteral("00-11-22-33-44-55-00-00")};
  controller->_vi794QueueMessage = QStringLiteral("Channel 00-11-22-33-44-55-00-00 already queued or provisioned");
  auto* dialog = new Vi794QueueChannelDialog(controller);
  controller->setParent(dialog);
  return dialog;
}

QWidget* emptyQueueDialog() {
  auto* controller = new AvBulkProvisionController();
  auto* dialog = new Vi794QueueChannelDialog(controller);
  controller->setParent(dialog);
  return dialog;
}

// The log as the wizard opens it: in its bottom sheet, whose surface the
// text block's darker background sits on.
QWidget* logSheet() {
  QStringList lines;
  for (int port = 1; port <= 12; ++port)
    lines << QStringLiteral("2026-03-14T09:%1:00 Port %2: open, watching 192.168.168.55 / 192.168.168.56").arg(30 + port).arg(port);
  return new AvWizardBottomSheet([lines](QWidget* parent) -> QWidget* { return new TechnicalLogPanelBody(lines, parent); },
                                 QStringLiteral("Technical log"), nullptr);
}

struct Registrations {
  Registrations() {
    const std::pair<const char*, std::function<void(QWidget*, QList<QWidget*>&)>> groups[] = {
        {"guide", guideCards}, {"troubleshooting", troubleshootingCards}, {"links", linkCards}, {"log", logCards}};
    for (const auto& [group, build] : groups) {
      for (const WindowSize& s : kSizes) {
        const int width = s.size.width();
        samples().push_back({QStringLiteral("av_wizard_cards_%1_%2").arg(QString::fromLatin1(group), QString::fromLatin1(s.suffix)),
                             s.size, [width, build] { return cardsPage(width, build); }, {}});
      }
    }
    samples().push_back({QStringLiteral("av_wizard_cards_queue_dialog"), QSize(440, 420), queueDialog, {}});
    samples().push_back({QStringLiteral("av_wizard_cards_queue_dialog_empty"), QSize(440, 300), emptyQueueDialog, {}});
    samples().push_back({QStringLiteral("av_wizard_cards_log_sheet"), QSize(700, 360), logSheet, {}});
  }
};
const Registrations registrations;

}  // namespace
}  // namespace gallery_av_wizard_cards
}  // namespace brelo::test::gallery::av_wizard_cards_samples
