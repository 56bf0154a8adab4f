#pragma once
// Keeps the one active provisioning job across restarts, as JSON under one
// preference. Saves, loads and clears run one at a time in call order; a save
// that belongs to a job the wizard has already replaced is dropped. The
// switch password is sealed with SecretStore before it is written.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QString>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "feature/tools/av_bulk_provision/job/provision_job.h"

namespace brelo::avbp {

class JobRegistry {
 public:
  static constexpr const char* kPreferenceKey = "av_bulk_provision_active_job";

  // `stillCurrent` (optional) answers whether `job` is still the caller's job.
  static QCoro::Task<void> saveJob(ProvisionJob job, std::function<bool()> stillCurrent = {});
  static QCoro::Task<std::optional<ProvisionJob>> loadJob();
  static QCoro::Task<void> clearSavedJob();
  static void invalidatePendingSaves();
  // {"exportedAt", "job"}, the job without its password. Not queued.
  static Json exportSnapshot(const ProvisionJob& job);

  static int saveGeneration();
  // The stored text of a job: its JSON with the password sealed.
  static QString encodeForStorage(const ProvisionJob& job);
  static std::string encodeForStorageUtf8(const ProvisionJob& job);
  // The job a stored text holds, or none for anything unreadable.
  static std::optional<ProvisionJob> decodeStored(const QString& text);
  static std::optional<ProvisionJob> decodeStoredUtf8(std::string_view text);

  // Test seam: runs between the preference write and the generation check.
  static void setAfterWriteHookForTests(std::function<void()> hook);
};

}  // namespace brelo::avbp
