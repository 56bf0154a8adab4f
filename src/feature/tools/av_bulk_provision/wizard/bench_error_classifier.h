#pragma once
// What kind of failure stopped a bench job, read from its error text, and the
// headline the troubleshooting card gives it.
#include <optional>

#include <QString>

#include "feature/tools/av_bulk_provision/job/av_models.h"
#include "feature/tools/av_bulk_provision/job/provision_records.h"

namespace brelo::avbp {

class ProvisionJob;

namespace bench_error_text {
inline constexpr char kHeadlineProvisionFailed[] = "Provisioning failed";
inline constexpr char kHeadlineConfirmFailed[] = "Unit silent at new IP";
inline constexpr char kHeadlinePoolExhausted[] = "IP pool full";
inline constexpr char kHeadlineUnknown[] = "Bench paused";
}  // namespace bench_error_text

class BenchErrorClassifier {
 public:
  // By case-sensitive substrings, the first matching one deciding; an absent
  // text counts as empty. The job is not consulted.
  static BenchFailureClass classify(const std::optional<QString>& errorText, const ProvisionJob* job = nullptr);
  static QString headline(BenchFailureClass failureClass);
  // The headline of the failure class that `errorText` reads as.
  static QString headlineForError(const std::optional<QString>& errorText);
  // The last failed registry entry, in registry order, of either role.
  static std::optional<DeviceRegistryEntry> latestFailed(const ProvisionJob& job);
};

}  // namespace brelo::avbp
