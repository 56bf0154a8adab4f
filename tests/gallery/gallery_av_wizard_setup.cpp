// The provisioning wizard's setup steps (job setup, ports to provision, port
// plan) in a narrow, a compact and a wide window, with their dialogs.
#include <QCoreApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/ui/steps/job_setup_step.h"
#include "feature/tools/av_bulk_provision/ui/steps/port_plan_dialogs.h"
#include "feature/tools/av_bulk_provision/ui/steps/port_plan_step.h"
#include "feature/tools/av_bulk_provision/ui/steps/provision_ports_step.h"
#include "feature/tools/av_bulk_provision/ui/steps/step_support.h"
#include "feature/tools/av_bulk_provision/ui/steps/switch_ip_field.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "gallery/gallery.h"

namespace brelo::test::gallery::av_wizard_setup_samples {
namespace gallery_av_wizard_setup {

namespace {

using avbp::AvBulkProvisionController;

const QSize kNarrow(400, 800);
const QSize kCompact(1280, 640);
const QSize kWide(1400, 900);

// A live switch-controlled job on a 48-port switch, a few ports planned.
avbp::ProvisionJob switchJob() {
  avbp::ProvisionJob job = avbp::ProvisionJob::create();
  job.portIsolationMode = avbp::PortIsolationMode::switchAutomated;
  job.switchModel = avbp::SwitchModel::kx266;
  job.switchIp = QStringLiteral("127.0.0.20");
  job.portCount = 48;
  job.criticalPorts = {47, 48};
  job.usePortPlanTemplate = true;
  job.portPlan = avbp::port_plan::defaultPortPlan(48);
  for (int i = 0; i < 12; ++i) job.portPlan[i].role = avbp::PortPlanRole::encoder;
  for (int i = 12; i < 30; ++i) job.portPlan[i].role = avbp::PortPlanRole::decoder;
  job.portPlan[0].installerLabel = QStringLiteral("Conference room A");
  job.portPlan[12].installerLabel = QStringLiteral("Lobby wall");
  job.dryRun = false;
  job.fastMode = false;
  return job;
}

template <typename Step>
QWidget* framed(const std::function<void(AvBulkProvisionController&)>& fill) {
  auto* frame = new QWidget;
  frame->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  auto* controller = new AvBulkProvisionController({}, frame);
  fill(*controller);
  column->addWidget(new Step(controller, frame));
  return frame;
}

void setupSwitch(AvBulkProvisionController& c) {
  c.job = switchJob();
  c.scannerSuggestions = {QStringLiteral("127.0.0.20"), QStringLiteral("127.0.0.2"),
                          QStringLiteral("127.0.0.254")};
  c._scannerSessionAt = QDateTime(QDate(2026, 3, 14), QTime(9, 5));
  c.discoveryStatus = QStringLiteral("Found 3 on Wi\u2011Fi subnet 127.0.0.35/24");
}

QWidget* setupSwitchSample() { return framed<avbp::JobSetupStep>(setupSwitch); }

// Manual cabling with the pools open, one of them reversed; a discovery is
// not shown in this mode.
QWidget* setupManualSample() {
  auto* frame = framed<avbp::JobSetupStep>([](AvBulkProvisionController& c) {
    c.job = avbp::ProvisionJob::create();
    c.job.portIsolationMode = avbp::PortIsolationMode::manualPhysical;
    c.job.ipPools.decoderStart = QStringLiteral("127.0.1.200");
    c.job.ipPools.decoderEnd = QStringLiteral("127.0.1.10");
  });
  auto* step = frame->findChild<avbp::JobSetupStep*>();
  step->poolSection()->setExpanded(true);
  step->guideSection()->setExpanded(true);
  return frame;
}

// A switch without port control, a typo in the address and a long scan list.
QWidget* setupWarningsSample() {
  auto* frame = framed<avbp::JobSetupStep>([](AvBulkProvisionController& c) {
    c.job = switchJob();
    c.job.switchModel = avbp::SwitchModel::kx519;
    c.job.switchIp = QStringLiteral("127.0.0.300");
    for (int i = 1; i <= 12; ++i) c.scannerSuggestions << QStringLiteral("127.0.0.%1").arg(i * 7);
    c.discoveryRunning = true;
    c.discoveryDone = 96;
    c.discoveryTotal = 254;
  });
  return frame;
}

// Switch control before a model is chosen, and with an HDMI matrix model
// (no port control): the hint, the error banner and its warning.
QWidget* setupNoModelSample() {
  return framed<avbp::JobSetupStep>([](AvBulkProvisionController& c) {
    c.job = switchJob();
    c.job.switchModel.reset();
    c.job.switchIp.clear();
  });
}
QWidget* setupMatrixModelSample() {
  return framed<avbp::JobSetupStep>([](AvBulkProvisionController& c) {
    c.job = switchJob();
    c.job.switchModel = avbp::SwitchModel::kx519;
  });
}

void portsJob(AvBulkProvisionController& c) {
  c.job = switchJob();
  c.job.criticalPorts = {1, 2, 47, 48};
}

QWidget* portsSample() { return framed<avbp::ProvisionPortsStep>(portsJob); }

QWidget* portsNoneLeftSample() {
  return framed<avbp::ProvisionPortsStep>([](AvBulkProvisionController& c) {
    c.job = switchJob();
    c.job.portCount = 24;
    c.job.criticalPorts.clear();
  });
}

QWidget* planSample() { return framed<avbp::PortPlanStep>([](AvBulkProvisionController& c) { c.job = switchJob(); }); }

QWidget* labelDialogSample() {
  auto* dialog = new avbp::PortPlanLabelDialog(5, QStringLiteral("Conference room A"));
  dialog->setAutoFillBackground(true);
  return dialog;
}

QWidget* rangeDialogSample() {
  auto* dialog = new avbp::PortPlanRangeDialog(48);
  dialog->setAutoFillBackground(true);
  return dialog;
}

const Registrar setupNarrow({QStringLiteral("av_wizard_setup_switch_narrow"), kNarrow, setupSwitchSample, {}});
const Registrar setupCompact({QStringLiteral("av_wizard_setup_switch_compact"), kCompact, setupSwitchSample, {}});
const Registrar setupWide({QStringLiteral("av_wizard_setup_switch_wide"), kWide, setupSwitchSample, {}});
const Registrar setupManual({QStringLiteral("av_wizard_setup_manual_narrow"), kNarrow, setupManualSample, {}});
// Narrow enough that the pool rows stack their start and end fields.
const Registrar setupManualSlim({QStringLiteral("av_wizard_setup_manual_slim"), QSize(360, 800), setupManualSample, {}});
const Registrar setupManualWide({QStringLiteral("av_wizard_setup_manual_wide"), kWide, setupManualSample, {}});
// Scrolled to the address field, so its hint and the scan list show.
bool scrolledToAddress(QWidget* frame) {
  QCoreApplication::processEvents();
  auto* step = frame->findChild<avbp::JobSetupStep*>();
  auto* scroll = step ? step->findChild<QScrollArea*>() : nullptr;
  if (!scroll || !step->switchIpField()) return false;
  scroll->verticalScrollBar()->setValue(step->switchIpField()->mapTo(scroll->widget(), QPoint(0, 0)).y());
  return true;
}

const Registrar setupWarnings(
    {QStringLiteral("av_wizard_setup_warnings_narrow"), kNarrow, setupWarningsSample, scrolledToAddress});
const Registrar setupWarningsCompact(
    {QStringLiteral("av_wizard_setup_warnings_compact"), kCompact, setupWarningsSample, scrolledToAddress});
const Registrar setupSwitchEnd(
    {QStringLiteral("av_wizard_setup_switch_end_narrow"), kNarrow, setupSwitchSample, scrolledToAddress});
const Registrar portsNarrow({QStringLiteral("av_wizard_ports_narrow"), kNarrow, portsSample, {}});
const Registrar portsCompact({QStringLiteral("av_wizard_ports_compact"), kCompact, portsSample, {}});
const Registrar portsWide({QStringLiteral("av_wizard_ports_wide"), kWide, portsSample, {}});
const Registrar portsNoneLeft({QStringLiteral("av_wizard_ports_none_left_narrow"), kNarrow, portsNoneLeftSample, {}});
const Registrar setupNoModel({QStringLiteral("av_wizard_setup_no_model_narrow"), kNarrow, setupNoModelSample, {}});
const Registrar setupMatrixModel({QStringLiteral("av_wizard_setup_matrix_model_narrow"), kNarrow, setupMatrixModelSample, {}});
const Registrar planNarrow({QStringLiteral("av_wizard_plan_narrow"), kNarrow, planSample, {}});
const Registrar planCompact({QStringLiteral("av_wizard_plan_compact"), kCompact, planSample, {}});
const Registrar planWide({QStringLiteral("av_wizard_plan_wide"), kWide, planSample, {}});
// A window higher than wide is not compact: labelled toolbar buttons and the
// low toolbar header.
const Registrar planTall({QStringLiteral("av_wizard_plan_tall"), QSize(600, 900), planSample, {}});
const Registrar labelDialog({QStringLiteral("av_wizard_plan_label_dialog"), QSize(380, 260), labelDialogSample, {}});
const Registrar rangeDialog({QStringLiteral("av_wizard_plan_range_dialog"), QSize(380, 300), rangeDialogSample, {}});

}  // namespace
}  // namespace gallery_av_wizard_setup
}  // namespace brelo::test::gallery::av_wizard_setup_samples
