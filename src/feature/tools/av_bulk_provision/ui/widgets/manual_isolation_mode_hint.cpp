#include "feature/tools/av_bulk_provision/ui/widgets/manual_isolation_mode_hint.h"

#include "feature/tools/av_bulk_provision/job/features.h"
#include "feature/tools/av_bulk_provision/job/provision_job.h"
#include "feature/tools/av_bulk_provision/ui/steps/step_support.h"
#include "widgets/theme.h"

namespace brelo::avbp {

ManualIsolationModeHint::ManualIsolationModeHint(const ProvisionJob& job, QWidget* parent) : QLabel(parent) {
  setWordWrap(true);
  setFont(theme::font(theme::kBodySmall));
  setStyleSheet(theme::textColourSheet(theme::kSecondaryText));
  setJob(job);
}

void ManualIsolationModeHint::setJob(const ProvisionJob& job) {
  setText(PortIsolation::modeDescription(job.portIsolationMode, job));
}

}  // namespace brelo::avbp
