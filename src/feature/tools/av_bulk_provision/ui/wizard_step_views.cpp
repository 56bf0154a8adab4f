#include "feature/tools/av_bulk_provision/ui/wizard_step_views.h"

#include "feature/tools/av_bulk_provision/ui/steps/job_setup_step.h"
#include "feature/tools/av_bulk_provision/ui/steps/port_plan_step.h"
#include "feature/tools/av_bulk_provision/ui/steps/provision_ports_step.h"
#include "feature/tools/av_bulk_provision/ui/steps/run_step.h"
#include "feature/tools/av_bulk_provision/ui/steps/verify_commit_steps.h"

namespace brelo::avbp {

QWidget* buildWizardStepView(int rawStep, AvBulkProvisionController* controller, QWidget* parent) {
  switch (rawStep) {
    case 0:
      return new JobSetupStep(controller, parent);
    case 1:
      return new ProvisionPortsStep(controller, parent);
    case 2:
      return new PortPlanStep(controller, parent);
    case 3:
      return new RunStep(controller, parent);
    case 4:
      return new VerifyStep(controller, parent);
    case 5:
      return new CommitStep(controller, parent);
    default: {
      auto* view = new QWidget(parent);
      view->setObjectName(QStringLiteral("wizardStep%1").arg(rawStep));
      return view;
    }
  }
}

}  // namespace brelo::avbp
