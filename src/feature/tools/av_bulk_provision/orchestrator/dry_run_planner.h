#pragma once
// The ordered actions a run of a job would perform (preflight, isolation,
// each port, restore, verification, commit), each with how ready the
// application's support for it is on that model. Shown before a dry run and
// a manual-cabling run, and returned to MCP clients.
#include <QList>

#include "feature/tools/av_bulk_provision/job/provision_job.h"

namespace brelo::avbp {

class DryRunPlanner {
 public:
  explicit DryRunPlanner(const ProvisionJob& job) : m_job(job) {}
  QList<PlannedAction> buildFullPlan() const;

 private:
  const ProvisionJob& m_job;
};

}  // namespace brelo::avbp
