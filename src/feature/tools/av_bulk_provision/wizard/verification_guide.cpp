#include "feature/tools/av_bulk_provision/wizard/verification_guide.h"

#include "feature/tools/av_bulk_provision/job/provision_job.h"

namespace brelo::avbp {

QString VerificationGuide::intro(const ProvisionJob& job) {
  if (job.portIsolationMode != PortIsolationMode::manualPhysical) return kCheckEachUnit;
  const EndpointProductLine line = job.endpointProductLine;
  const bool pairLine = line == EndpointProductLine::kx861 || line == EndpointProductLine::kx755;
  // Only the bench lines are cabled to the PC's own subnet; their pools may
  // lie elsewhere, where this PC cannot reach the units.
  if (!pairLine && line != EndpointProductLine::kx552tr) return kCheckEachUnit;
  if (!EndpointBench::poolsOnBenchSubnet(job)) return line == EndpointProductLine::kx552tr ? kVi794OtherSubnet : kPoolUnreachable;
  if (pairLine) return kBenchSubnetLead + EndpointBench::benchSubnetPrefix(line) + kBenchSubnetTail;
  return kCheckEachUnit;
}

QString VerificationGuide::successMessage(const ProvisionJob& job) {
  return job.portIsolationMode == PortIsolationMode::switchAutomated ? kAllVerifiedSaveNext : kAllVerified;
}

}  // namespace brelo::avbp
