#pragma once
// The views the wizard page and its chrome place: the step header, the
// device-status drawer, the panels of the actions menu and the channel queue
// dialog, each made for the page's controller.
#include <functional>

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include "feature/tools/av_bulk_provision/ui/av_wizard_panels.h"

namespace brelo::avbp {

class AvBulkProvisionController;

QWidget* buildWizardStepHeader(int position, int stepCount, const QString& title, const QString& subtitle,
                               std::function<void(int)> onStepTap, bool compact, QWidget* parent);

// None where the page shows no drawer.
QWidget* buildDeviceStatusDrawer(AvBulkProvisionController* controller, QWidget* parent);
// Opens the drawer that `slot` holds, if any.
void expandDeviceStatusDrawer(QWidget* slot);
QString pipelineSummaryText(AvBulkProvisionController* controller);

QCoro::Task<void> showChannelQueueDialog(AvBulkProvisionController* controller, QWidget* parent);

struct WizardPagePanel {
  AvWizardPanelBuilder builder;
  QString title;
};
WizardPagePanel wizardPagePanel(AvWizardPanelKind kind, AvBulkProvisionController* controller);

}  // namespace brelo::avbp
