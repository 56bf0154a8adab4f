#pragma once
// What a wizard run and its gates keep beyond the controller's own fields.
#include <QtGlobal>

#include "feature/tools/av_bulk_provision/wizard/av_bulk_provision_controller.h"

namespace brelo::avbp {

struct WizardRunInternals {
  // The current run took the application-wide provisioning run lock and must
  // give it back when it ends.
  bool holdsRunLock = false;
  // Moves on whenever the preview countdown is armed or cancelled, so a
  // countdown waiting for its next tick finds itself outdated and ends.
  qint64 previewCountdownGeneration = 0;
};

// The controller's record, created on first use.
inline WizardRunInternals& runInternals(AvBulkProvisionController& c) {
  if (!c._run) c._run = std::make_shared<WizardRunInternals>();
  return *c._run;
}

}  // namespace brelo::avbp
