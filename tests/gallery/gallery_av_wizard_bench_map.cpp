// The provisioning wizard's IP pool card and subnet sweep card as the side
// panel shows them: a busy bench (two lanes at work, done, verified and
// failed units, strangers on the subnet) in a narrow, a compact and a wide
// window, and a finished sweep of a switch job with its hosts listed.
#include <QScrollArea>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/bench/bench_subnet_map.h"
#include "feature/tools/av_bulk_provision/ui/widgets/bench_expandable_section.h"
#include "feature/tools/av_bulk_provision/ui/widgets/ip_pool_bench_map.h"
#include "feature/tools/av_bulk_provision/ui/widgets/ip_pool_config_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/ip_pool_subnet_sweep_card.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "gallery/gallery.h"
#include "widgets/theme.h"

namespace brelo::test::gallery::av_wizard_bench_map_samples {
namespace gallery_av_wizard_bench_map {

namespace {

using namespace brelo::avbp;

QString ip(int n) { return QStringLiteral("127.0.190.%1").arg(n); }

DeviceRegistryEntry row(const QString& id, DeviceRole role, int octet, ProvisioningStatus status,
                        std::optional<QString> error = std::nullopt) {
  DeviceRegistryEntry r;
  r.id = id;
  r.role = role;
  r.assignedIp = ip(octet);
  r.status = status;
  r.lastError = std::move(error);
  return r;
}

IpPoolSweepEntry swept(int octet, IpPoolSweepZone zone, bool alive, SweepHostDisposition d, int latency = 3) {
  IpPoolSweepEntry e;
  e.ip = ip(octet);
  e.zone = zone;
  e.alive = alive;
  e.disposition = d;
  if (alive) e.latencyMs = latency;
  return e;
}

// A bench job: encoder pool .10-.69, decoder pool .100-.159, factory
// addresses .200 and .201, a dozen units through, two lanes working.
ProvisionJob busyJob() {
  const EndpointProductLine line = EndpointProductLine::kx861;
  DefaultIdentities::setFactoryIpForTests(EndpointProductLineExt::modelFor(line, DeviceRole::encoder),
                                          DeviceRole::encoder, ip(200));
  DefaultIdentities::setFactoryIpForTests(EndpointProductLineExt::modelFor(line, DeviceRole::decoder),
                                          DeviceRole::decoder, ip(201));
  ProvisionJob::Init init;
  init.id = QStringLiteral("1700000000190");
  init.endpointProductLine = line;
  init.ipPools = IpPoolConfig{ip(10), ip(69), ip(100), ip(159)};
  ProvisionJob job(init);
  int n = 0;
  for (int octet = 10; octet < 18; ++octet)
    job.registry << row(QStringLiteral("e%1").arg(++n), DeviceRole::encoder, octet,
                        octet < 14 ? ProvisioningStatus::verified : ProvisioningStatus::provisioned);
  job.registry << row(QStringLiteral("e%1").arg(++n), DeviceRole::encoder, 18, ProvisioningStatus::failed,
                      QStringLiteral("Unit silent at new IP"));
  for (int octet = 100; octet < 105; ++octet)
    job.registry << row(QStringLiteral("d%1").arg(++n), DeviceRole::decoder, octet,
                        octet < 102 ? ProvisioningStatus::verified : ProvisioningStatus::provisioned);
  return job;
}

IpPoolSweepResult busySweep() {
  IpPoolSweepResult r;
  r.sweptAt = QDateTime(QDate(2026, 12, 17), QTime(9, 5, 3));
  using D = SweepHostDisposition;
  using Z = IpPoolSweepZone;
  r.entries << swept(200, Z::factoryEncoder, true, D::factoryPresent, 2) << swept(201, Z::factoryDecoder, false, D::dead);
  for (int octet = 10; octet < 18; ++octet) {
    IpPoolSweepEntry e = swept(octet, Z::encoderPool, true, D::inRegistry, 2 + octet % 4);
    e.registryRole = DeviceRole::encoder;
    e.registryStatus = octet < 14 ? ProvisioningStatus::verified : ProvisioningStatus::provisioned;
    r.entries << e;
  }
  r.entries << swept(25, Z::encoderPool, true, D::foreignHost, 11) << swept(31, Z::encoderPool, true, D::acknowledged, 6)
            << swept(120, Z::decoderPool, true, D::unreadable, 40);
  r.probeCount = int(r.entries.size());
  return r;
}

BenchLiveContext busyLive() {
  BenchLiveContext live;
  live.phase = BenchAutoPhase::provisioning;
  live.lanesInFlight = {DeviceRole::encoder};
  live.encoderLaneFactoryIp = ip(200);
  live.decoderConfirmIp = ip(105);
  live.decoderCooling = true;
  return live;
}

// The side panel's column: the pool card above the sweep card, scrolling.
QWidget* panel(AvBulkProvisionController* controller, const std::function<void(IpPoolSubnetSweepCard&)>& shape,
               bool withPoolCard = true) {
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(theme::kSpacing, theme::kSpacing, theme::kSpacing, theme::kSpacing);
  column->setSpacing(theme::kSpacing * 2);
  if (withPoolCard) column->addWidget(new IpPoolConfigFromController(controller, body));
  auto* sweep = new IpPoolSubnetSweepCard(controller, body);
  column->addWidget(sweep);
  column->addStretch(1);
  scroll->setWidget(body);
  controller->setParent(scroll);
  // The sample's factory addresses are process-wide: put them back with it.
  QObject::connect(scroll, &QObject::destroyed, [] { DefaultIdentities::resetForTests(); });
  shape(*sweep);
  return scroll;
}

QWidget* busyBench(bool withPoolCard) {
  auto* controller = new AvBulkProvisionController();
  controller->job = busyJob();
  controller->benchAutoRunning = true;
  controller->benchAutoPhase = BenchAutoPhase::provisioning;
  controller->poolSweepResult = busySweep();
  controller->poolSweepRevision = 3;
  return panel(controller, [controller](IpPoolSubnetSweepCard& card) {
    // The job's bench flags come from the wizard's bench rules; the map is
    // drawn from the same three sources the wizard hands it.
    SweepCardState state = SweepCardState::of(*controller);
    state.bench = true;
    state.blocked = true;
    BenchLiveContext live = busyLive();
    card.showState(state, BenchLiveMapBuilder::build(controller->job, live, controller->poolSweepResult));
  }, withPoolCard);
}

// The sweep card alone, once shown (the window decides its layout) with the
// legend opened and a cell picked.
bool openLegendAndPick(QWidget* w) {
  auto* card = w->findChild<IpPoolSubnetSweepCard*>();
  if (!card) return false;
  for (auto* section : card->benchMap()->findChildren<BenchExpandableSection*>()) section->setExpanded(true);
  if (bench_map::Band* band = card->benchMap()->encoderBand()) band->setSelectedIndex(8);
  return true;
}

QWidget* sweepResult() {
  auto* controller = new AvBulkProvisionController();
  controller->job = busyJob();
  controller->poolSweepResult = busySweep();
  controller->poolSweepRevision = 1;
  return panel(controller, [](IpPoolSubnetSweepCard& card) {
    if (BenchExpandableSection* alive = card.section(QStringLiteral("sweep-alive-1"))) alive->setExpanded(true);
  });
}

// A preview job's sweep: made up from the job, sent nowhere, and saying so.
QWidget* sweepPreview() {
  auto* controller = new AvBulkProvisionController();
  controller->job = busyJob();
  controller->job.dryRun = true;
  controller->poolSweepResult = controller->_simulatePoolSweepResult();
  controller->poolSweepRevision = 1;
  return panel(controller, [](IpPoolSubnetSweepCard&) {});
}

QWidget* sweepRunning() {
  auto* controller = new AvBulkProvisionController();
  controller->job = busyJob();
  controller->poolSweepRunning = true;
  controller->poolSweepDone = 57;
  controller->poolSweepTotal = 122;
  return panel(controller, [](IpPoolSubnetSweepCard&) {});
}

// A KX-VI794 bench after a discovery by channel: the units found, where
// they answer, and the network interface the discovery binds to.
QWidget* vi794Discover() {
  const EndpointProductLine line = EndpointProductLine::kx552tr;
  for (DeviceRole role : {DeviceRole::encoder, DeviceRole::decoder})
    DefaultIdentities::setFactoryIpForTests(EndpointProductLineExt::modelFor(line, role), role, ip(200));
  ProvisionJob::Init init;
  init.id = QStringLiteral("1700000000191");
  init.endpointProductLine = line;
  init.ipPools = IpPoolConfig{ip(10), ip(41), ip(100), ip(131)};
  auto* controller = new AvBulkProvisionController();
  controller->job = ProvisionJob(init);
  IpPoolSweepResult r;
  r.sweptAt = QDateTime(QDate(2026, 12, 17), QTime(10, 12, 40));
  r.channelFirst = true;
  r.entries << swept(200, IpPoolSweepZone::factoryEncoder, true, SweepHostDisposition::factoryPresent, 1)
            << swept(12, IpPoolSweepZone::encoderPool, true, SweepHostDisposition::unregisteredVa861, 2);
  for (const auto& [channel, address] : std::initializer_list<std::pair<const char*, const char*>>{
           {"4f-20-1a-00-01", ""}, {"4f-20-1b-00-02", "127.0.190.200"}, {"4f-20-1c-00-01", "127.0.190.12"}}) {
    Vi794ScanCandidate unit;
    unit.channelId = QString::fromLatin1(channel);
    if (*address) unit.address = QString::fromLatin1(address);
    r.vi794Units << unit;
  }
  controller->poolSweepResult = r;
  controller->poolSweepRevision = 1;
  return panel(controller, [controller](IpPoolSubnetSweepCard& card) {
    SweepCardState state = SweepCardState::of(*controller);
    state.bench = true;
    BenchLiveContext live;
    live.phase = BenchAutoPhase::polling;
    card.showState(state, BenchLiveMapBuilder::build(controller->job, live, controller->poolSweepResult));
  }, false);
}

const Registrar benchNarrow({QStringLiteral("av_wizard_bench_map_narrow"), QSize(400, 800), [] { return busyBench(true); }, {}});
const Registrar benchCompact({QStringLiteral("av_wizard_bench_map_compact"), QSize(1280, 640), [] { return busyBench(true); }, {}});
const Registrar benchWide({QStringLiteral("av_wizard_bench_map_wide"), QSize(1400, 900), [] { return busyBench(true); }, {}});
const Registrar cardNarrow({QStringLiteral("av_wizard_bench_map_card_narrow"), QSize(400, 800), [] { return busyBench(false); },
                           openLegendAndPick});
const Registrar cardCompact({QStringLiteral("av_wizard_bench_map_card_compact"), QSize(1280, 640), [] { return busyBench(false); },
                            openLegendAndPick});
const Registrar resultNarrow({QStringLiteral("av_wizard_sweep_result_narrow"), QSize(400, 800), sweepResult, {}});
const Registrar resultCompact({QStringLiteral("av_wizard_sweep_result_compact"), QSize(1280, 640), sweepResult, {}});
const Registrar resultWide({QStringLiteral("av_wizard_sweep_result_wide"), QSize(1400, 900), sweepResult, {}});
const Registrar discoverNarrow({QStringLiteral("av_wizard_bench_discover_narrow"), QSize(400, 800), vi794Discover, {}});
const Registrar discoverWide({QStringLiteral("av_wizard_bench_discover_wide"), QSize(1400, 900), vi794Discover, {}});
const Registrar previewWide({QStringLiteral("av_wizard_sweep_preview_wide"), QSize(1400, 900), sweepPreview, {}});
const Registrar runningNarrow({QStringLiteral("av_wizard_sweep_running_narrow"), QSize(400, 800), sweepRunning, {}});

}  // namespace
}  // namespace gallery_av_wizard_bench_map
}  // namespace brelo::test::gallery::av_wizard_bench_map_samples
