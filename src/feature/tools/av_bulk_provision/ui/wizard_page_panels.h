#pragma once
// The views the wizard page and its chrome place: the step header, the
// device-status drawer, the panels of the actions menu and the channel queue
// dialog, each made for the page's controller.
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include "feature/tools/av_bulk_provision/job/provision_job.h"
#include "feature/tools/av_bulk_provision/ui/av_wizard_panels.h"

namespace brelo::avbp {

class AvBulkProvisionController;

QWidget* buildWizardStepHeader(int position, int stepCount, const QString& title, const QString& subtitle,
                               std::function<void(int)> onStepTap, bool compact, QWidget* parent);

// The device-status drawer over `host`'s bottom edge, placed in `parent`'s
// layout; its expanded state lives in `drawerController` (made by
// createDeviceStatusDrawerController), which the page keeps across steps.
QObject* createDeviceStatusDrawerController(QObject* parent);
QWidget* buildDeviceStatusDrawer(AvBulkProvisionController* controller, QObject* drawerController, QWidget* host,
                                 QWidget* parent);
void expandDeviceStatusDrawer(QObject* drawerController);
QString pipelineSummaryText(AvBulkProvisionController* controller);

QCoro::Task<void> showChannelQueueDialog(AvBulkProvisionController* controller, QWidget* parent);

// Cards and panels the run, verify and commit steps place.
QWidget* buildJobSummaryStrip(AvBulkProvisionController* controller, QWidget* parent);
// The guide while a unit is awaited on a port (`activePort`), or before a
// manual cabling run (no port, no confirm action).
struct ManualGuideArgs {
  std::optional<int> port;
  std::optional<DeviceRole> role;
  int index = 0;
  int total = 0;
  std::function<void()> onConfirm;
  bool confirmEnabled = true;
  bool isPair = false;
};
QWidget* buildManualGuideCard(AvBulkProvisionController* controller, const ManualGuideArgs& args, QWidget* parent);
QWidget* buildTroubleshootingCard(AvBulkProvisionController* controller, QWidget* parent);
QWidget* buildFailedRegistryPanel(AvBulkProvisionController* controller, QWidget* parent);
QWidget* buildPipelinePanelBody(AvBulkProvisionController* controller, bool compact, QWidget* parent);
QWidget* buildRegistryEntryCard(const DeviceRegistryEntry& entry, bool adHoc, QWidget* parent);
QWidget* buildSubnetSweepCard(AvBulkProvisionController* controller, QWidget* parent);
QWidget* buildPoolConfigCard(AvBulkProvisionController* controller, QWidget* parent);
QWidget* buildIsolationControlsCard(AvBulkProvisionController* controller, bool hideHeading, QWidget* parent);
QWidget* buildFactoryDetectCard(AvBulkProvisionController* controller, QWidget* parent);
QWidget* buildPortReviewCard(AvBulkProvisionController* controller, QWidget* parent);
QWidget* buildBenchAutoCard(AvBulkProvisionController* controller, QWidget* parent);

QString verificationGuideIntro(const ProvisionJob& job);
QString verificationGuideSuccess(const ProvisionJob& job);

struct WizardPagePanel {
  AvWizardPanelBuilder builder;
  QString title;
};
WizardPagePanel wizardPagePanel(AvWizardPanelKind kind, AvBulkProvisionController* controller);

}  // namespace brelo::avbp
