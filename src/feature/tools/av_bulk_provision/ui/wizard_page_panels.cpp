#include "feature/tools/av_bulk_provision/ui/wizard_page_panels.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/ui/widgets/bench_auto_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/port_isolation_controls_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/port_ledger_review_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/switch_factory_detect_card.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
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

QCoro::Task<void> showChannelQueueDialog(AvBulkProvisionController*, QWidget*) { co_return; }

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
QWidget* buildManualGuideCard(AvBulkProvisionController*, const ManualGuideArgs&, QWidget* parent) {
  return pending(QStringLiteral("manualGuideCard"), parent);
}
QWidget* buildTroubleshootingCard(AvBulkProvisionController*, QWidget* parent) {
  return pending(QStringLiteral("troubleshootingCard"), parent);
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
QWidget* buildIsolationControlsCard(AvBulkProvisionController* controller, bool hideHeading, QWidget* parent) {
  return new PortIsolationControlsCard(controller, hideHeading, parent);
}
QWidget* buildFactoryDetectCard(AvBulkProvisionController* controller, QWidget* parent) {
  return new SwitchFactoryDetectCard(controller, parent);
}
QWidget* buildPortReviewCard(AvBulkProvisionController* controller, QWidget* parent) {
  return new PortLedgerReviewCard(controller, parent);
}
QWidget* buildBenchAutoCard(AvBulkProvisionController* controller, QWidget* parent) {
  return new Va861BenchAutoCard(controller, parent);
}

QString verificationGuideIntro(const ProvisionJob&) { return {}; }
QString verificationGuideSuccess(const ProvisionJob&) { return {}; }

WizardPagePanel wizardPagePanel(AvWizardPanelKind kind, AvBulkProvisionController* controller) {
  const bool bench = controller && (controller->usesAdHocPairProvisioning() || controller->usesVi794MacBench());
  auto empty = [](QWidget* parent) { return new QWidget(parent); };
  switch (kind) {
    case AvWizardPanelKind::isolation:
      return {empty, QStringLiteral("Port isolation")};
    case AvWizardPanelKind::technicalLog:
      return {empty, QStringLiteral("Technical log")};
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
