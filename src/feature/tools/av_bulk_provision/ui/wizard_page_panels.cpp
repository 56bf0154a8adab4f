#include "feature/tools/av_bulk_provision/ui/wizard_page_panels.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include "feature/tools/av_bulk_provision/ui/widgets/bench_troubleshooting_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/device_pipeline_panel_body.h"
#include "feature/tools/av_bulk_provision/ui/widgets/device_status_bottom_drawer.h"
#include "feature/tools/av_bulk_provision/ui/widgets/failed_registry_panel.h"
#include "feature/tools/av_bulk_provision/ui/widgets/ip_pool_config_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/ip_pool_subnet_sweep_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/job_summary_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/registry_entry_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/wizard_step_header.h"
#include "feature/tools/av_bulk_provision/ui/widgets/manual_provisioning_guide_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/technical_log_panel_body.h"
#include "feature/tools/av_bulk_provision/ui/widgets/va861_bench_auto_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/bench_auto_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/port_isolation_controls_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/port_ledger_review_card.h"
#include "feature/tools/av_bulk_provision/ui/widgets/switch_factory_detect_card.h"
#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"
#include "feature/tools/av_bulk_provision/wizard/verification_guide.h"
#include "widgets/theme.h"

namespace brelo::avbp {

QWidget* buildWizardStepHeader(int position, int stepCount, const QString& title, const QString& subtitle,
                               std::function<void(int)> onStepTap, bool compact, QWidget* parent) {
  return new WizardStepHeader(position, stepCount, title,
                              subtitle.isEmpty() ? std::nullopt : std::optional<QString>(subtitle),
                              std::move(onStepTap), compact, parent);
}

QWidget* buildDeviceStatusDrawer(AvBulkProvisionController* controller, QObject* drawerController, QWidget* host,
                                 QWidget* parent) {
  auto* drawer = qobject_cast<DeviceStatusDrawerController*>(drawerController);
  if (!drawer) return nullptr;
  auto* view = new DeviceStatusBottomDrawer(controller, drawer, parent, host);
  return view;
}

QObject* createDeviceStatusDrawerController(QObject* parent) { return new DeviceStatusDrawerController(parent); }

void expandDeviceStatusDrawer(QObject* drawerController) {
  if (auto* drawer = qobject_cast<DeviceStatusDrawerController*>(drawerController)) drawer->expand();
}

QString pipelineSummaryText(AvBulkProvisionController* controller) {
  return controller ? pipelineSummaryFor(*controller) : QString();
}

QCoro::Task<void> showChannelQueueDialog(AvBulkProvisionController* controller, QWidget* parent) {
  auto showing = showVi794QueueChannelDialog(QPointer<QWidget>(parent), controller);
  co_await std::move(showing);
}

QWidget* buildJobSummaryStrip(AvBulkProvisionController* controller, QWidget* parent) {
  return new JobSummaryStrip(controller->job, parent);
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
QWidget* buildFailedRegistryPanel(AvBulkProvisionController* controller, QWidget* parent) {
  return new FailedRegistryPanel(controller, parent);
}
QWidget* buildPipelinePanelBody(AvBulkProvisionController* controller, bool compact, QWidget* parent) {
  return new DevicePipelinePanelBody(controller, compact, parent);
}
QWidget* buildRegistryEntryCard(const DeviceRegistryEntry& entry, bool adHoc, QWidget* parent) {
  return new RegistryEntryCard(entry, adHoc, parent);
}
QWidget* buildSubnetSweepCard(AvBulkProvisionController* controller, QWidget* parent) {
  return new IpPoolSubnetSweepCard(controller, parent);
}
QWidget* buildPoolConfigCard(AvBulkProvisionController* controller, QWidget* parent) {
  return new IpPoolConfigFromController(controller, parent);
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
    case AvWizardPanelKind::ipPools: {
      QPointer<AvBulkProvisionController> c(controller);
      return {[c](QWidget* parent) -> QWidget* {
                if (!c) return new QWidget(parent);
                return new AvWizardPanelScrollBody(buildPoolConfigCard(c.data(), parent), parent);
              },
              QStringLiteral("IP pools")};
    }
    case AvWizardPanelKind::subnet: {
      QPointer<AvBulkProvisionController> c(controller);
      return {[c](QWidget* parent) -> QWidget* {
                if (!c) return new QWidget(parent);
                return new AvWizardPanelScrollBody(buildSubnetSweepCard(c.data(), parent), parent);
              },
              bench ? QStringLiteral("Bench subnet") : QStringLiteral("Subnet sweep")};
    }
    case AvWizardPanelKind::pipeline:
    case AvWizardPanelKind::registry:
      break;
  }
  return {empty, QString()};
}

}  // namespace brelo::avbp
