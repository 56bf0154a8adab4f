#include "feature/tools/av_bulk_provision/ui/wizard_step_views.h"

#include "feature/tools/av_bulk_provision/ui/steps/run_step.h"
#include "feature/tools/av_bulk_provision/ui/steps/verify_commit_steps.h"

namespace brelo::avbp {

QWidget* buildWizardStepView(int rawStep, AvBulkProvisionController* controller, QWidget* parent) {
  switch (rawStep) {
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
