// A stored provisioning job file.
#include "common/json.h"
#include "feature/tools/av_bulk_provision/job/job_text.h"
#include "feature/tools/av_bulk_provision/job/provision_job.h"
#include "feature/tools/av_bulk_provision/job/provision_records.h"
#include "fuzz/fuzz_target.h"

BRELO_FUZZ_TARGET(provision_job) {
  namespace a = brelo::avbp;
  const std::optional<brelo::Json> value =
      a::job_text::read(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) return;
  try {
    const a::ProvisionJob job = a::ProvisionJob::fromJson(*value);
    (void)a::job_text::write(job.toJson());
  } catch (const a::JobFormatError&) {
  }
}
