#pragma once
// The view of each raw wizard step, given the controller.
#include <QWidget>

namespace brelo::avbp {

class AvBulkProvisionController;

// An empty view for a step number the wizard does not have.
QWidget* buildWizardStepView(int rawStep, AvBulkProvisionController* controller, QWidget* parent);

}  // namespace brelo::avbp
