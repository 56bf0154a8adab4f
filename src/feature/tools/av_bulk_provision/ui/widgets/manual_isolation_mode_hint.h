#pragma once
// One small muted line under the isolation mode choice: what the chosen mode
// means for this job.
#include <QLabel>

namespace brelo::avbp {

class ProvisionJob;

class ManualIsolationModeHint : public QLabel {
  Q_OBJECT
 public:
  explicit ManualIsolationModeHint(const ProvisionJob& job, QWidget* parent = nullptr);
  void setJob(const ProvisionJob& job);
};

}  // namespace brelo::avbp
