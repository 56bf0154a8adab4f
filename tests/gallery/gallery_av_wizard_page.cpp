// The provisioning wizard page as the navigator shows it, on its run, verify
// and commit steps, in a narrow, a compact and a wide window.
#include <functional>
#include <memory>

#include <QMenu>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/job/provision_job.h"
#include "feature/tools/av_bulk_provision/job/provision_records.h"
#include "feature/tools/av_bulk_provision/ui/av_bulk_provision_wizard_page.h"
#include "feature/tools/av_bulk_provision/ui/steps/run_step.h"
#include "feature/tools/av_bulk_provision/ui/steps/verify_commit_steps.h"
#include "feature/tools/av_bulk_provision/ui/wizard_dialogs.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "gallery/gallery.h"

namespace brelo::test::gallery::av_wizard_page_samples {
namespace gallery_av_wizard_page {

namespace {

using namespace brelo::avbp;

struct WindowSize {
  const char* suffix;
  QSize size;
};
const WindowSize kSizes[] = {{"narrow", QSize(400, 800)}, {"compact", QSize(1280, 640)}, {"wide", QSize(1400, 900)}};

DeviceRegistryEntry row(int port, DeviceRole role, ProvisioningStatus status, const QString& ip) {
  DeviceRegistryEntry e;
  e.id = QStringLiteral("r%1").arg(port);
  e.role = role;
  e.port = port;
  e.assignedIp = ip;
  e.assignedMac = QStringLiteral("02:1a:2b:3c:4d:%1").arg(port, 2, 10, QLatin1Char('0'));
  e.status = status;
  if (status == ProvisioningStatus::failed) e.lastError = QStringLiteral("Unit silent at new IP (%1)").arg(ip);
  return e;
}

// A live KX-755 job on a 24-port switch, ports 1 to 8 planned.
ProvisionJob sampleJob() {
  ProvisionJob::Init init;
  init.id = QStringLiteral("1700000000500");
  init.endpointProductLine = EndpointProductLine::kx755;
  init.switchModel = SwitchModel::kx266;
  init.portCount = 24;
  init.portIsolationMode = PortIsolationMode::switchAutomated;
  init.portPlan = port_plan::defaultPortPlan(24);
  ProvisionJob job(init);
  job.switchIp = QStringLiteral("192.168.1.254");
  job.dryRun = false;
  for (int i = 0; i < 8 && i < job.portPlan.size(); ++i)
    job.portPlan[i].role = i % 2 == 0 ? PortPlanRole::encoder : PortPlanRole::decoder;
  return job;
}

QWidget* pageAt(int step) {
  auto* page = new AvBulkProvisionWizardPage();
  AvBulkProvisionController* c = page->controller();
  c->job = sampleJob();
  c->initialized = true;
  switch (step) {
    case 3:
      c->running = true;
      c->currentPort = 3;
      c->currentRole = DeviceRole::encoder;
      c->job.registry << row(1, DeviceRole::encoder, ProvisioningStatus::provisioned, QStringLiteral("192.168.1.11"))
                      << row(2, DeviceRole::decoder, ProvisioningStatus::provisioned, QStringLiteral("192.168.1.51"));
      c->runDoneCount = 2;
      // As a live run leaves them: every working port parked, the port in
      // work open and the focus of the isolation controls.
      for (int port : port_plan::isolationPortsForJob(c->job.criticalPorts, c->job.portCount))
        c->portIsolationStatus[port] = PortIsolationUiStatus::isolated;
      c->portIsolationStatus[3] = PortIsolationUiStatus::open;
      c->isolationFocusPort = 3;
      break;
    case 4:
      c->job.registry << row(1, DeviceRole::encoder, ProvisioningStatus::verified, QStringLiteral("192.168.1.11"))
                      << row(2, DeviceRole::decoder, ProvisioningStatus::verified, QStringLiteral("192.168.1.51"))
                      << row(3, DeviceRole::encoder, ProvisioningStatus::failed, QStringLiteral("192.168.1.12"));
      break;
    case 5:
      c->job.registry << row(1, DeviceRole::encoder, ProvisioningStatus::verified, QStringLiteral("192.168.1.11"))
                      << row(2, DeviceRole::decoder, ProvisioningStatus::verified, QStringLiteral("192.168.1.51"));
      c->job.verificationPassed = true;
      break;
    default:
      break;
  }
  c->currentStep = step;
  c->_notifyNow();
  return inNavigator(page);
}

struct Registrations {
  Registrations() {
    const std::pair<const char*, int> steps[] = {{"setup", 0}, {"run", 3}, {"verify", 4}, {"commit", 5}};
    for (const auto& [name, step] : steps) {
      for (const WindowSize& s : kSizes) {
        const int rawStep = step;
        samples().push_back({QStringLiteral("av_wizard_page_%1_%2").arg(QString::fromLatin1(name), QString::fromLatin1(s.suffix)),
                             s.size, [rawStep] { return pageAt(rawStep); }, {}});
      }
    }
  }
};
const Registrations registrations;

// The run step alone while a live run works on port 3: the hero card with
// Start ("Running…") and Stop under it; wide, the docked side panel beside.
QWidget* runStepSample(bool gate) {
  auto* host = new QWidget;
  auto* c = new AvBulkProvisionController;
  c->setParent(host);
  c->job = sampleJob();
  c->job.dryRun = false;
  c->running = true;
  c->currentPort = 3;
  c->currentRole = DeviceRole::encoder;
  c->runDoneCount = 2;
  c->awaitingFactoryDetect = gate;
  if (gate) c->gatePort = 3;
  c->initialized = true;
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(new RunStep(c, host));
  return host;
}

Registrar runStepWide({"av_wizard_run_step_wide", QSize(1400, 900), [] { return runStepSample(false); }, {}});
Registrar runStepNarrow({"av_wizard_run_step_narrow", QSize(480, 860), [] { return runStepSample(false); }, {}});
Registrar runStepGate({"av_wizard_run_step_gate_narrow", QSize(480, 860), [] { return runStepSample(true); }, {}});
// Before the run starts: the play icon on the hero card, "Start live run"
// and a disabled Stop.
Registrar runStepIdle({"av_wizard_run_step_idle_narrow", QSize(480, 860), [] {
  QWidget* host = runStepSample(false);
  auto* c = host->findChild<AvBulkProvisionController*>();
  c->running = false;
  c->currentPort.reset();
  c->currentRole.reset();
  c->_notifyNow();
  return host;
}, {}});

// The verify step once every unit answered (the green card), and the commit
// step once the switch is saved (only the "Job complete" card and the export).
Registrar verifyPassed({"av_wizard_page_verify_passed_narrow", QSize(400, 800), [] {
  QWidget* nav = pageAt(5);
  auto* page = nav->findChild<AvBulkProvisionWizardPage*>();
  page->controller()->currentStep = 4;
  page->controller()->_notifyNow();
  return nav;
}, {}});
Registrar commitSaved({"av_wizard_page_commit_saved_narrow", QSize(400, 800), [] {
  QWidget* nav = pageAt(5);
  auto* page = nav->findChild<AvBulkProvisionWizardPage*>();
  page->controller()->job.savedToBoot = true;
  page->controller()->_notifyNow();
  return nav;
}, {}});

// Past the setup step without a switch address: the notice that sends the
// installer back to it.
Registrar portsNoSwitch({"av_wizard_page_ports_no_switch_narrow", QSize(400, 800), [] {
  QWidget* nav = pageAt(1);
  auto* page = nav->findChild<AvBulkProvisionWizardPage*>();
  page->controller()->job.switchIp.clear();
  page->controller()->_notifyNow();
  return nav;
}, {}});
// The commit step after an add to the device list that added nothing: its
// messages in the error colour.
Registrar commitRefused({"av_wizard_page_commit_add_refused", QSize(1400, 900), [] {
  QWidget* nav = pageAt(5);
  QWidget* commit = nav->findChild<CommitStep*>();
  if (!commit) commit = nav->findChild<AvBulkProvisionWizardPage*>();
  showWizardMessage(commit, QStringLiteral("A device with the tag “IP755 Bench” already exists"), 60000,
                    MessageKind::failure);
  return nav;
}, {}});

// The actions menu as it opens on the verify step of a job with a log: start
// a new job, the panels and the log, each with its icon, some with a subtitle.
Registrar actionsMenu({"av_wizard_page_actions_menu", QSize(), [] {
  std::unique_ptr<QWidget> nav(pageAt(4));
  auto* page = nav->findChild<AvBulkProvisionWizardPage*>();
  page->controller()->job.logLines << QStringLiteral("Port 1: encoder at 192.168.1.11")
                                   << QStringLiteral("Port 2: decoder at 192.168.1.51");
  QMenu* menu = page->buildMenu(nullptr);
  menu->adjustSize();
  return static_cast<QWidget*>(menu);
}, {}});

}  // namespace
}  // namespace gallery_av_wizard_page
}  // namespace brelo::test::gallery::av_wizard_page_samples
