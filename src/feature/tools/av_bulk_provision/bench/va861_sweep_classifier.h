#pragma once
// Judges every swept address against the job: its registry rows (by address
// and by MAC) and the hosts the installer acknowledged.
#include <map>

#include <QList>
#include <QString>

#include "feature/tools/av_bulk_provision/bench/sweep_records.h"
#include "feature/tools/av_bulk_provision/job/provision_job.h"

namespace brelo::avbp {

using SweepIdentities = std::map<QString, std::optional<Va861DeviceIdentity>>;

class Va861SweepClassifier {
 public:
  // `identities` by address wins over an entry's own identity.
  static QList<IpPoolSweepEntry> apply(const QList<IpPoolSweepEntry>& entries, const ProvisionJob& job,
                                       const SweepIdentities& identities = {});
};

}  // namespace brelo::avbp
