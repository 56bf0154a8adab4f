// The bench and gate cards of the provisioning wizard in their states, in a
// narrow, a compact and a wide window: the factory-detect gate, the port
// isolation controls, the port review, auto bench (lanes and channels) and
// the sweep findings.
#include <functional>

#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/ui/widgets/bench_auto_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/bench_expandable_section.h"
#include "feature/tools/av_bulk_provision/ui/widgets/gate_card_support.h"
#include "feature/tools/av_bulk_provision/ui/widgets/port_isolation_controls_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/port_ledger_review_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/switch_factory_detect_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/va861_sweep_findings_panel.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "gallery/gallery.h"
#include "widgets/shell/page.h"
#include "widgets/theme.h"

namespace brelo::test::gallery::av_wizard_bench_cards_samples {
namespace gallery_av_wizard_bench_cards {

namespace {

using namespace brelo::avbp;
using Controller = AvBulkProvisionController;

struct WindowSize {
  const char* suffix;
  QSize size;
};
const WindowSize kSizes[] = {{"narrow", QSize(400, 800)}, {"compact", QSize(1280, 640)}, {"wide", QSize(1400, 900)}};

const QDateTime kNow = QDateTime(QDate(2026, 3, 4), QTime(10, 0));

// A controller owned by the page, on a fixed clock so settle and stall
// times read the same on every run.
Controller* controllerFor(QWidget* owner) {
  AvBulkProvisionControllerOptions opts;
  opts.now = [] { return kNow; };
  return new Controller(opts, owner);
}

// Cards in one column, or two from 900 pixels on, as the run step's
// cockpit and side panel hold them.
QWidget* cardsPage(int width, const std::function<void(QWidget* page, QList<QWidget*>& cards)>& build) {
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
  build(page, cards);
  const int columns = width >= 900 ? 2 : 1;
  for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
  for (qsizetype i = 0; i < cards.size(); ++i)
    grid->addWidget(cards[i], int(i / columns), int(i % columns), Qt::AlignTop);
  grid->setRowStretch(int((cards.size() + columns - 1) / columns), 1);
  area->setWidget(body);
  outer->addWidget(area);
  return page;
}

void registerSizes(const char* name, const std::function<void(QWidget*, QList<QWidget*>&)>& build) {
  for (const WindowSize& s : kSizes) {
    const int width = s.size.width();
    static std::vector<std::unique_ptr<Registrar>> registrars;
    registrars.push_back(std::make_unique<Registrar>(
        Sample{QStringLiteral("av_wizard_bench_cards_%1_%2").arg(QString::fromUtf8(name), QString::fromUtf8(s.suffix)),
               s.size, [width, build] { return cardsPage(width, build); }, {}}));
  }
}

void switchJob(Controller& c, bool preview) {
  c.job.portIsolationMode = PortIsolationMode::switchAutomated;
  c.job.switchModel = SwitchModel::kx266;
  c.job.switchIp = QStringLiteral("127.0.0.1");
  c.job.dryRun = preview;
  c.job.portCount = 8;
  c.job.criticalPorts = {8};
  c.job.portPlan = {{1, PortPlanRole::encoder, {}}, {2, PortPlanRole::encoder, {}}, {3, PortPlanRole::decoder, {}},
                    {4, PortPlanRole::decoder, {}}, {5, PortPlanRole::skip, {}}};
}

PortLedgerEntry ledger(int port, PortLedgerStatus status, const char* ip = nullptr) {
  PortLedgerEntry e;
  e.port = port;
  e.status = status;
  e.plannedRole = port <= 2 ? DeviceRole::encoder : DeviceRole::decoder;
  if (ip) {
    e.assignedIp = QString::fromUtf8(ip);
    e.assignedMac = QStringLiteral("00:0b:78:12:34:%1").arg(port, 2, 10, QLatin1Char('0'));
  }
  e.seenAt = kNow.addSecs(-300 * port);
  return e;
}

void factoryDetect(QWidget* page, QList<QWidget*>& cards) {
  // Live, watching port 3 for a decoder; a stray encoder was seen.
  Controller* live = controllerFor(page);
  switchJob(*live, false);
  live->running = true;
  live->awaitingFactoryDetect = true;
  live->gatePort = 3;
  live->gateRole = DeviceRole::decoder;
  live->gateIndex = 3;
  live->gateTotal = 5;
  live->gateExpectedFactoryIp = QStringLiteral("127.0.0.12");
  live->gateWrongRoleHint = QStringLiteral("Saw Encoder at 127.0.0.11 \u2014 waiting for Decoder or Next");
  live->portIsolationStatus = {{1, PortIsolationUiStatus::isolated}, {2, PortIsolationUiStatus::isolated},
                               {3, PortIsolationUiStatus::open}};
  live->job.portLedger.put(ledger(1, PortLedgerStatus::provisioned, "127.0.0.101"));
  live->job.portLedger.put(ledger(2, PortLedgerStatus::verified, "127.0.0.102"));
  cards << new SwitchFactoryDetectCard(live);

  // Manual targeting, waiting after port 2 was provisioned.
  Controller* waiting = controllerFor(page);
  switchJob(*waiting, false);
  waiting->running = true;
  waiting->awaitingPortContinue = true;
  waiting->manualTargeting = true;
  waiting->gatePort = 2;
  waiting->gateRole = DeviceRole::encoder;
  waiting->gateIndex = 2;
  waiting->gateTotal = 5;
  waiting->gateStatusLine = QStringLiteral("Provisioned \u2192 127.0.0.102 \u2014 Next to continue, or Resume auto");
  waiting->portIsolationStatus = {{2, PortIsolationUiStatus::open}};
  waiting->job.portLedger.put(ledger(1, PortLedgerStatus::provisioned, "127.0.0.101"));
  waiting->job.portLedger.put(ledger(2, PortLedgerStatus::provisioned, "127.0.0.102"));
  auto* waitingCard = new SwitchFactoryDetectCard(waiting);
  waitingCard->record()->setExpanded(true);
  cards << waitingCard;

  // A preview counting down to its simulated detection.
  Controller* preview = controllerFor(page);
  switchJob(*preview, true);
  preview->running = true;
  preview->awaitingFactoryDetect = true;
  preview->gatePort = 1;
  preview->gateIndex = 1;
  preview->gateTotal = 5;
  preview->previewAutoDeadline = kNow.addSecs(2);
  preview->gateStatusLine = QStringLiteral("Preview \u00b7 auto in 2s (simulated Encoder at 127.0.0.11)");
  cards << new SwitchFactoryDetectCard(preview);
}

void isolation(QWidget* page, QList<QWidget*>& cards) {
  Controller* live = controllerFor(page);
  switchJob(*live, false);
  live->portIsolationStatus = {{1, PortIsolationUiStatus::isolated}, {2, PortIsolationUiStatus::open},
                               {3, PortIsolationUiStatus::error}, {4, PortIsolationUiStatus::isolated}};
  live->isolationFocusPort = 3;
  live->isolationMessage = QStringLiteral("Fetch port 3 failed: switch did not answer (127.0.0.1)");
  cards << new PortIsolationControlsCard(live, false);

  Controller* busy = controllerFor(page);
  switchJob(*busy, false);
  busy->running = true;
  busy->awaitingFactoryDetect = true;
  busy->manualTargeting = true;
  busy->isolationBusy = true;
  busy->isolationFocusPort = 4;
  busy->portIsolationStatus = {{4, PortIsolationUiStatus::busy}};
  busy->isolationMessage = QStringLiteral("Isolating port 4\u2026");
  cards << new PortIsolationControlsCard(busy, false);

  Controller* preview = controllerFor(page);
  switchJob(*preview, true);
  preview->isolationFocusPort = 1;
  cards << new PortIsolationControlsCard(preview, false);
}

void review(QWidget* page, QList<QWidget*>& cards) {
  Controller* browsing = controllerFor(page);
  switchJob(*browsing, false);
  browsing->_portReviewMode = true;
  browsing->_reviewPortIndex = 1;
  browsing->_reviewProbeReachable = true;
  browsing->portIsolationStatus = {{2, PortIsolationUiStatus::open}};
  browsing->job.portLedger.put(ledger(1, PortLedgerStatus::verified, "127.0.0.101"));
  browsing->job.portLedger.put(ledger(2, PortLedgerStatus::provisioned, "127.0.0.102"));
  auto* browsingCard = new PortLedgerReviewCard(browsing);
  browsingCard->record()->setExpanded(true);
  cards << browsingCard;

  Controller* watching = controllerFor(page);
  switchJob(*watching, false);
  watching->_portReviewMode = true;
  watching->_reviewPortIndex = 2;
  watching->reviewWatchPort = 3;
  watching->_reviewWatchStatus = QStringLiteral("Watching 127.0.0.11 / 127.0.0.12 on port 3\u2026");
  watching->_reviewWatchHint = QStringLiteral("Saw Encoder at 127.0.0.11 \u2014 waiting for Decoder");
  watching->portIsolationStatus = {{1, PortIsolationUiStatus::isolated}, {2, PortIsolationUiStatus::isolated},
                                   {3, PortIsolationUiStatus::open}};
  watching->job.portLedger.put(ledger(3, PortLedgerStatus::failed));
  cards << new PortLedgerReviewCard(watching);

  Controller* preview = controllerFor(page);
  switchJob(*preview, true);
  preview->_portReviewMode = true;
  preview->reviewWatchPort = 1;
  preview->_reviewWatchStatus = QStringLiteral("Preview: watching 127.0.0.11 / 127.0.0.12 on port 1\u2026");
  cards << new PortLedgerReviewCard(preview);
}

void pairBench(Controller& c, bool preview) {
  c.job.portIsolationMode = PortIsolationMode::manualPhysical;
  c.job.usePortPlanTemplate = false;
  c.job.endpointProductLine = EndpointProductLine::kx861;
  c.job.dryRun = preview;
}

void benchLanes(QWidget* page, QList<QWidget*>& cards) {
  Controller* idle = controllerFor(page);
  pairBench(*idle, false);
  cards << new Va861BenchAutoCard(idle);

  Controller* active = controllerFor(page);
  pairBench(*active, false);
  active->benchAutoRunning = true;
  active->benchAutoPhase = BenchAutoPhase::provisioning;
  active->_benchLanesInFlight = {DeviceRole::encoder};
  active->_benchDecoderCooling = true;
  active->_benchDecoderConfirmIp = QStringLiteral("127.0.0.121");
  active->benchAutoStatusLine = QStringLiteral("Encoder provisioning\u2026 \u00b7 Waiting for 127.0.0.121");
  cards << new Va861BenchAutoCard(active);

  Controller* stuck = controllerFor(page);
  pairBench(*stuck, false);
  stuck->benchAutoRunning = true;
  stuck->benchAutoPhase = BenchAutoPhase::waitingForSwap;
  stuck->_benchEncoderCooling = true;
  stuck->_benchEncoderConfirmIp = QStringLiteral("127.0.0.103");
  stuck->_benchDecoderSettleUntil = kNow.addSecs(3);
  stuck->_benchStallSince = kNow.addSecs(-52);
  stuck->benchAutoStatusLine =
      QStringLiteral("Waiting for 127.0.0.103 \u00b7 Decoder settling\u2026 \u2014 Still waiting \u2014 Resume only if stuck");
  cards << new Va861BenchAutoCard(stuck);

  Controller* paused = controllerFor(page);
  pairBench(*paused, false);
  paused->benchAutoPhase = BenchAutoPhase::error;
  paused->benchAutoError = QStringLiteral("Unit silent at new IP (127.0.0.104)");
  paused->benchAutoStatusLine = QStringLiteral("Unit silent at new IP (127.0.0.104)");
  DeviceRegistryEntry failed;
  failed.id = QStringLiteral("adhoc_4");
  failed.status = ProvisioningStatus::failed;
  failed.assignedIp = QStringLiteral("127.0.0.104");
  paused->job.registry << failed;
  auto* pausedCard = new Va861BenchAutoCard(paused);
  pausedCard->errorSection()->setExpanded(true);
  cards << pausedCard;
}

void benchChannels(QWidget* page, QList<QWidget*>& cards) {
  Controller* scanning = controllerFor(page);
  pairBench(*scanning, false);
  scanning->job.endpointProductLine = EndpointProductLine::kx552tr;
  scanning->benchAutoRunning = true;
  scanning->benchAutoPhase = BenchAutoPhase::polling;
  scanning->benchAutoStatusLine = QStringLiteral("Looking for VI794 units at 192.168.0.200\u2026");
  Vi794ScanCandidate decoder;
  decoder.channelId = QStringLiteral("0a-1b-2c-3d-4e-70-00-00");
  Vi794ScanCandidate encoder;
  encoder.channelId = QStringLiteral("0a-1b-2c-3d-4e-71-01-02");
  Vi794ScanCandidate second = decoder;
  second.channelId = QStringLiteral("0a-1b-2c-3d-4e-72-00-00");
  scanning->vi794ScanCandidates = {decoder, encoder, second};
  scanning->_vi794ManualChannelQueue = {QStringLiteral("0a-1b-2c-3d-4e-80-00-00")};
  cards << new Va861BenchAutoCard(scanning);

  Controller* queued = controllerFor(page);
  pairBench(*queued, false);
  queued->job.endpointProductLine = EndpointProductLine::kx552tr;
  queued->_vi794ManualChannelQueue = {QStringLiteral("0a-1b-2c-3d-4e-80-00-00"), QStringLiteral("0a-1b-2c-3d-4e-81-00-00")};
  cards << new Va861BenchAutoCard(queued);

  Controller* empty = controllerFor(page);
  pairBench(*empty, true);
  empty->job.endpointProductLine = EndpointProductLine::kx552tr;
  cards << new Va861BenchAutoCard(empty);
}

IpPoolSweepEntry finding(const char* ip, SweepHostDisposition disposition) {
  IpPoolSweepEntry e;
  e.ip = QString::fromUtf8(ip);
  e.alive = true;
  e.disposition = disposition;
  return e;
}

void findings(QWidget* page, QList<QWidget*>& cards) {
  Controller* c = controllerFor(page);
  DeviceRegistryEntry row;
  row.id = QStringLiteral("row_1");
  row.assignedIp = QStringLiteral("127.0.0.133");
  c->job.registry << row;
  IpPoolSweepResult result;
  IpPoolSweepEntry adopt = finding("127.0.0.131", SweepHostDisposition::unregisteredVa861);
  adopt.identity = Va861DeviceIdentity(kx515::Va861LanSettings{QStringLiteral("127.0.0.131"), QStringLiteral("255.255.255.0"),
                                                               QStringLiteral("00:0b:78:00:00:31")},
                                       DeviceRole::encoder, EndpointModel::kx515, false, true);
  IpPoolSweepEntry elsewhere = finding("127.0.0.132", SweepHostDisposition::registryMacElsewhere);
  elsewhere.linkedRegistryId = QStringLiteral("row_1");
  IpPoolSweepEntry mismatch = finding("127.0.0.134", SweepHostDisposition::registryMacMismatch);
  mismatch.linkedRegistryId = QStringLiteral("row_1");
  result.entries = {adopt, elsewhere, mismatch, finding("127.0.0.135", SweepHostDisposition::foreignHost),
                    finding("127.0.0.136", SweepHostDisposition::unreadable)};
  c->poolSweepResult = result;
  cards << new Va861SweepFindingsPanel(c, result);
}

struct Registrations {
  Registrations() {
    registerSizes("factory_detect", factoryDetect);
    registerSizes("isolation", isolation);
    registerSizes("review", review);
    registerSizes("bench_lanes", benchLanes);
    registerSizes("bench_channels", benchChannels);
    registerSizes("findings", findings);
  }
};
const Registrations registrations;

}  // namespace
}  // namespace gallery_av_wizard_bench_cards
}  // namespace brelo::test::gallery::av_wizard_bench_cards_samples
