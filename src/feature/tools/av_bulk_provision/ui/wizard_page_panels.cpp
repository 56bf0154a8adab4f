#include "feature/tools/av_bulk_provision/ui/wizard_page_panels.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/ui/widgets/bench_troubleshooting_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/manual_provisioning_guide_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/technical_log_panel_body.h"
#include "feature/tools/av_bulk_provision/ui/widgets/va861_bench_auto_card.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "feature/tools/av_bulk_provision/wizard/verification_guide.h"
#include "widgets/theme.h"

namespace brelo::avbp {

QWidget* buildWizardStepHeader(int position, int stepCount, const QString& title, const QString& subtitle,
                               std::function<void(int)> onStepTap, bool compact, QWidget* parent) {
  Q_UNUSED(onStepTap);
  Q_UNUSED(compact);
  auto* header = new QWidget(parent);
  auto* column = new QVBoxLayout(header);
  auto* line = new QLabel(QStringLiteral("Step %1 of %2 \u00b7 %3").arg(position + 1).arg(stepCount).arg(title), header);
  line->setFont(theme::font(theme::kTitleSmall, true));
  column->addWidget(line);
  if (!subtitle.isEmpty()) column->addWidget(new QLabel(subtitle, header));
  return header;
}

QWidget* buildDeviceStatusDrawer(AvBulkProvisionController*, QWidget*) { return nullptr; }

void expandDeviceStatusDrawer(QWidget*) {}

QString pipelineSummaryText(AvBulkProvisionController*) { return {}; }

QCoro::Task<void> showChannelQueueDialog(AvBulkProvisionController* controller, QWidget* parent) {
  auto showing = showVi794QueueChannelDialog(QPointer<QWidget>(parent), controller);
  co_await std::move(showing);
}

namespace {
// Stands in for a card that is not placed yet.
QWidget* pending(const QString& name, QWidget* parent) {
  auto* w = new QLabel(name, parent);
  w->setObjectName(name);
  return w;
}
}  // namespace

QWidget* buildJobSummaryStrip(AvBulkProvisionController*, QWidget* parent) {
  return pending(QStringLiteral("jobSummaryStrip"), parent);
}
QWidget* buildRunPhaseCard(AvBulkProvisionController*, QWidget* parent) {
  return pending(QStringLiteral("runPhaseCard"), parent);
}
QWidget* buildManualGuideCard(AvBulkProvisionController* controller, const ManualGuideArgs& args, QWidget* parent) {
  ManualProvisioningGuideCard::Params p;
  p.job = controller->job;
  p.variant = args.port || args.isPair ? ManualGuideVariant::activePort : ManualGuideVariant::beforeRun;
  p.port = args.port;
  p.role = args.role;
  if (args.total > 0) {
    p.step = args.index;
    p.totalSteps = args.total;
  }
  p.onConnected = args.onConfirm;
  p.connectEnabled = args.confirmEnabled;
  p.isPair = args.isPair;
  return new ManualProvisioningGuideCard(std::move(p), {}, nullptr, parent);
}
QWidget* buildTroubleshootingCard(AvBulkProvisionController* controller, QWidget* parent) {
  return new BenchTroubleshootingCard(controller->job, controller->benchAutoError, parent);
}
QWidget* buildFailedRegistryPanel(AvBulkProvisionController*, QWidget* parent) {
  return pending(QStringLiteral("failedRegistryPanel"), parent);
}
QWidget* buildPipelinePanelBody(AvBulkProvisionController*, bool, QWidget* parent) {
  return pending(QStringLiteral("pipelinePanelBody"), parent);
}
QWidget* buildRegistryEntryCard(const DeviceRegistryEntry&, bool, QWidget* parent) {
  return pending(QStringLiteral("registryEntryCard"), parent);
}
QWidget* buildSubnetSweepCard(AvBulkProvisionController*, QWidget* parent) {
  return pending(QStringLiteral("subnetSweepCard"), parent);
}
QWidget* buildPoolConfigCard(AvBulkProvisionController*, QWidget* parent) {
  return pending(QStringLiteral("poolConfigCard"), parent);
}
QWidget* buildIsolationControlsCard(AvBulkProvisionController*, bool, QWidget* parent) {
  return pending(QStringLiteral("isolationControlsCard"), parent);
}
QWidget* buildFactoryDetectCard(AvBulkProvisionController*, QWidget* parent) {
  return pending(QStringLiteral("factoryDetectCard"), parent);
}
QWidget* buildPortReviewCard(AvBulkProvisionController*, QWidget* parent) {
  return pending(QStringLiteral("portReviewCard"), parent);
}
QWidget* buildBenchAutoCard(AvBulkProvisionController*, QWidget* parent) {
  return pending(QStringLiteral("benchAutoCard"), parent);
}

QString verificationGuideIntro(const ProvisionJob& job) { return VerificationGuide::intro(job); }
QString verificationGuideSuccess(const ProvisionJob& job) { return VerificationGuide::successMessage(job); }

WizardPagePanel wizardPagePanel(AvWizardPanelKind kind, AvBulkProvisionController* controller) {
  const bool bench = controller && (controller->usesAdHocPairProvisioning() || controller->usesVi794MacBench());
  auto empty = [](QWidget* parent) { return new QWidget(parent); };
  switch (kind) {
    case AvWizardPanelKind::isolation:
      return {empty, QStringLiteral("Port isolation")};
    case AvWizardPanelKind::technicalLog: {
      QPointer<AvBulkProvisionController> c(controller);
      return {[c](QWidget* parent) -> QWidget* {
                if (!c) return new QWidget(parent);
                return TechnicalLogPanelBody::following(c.data(), parent);
              },
              QStringLiteral("Technical log")};
    }
    case AvWizardPanelKind::ipPools:
      return {empty, QStringLiteral("IP pools")};
    case AvWizardPanelKind::subnet:
      return {empty, bench ? QStringLiteral("Bench subnet") : QStringLiteral("Subnet sweep")};
    case AvWizardPanelKind::pipeline:
    case AvWizardPanelKind::registry:
      break;
  }
  return {empty, QString()};
}

}  // namespace brelo::avbp
