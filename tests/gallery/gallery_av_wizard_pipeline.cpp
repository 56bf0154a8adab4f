// The provisioning wizard's pipeline and registry views as a run and a
// verify step place them: step header, job summary strip, run phase card,
// failed panel, device pipeline, status drawer, registry cards and the
// entry detail sheet, in a narrow, a compact and a wide window.
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/ui/widgets/device_pipeline_panel_body.h"
#include "feature/tools/av_bulk_provision/ui/widgets/device_status_bottom_drawer.h"
#include "feature/tools/av_bulk_provision/ui/widgets/failed_registry_panel.h"
#include "feature/tools/av_bulk_provision/ui/widgets/job_summary_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/provision_run_phase_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/registry_entry_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/registry_entry_detail.h"
#include "feature/tools/av_bulk_provision/ui/widgets/wizard_step_header.h"
#include "feature/tools/av_bulk_provision/ui/av_bulk_provision_wizard_page.h"
#include "gallery/gallery.h"
#include "widgets/theme.h"

namespace brelo::test::gallery::av_wizard_pipeline_samples {
namespace gallery_av_wizard_pipeline {

namespace {

using namespace brelo::avbp;
using S = DeviceJourneyStage;

QString ip(int n) { return QStringLiteral("127.0.80.%1").arg(n); }

// A live job on a 12-port switch, ten ports planned, the run on port 5.
ProvisionJob sampleJob() {
  ProvisionJob::Init init;
  init.id = QStringLiteral("1700000000300");
  init.endpointProductLine = EndpointProductLine::kx861;
  init.switchModel = SwitchModel::kx519;
  init.portCount = 12;
  init.criticalPorts = QList<int>{11, 12};
  init.portIsolationMode = PortIsolationMode::switchAutomated;
  init.ipPools = IpPoolConfig{ip(10), ip(60), ip(110), ip(160)};
  QList<PortPlanEntry> plan;
  for (int p = 1; p <= 12; ++p)
    plan.append(
        {p, p <= 10 ? (p <= 5 ? PortPlanRole::encoder : PortPlanRole::decoder) : PortPlanRole::skip, std::nullopt});
  init.portPlan = plan;
  init.macSalt = 7;
  ProvisionJob job(init);
  job.portIsolationMode = PortIsolationMode::switchAutomated;
  job.switchIp = QStringLiteral("127.0.80.1");
  job.dryRun = false;
  job.fastMode = false;
  auto row = [&job](const char* id, int port, DeviceRole role, ProvisioningStatus status, int host,
                    std::optional<QString> error = std::nullopt) {
    DeviceRegistryEntry e;
    e.id = QString::fromLatin1(id);
    e.port = port;
    e.role = role;
    e.status = status;
    e.endpointModel = EndpointProductLineExt::modelFor(job.endpointProductLine, role);
    e.defaultIp = role == DeviceRole::encoder ? QStringLiteral("127.0.80.239") : QStringLiteral("127.0.80.240");
    e.defaultMac = QStringLiteral("00:1e:c0:00:00:%1").arg(port, 2, 10, QLatin1Char('0'));
    if (status != ProvisioningStatus::failed) {
      e.assignedIp = ip(host);
      e.assignedMac =
          QStringLiteral("02:4b:58:00:%1:%2").arg(port, 2, 10, QLatin1Char('0')).arg(host, 2, 16, QLatin1Char('0'));
    }
    e.encoderIndex = role == DeviceRole::encoder ? std::optional<int>(port) : std::nullopt;
    e.lastError = std::move(error);
    job.registry.append(e);
  };
  row("r1", 1, DeviceRole::encoder, ProvisioningStatus::verified, 10);
  row("r2", 2, DeviceRole::encoder, ProvisioningStatus::verified, 11);
  row("r3", 3, DeviceRole::encoder, ProvisioningStatus::failed, 12,
      QStringLiteral(
          "Device not detected at 127.0.80.239 after 30 s — check the cable on port 3 and the unit's power"));
  row("r4", 4, DeviceRole::encoder, ProvisioningStatus::provisioned, 13);
  row("r6", 6, DeviceRole::decoder, ProvisioningStatus::failed, 110, QStringLiteral("LAN apply rejected"));
  return job;
}

// The journeys as the run derives them for the sample job.
QList<DeviceJourneyView> sampleJourneys(const ProvisionJob& job) {
  QList<DeviceJourneyView> out;
  int encoder = 0;
  for (const PortPlanEntry& p : port_plan::activePortPlanEntries(job.portPlan)) {
    DeviceJourneyView j;
    j.port = p.port;
    j.role = p.role == PortPlanRole::encoder ? DeviceRole::encoder : DeviceRole::decoder;
    if (j.role == DeviceRole::encoder) j.encoderIndex = ++encoder;
    j.plannedIp = j.role == DeviceRole::encoder ? ip(9 + p.port) : ip(104 + p.port);
    j.stage = p.port == 5 ? S::provisioning : S::planned;
    for (const DeviceRegistryEntry& e : job.registry) {
      if (e.port != p.port) continue;
      j.assignedIp = e.assignedIp;
      j.assignedMac = e.assignedMac;
      j.lastError = e.lastError;
      j.stage = e.status == ProvisioningStatus::verified      ? S::verified
                : e.status == ProvisioningStatus::provisioned ? S::provisioned
                : e.status == ProvisioningStatus::failed      ? S::failed
                                                              : S::planned;
    }
    out.append(j);
  }
  return out;
}

PipelineSnapshot sampleSnapshot(const ProvisionJob& job) {
  const QList<DeviceJourneyView> journeys = sampleJourneys(job);
  DeviceJourneyStageCounts counts;
  for (S s : {S::planned, S::provisioning, S::provisioned, S::verified, S::saved, S::failed}) counts[s] = 0;
  for (const DeviceJourneyView& j : journeys) ++counts[j.stage];
  return PipelineSnapshot::of(job, journeys, counts, 5, true, 3);
}

constexpr int kStepCount = 6;

// The window: step header, summary strip, then the step's content; a wide
// window shows the pipeline beside the content as the side panel does.
struct Frame {
  QWidget* root;
  QVBoxLayout* content;
  QWidget* side = nullptr;
};

Frame frame(QSize size, int step, const ProvisionJob& job, bool sidePanel) {
  auto* root = new QWidget;
  root->setAutoFillBackground(true);
  root->resize(size);
  auto* column = new QVBoxLayout(root);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const bool compactHeader = size.width() < 600 || size.height() < 700;
  // The page's own step texts; compact chrome drops the subtitle.
  const AvBulkProvisionWizardPage::StepText text =
      AvBulkProvisionWizardPage::stepText(step, job.portIsolationMode == PortIsolationMode::switchAutomated);
  column->addWidget(new WizardStepHeader(step, kStepCount, text.title,
                                         compactHeader ? std::nullopt : std::optional<QString>(text.subtitle),
                                         [](int) {}, compactHeader, root));
  auto* body = new QHBoxLayout;
  body->setContentsMargins(theme::kSpacing, theme::kSpacingSmall, theme::kSpacing, 0);
  body->setSpacing(theme::kSpacing);
  auto* scroll = new QScrollArea(root);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* inner = new QWidget(scroll);
  auto* content = new QVBoxLayout(inner);
  content->setContentsMargins(0, 0, 0, 0);
  content->setSpacing(12);
  content->addWidget(new JobSummaryStrip(job, inner));
  scroll->setWidget(inner);
  body->addWidget(scroll, 3);
  Frame f{root, content};
  if (sidePanel) {
    auto* side = new DevicePipelinePanelBody(nullptr, false, root);
    side->showSnapshot(sampleSnapshot(job));
    body->addWidget(side, 2);
    f.side = side;
  }
  column->addLayout(body, 1);
  // Room for the docked status drawer.
  column->addSpacing(DeviceStatusBottomDrawer::kCollapsedHeight);
  return f;
}

DeviceStatusDrawerController* drawerFor(QWidget* root, const ProvisionJob& job, bool expanded) {
  auto* controller = new DeviceStatusDrawerController(root);
  if (expanded) controller->expand();
  auto* drawer = new DeviceStatusBottomDrawer(nullptr, controller, root);
  drawer->showSnapshot(sampleSnapshot(job));
  return controller;
}

QWidget* runSample(QSize size) {
  const ProvisionJob job = sampleJob();
  Frame f = frame(size, 3, job, size.width() >= 1000);
  f.content->addWidget(new ProvisionRunPhaseCard(job, 5, 5, DeviceRole::encoder, f.root));
  auto* failed = new FailedRegistryPanel(nullptr, f.root);
  failed->showState(job.registry, true);
  f.content->addWidget(failed);
  f.content->addStretch(1);
  drawerFor(f.root, job, false);
  return f.root;
}

QWidget* drawerSample(QSize size) {
  const ProvisionJob job = sampleJob();
  Frame f = frame(size, 3, job, false);
  f.content->addWidget(new ProvisionRunPhaseCard(job, 5, 5, DeviceRole::encoder, f.root));
  f.content->addStretch(1);
  drawerFor(f.root, job, true);
  return f.root;
}

QWidget* registrySample(QSize size, bool withDetail) {
  ProvisionJob job = sampleJob();
  Frame f = frame(size, 4, job, false);
  auto* summary = new JobSummaryCard(job, f.root);
  f.content->addWidget(summary);
  auto* failed = new FailedRegistryPanel(nullptr, f.root);
  failed->showState(job.registry, false);
  f.content->addWidget(failed);
  for (const DeviceRegistryEntry& e : job.registry) f.content->addWidget(new RegistryEntryCard(e, false, f.root));
  f.content->addStretch(1);
  drawerFor(f.root, job, false);
  if (withDetail) {
    DeviceRegistryEntry detail = job.registry.first();
    detail.endpointModel = EndpointModel::kx709;
    detail.vlanAfter = 101;
    detail.multicastGroup = 1;
    showRegistryEntryDetail(f.root, detail, false);
  }
  return f.root;
}

// A job with no failed unit: the failed panel's empty card, and one registry
// card per remaining status (a bench-numbered one and a VLAN line among them).
QWidget* cleanRegistrySample(QSize size) {
  ProvisionJob job = sampleJob();
  job.registry.clear();
  const ProvisioningStatus statuses[] = {ProvisioningStatus::pending, ProvisioningStatus::provisioning,
                                         ProvisioningStatus::skipped, ProvisioningStatus::reset,
                                         ProvisioningStatus::verified};
  int port = 1;
  for (ProvisioningStatus status : statuses) {
    DeviceRegistryEntry e;
    e.id = QStringLiteral("clean_%1").arg(port);
    e.role = port % 2 ? DeviceRole::encoder : DeviceRole::decoder;
    e.port = port;
    e.status = status;
    e.assignedIp = QStringLiteral("127.0.80.%1").arg(20 + port);
    if (status == ProvisioningStatus::verified) {
      e.assignedMac = QStringLiteral("02:4b:58:00:05:0e");
      e.endpointModel = EndpointModel::kx709;
      e.vlanAfter = 7;
      e.multicastGroup = 2;
    }
    if (status == ProvisioningStatus::reset) e.lastError = QStringLiteral("Reset to factory by the installer");
    job.registry << e;
    ++port;
  }
  Frame f = frame(size, 4, job, false);
  auto* failed = new FailedRegistryPanel(nullptr, f.root);
  failed->showState(job.registry, false);
  f.content->addWidget(failed);
  bool bench = false;
  for (const DeviceRegistryEntry& e : job.registry) {
    f.content->addWidget(new RegistryEntryCard(e, bench, f.root));
    bench = !bench;
  }
  f.content->addStretch(1);
  drawerFor(f.root, job, false);
  return f.root;
}

const QSize kNarrow(400, 800);
const QSize kCompact(1280, 640);
const QSize kWide(1400, 900);

const Registrar cleanRegistry({QStringLiteral("av_wizard_pipeline_registry_clean_narrow"), QSize(400, 900),
                               [] { return cleanRegistrySample(QSize(400, 900)); }, {}});
const Registrar runNarrow(
    {QStringLiteral("av_wizard_pipeline_run_narrow"), kNarrow, [] { return runSample(kNarrow); }, {}});
const Registrar runCompact(
    {QStringLiteral("av_wizard_pipeline_run_compact"), kCompact, [] { return runSample(kCompact); }, {}});
const Registrar runWide({QStringLiteral("av_wizard_pipeline_run_wide"), kWide, [] { return runSample(kWide); }, {}});
const Registrar drawerNarrow(
    {QStringLiteral("av_wizard_pipeline_drawer_narrow"), kNarrow, [] { return drawerSample(kNarrow); }, {}});
const Registrar drawerCompact(
    {QStringLiteral("av_wizard_pipeline_drawer_compact"), kCompact, [] { return drawerSample(kCompact); }, {}});
const Registrar drawerWide(
    {QStringLiteral("av_wizard_pipeline_drawer_wide"), kWide, [] { return drawerSample(kWide); }, {}});
const Registrar registryNarrow(
    {QStringLiteral("av_wizard_pipeline_registry_narrow"), kNarrow, [] { return registrySample(kNarrow, false); }, {}});
const Registrar registryCompact({QStringLiteral("av_wizard_pipeline_registry_compact"),
                                 kCompact,
                                 [] { return registrySample(kCompact, false); },
                                 {}});
const Registrar registryWide(
    {QStringLiteral("av_wizard_pipeline_registry_wide"), kWide, [] { return registrySample(kWide, false); }, {}});
const Registrar detailNarrow(
    {QStringLiteral("av_wizard_pipeline_detail_narrow"), kNarrow, [] { return registrySample(kNarrow, true); }, {}});
const Registrar detailCompact(
    {QStringLiteral("av_wizard_pipeline_detail_compact"), kCompact, [] { return registrySample(kCompact, true); }, {}});
const Registrar detailWide(
    {QStringLiteral("av_wizard_pipeline_detail_wide"), kWide, [] { return registrySample(kWide, true); }, {}});

}  // namespace
}  // namespace gallery_av_wizard_pipeline
}  // namespace brelo::test::gallery::av_wizard_pipeline_samples
