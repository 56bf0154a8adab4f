#include "feature/tools/av_bulk_provision/ui/wizard_step_views.h"

#include <QLabel>
#include <QVBoxLayout>

namespace brelo::avbp {

QWidget* buildWizardStepView(int rawStep, AvBulkProvisionController* controller, QWidget* parent) {
  Q_UNUSED(controller);
  auto* view = new QWidget(parent);
  view->setObjectName(QStringLiteral("wizardStep%1").arg(rawStep));
  return view;
}

}  // namespace brelo::avbp
