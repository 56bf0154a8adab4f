#pragma once
// The provisioning engine as the MCP provision tools drive it: the saved
// job's snapshot, a dry-run plan, one live run in the background with its
// log tail, its abort, and the save to boot. Everything runs on the event
// loop; the state of the last live run survives it until the next start.
#include <memory>
#include <optional>
#include <stdexcept>

#include <QString>
#include <QStringList>
#include <QCoroTask>

#include "common/json_fwd.h"
#include "feature/tools/av_bulk_provision/orchestrator/provisioning_orchestrator.h"

namespace brelo::avbp {

namespace provision_tool_text {
inline constexpr const char* kBusy = "A provision run is already in flight; abort or wait.";
inline constexpr const char* kBusyCode = "provision_busy";
inline constexpr const char* kNoJob = "No active provision job";
inline constexpr const char* kNoJobCode = "no_job";
inline constexpr const char* kBadArgsCode = "bad_args";
inline constexpr const char* kJobNotObject = "\"job\" must be a JSON object";
inline constexpr const char* kDryRunNote = "Dry-run does not overwrite the saved provision job.";
inline constexpr const char* kAbortedReserving = "Aborted during start reservation; job was not saved.";
inline constexpr const char* kLiveNote =
    "Live run continues in background; use provision_abort / provision_get_job (logs_tail) to follow.";
inline constexpr const char* kAbortedAfterSave = "Aborted after save, before orchestrator start";
inline constexpr const char* kAbortBeforeStart = "abort_before_start";
inline constexpr const char* kNoActiveRun = "no_active_run";
inline constexpr const char* kNotVerified = "verification_not_passed";
inline constexpr const char* kMasked = "***";
}  // namespace provision_tool_text

// A refusal the client gets as {"code", "error"}.
class ProvisionToolError : public std::runtime_error {
 public:
  ProvisionToolError(QString message, QString code)
      : std::runtime_error(message.toStdString()), message(std::move(message)), code(std::move(code)) {}
  QString message;
  QString code;
};

class ProvisionToolOperations {
 public:
  static constexpr int kLogTailKept = 200;
  static constexpr int kLogTailShown = 40;

  static ProvisionToolOperations& instance();
  // Tests give the orchestrators loopback factories and short waits; the
  // application's are the standard ones.
  explicit ProvisionToolOperations(ProvisioningOrchestratorOptions options = {});
  ~ProvisionToolOperations();
  ProvisionToolOperations(const ProvisionToolOperations&) = delete;
  ProvisionToolOperations& operator=(const ProvisionToolOperations&) = delete;

  // The saved job's snapshot, or null (none saved, or another id asked for).
  QCoro::Task<Json> getJob(std::optional<QString> jobId);
  QCoro::Task<Json> listJobs();
  // `jobJson`: a job's JSON, or a snapshot holding one under "job".
  QCoro::Task<Json> run(bool dryRun, Json jobJson);
  Json abort();
  QCoro::Task<Json> saveToBoot(bool confirm, bool execute);

  bool runInFlight() const { return m_live != nullptr || m_startReserved; }

 private:
  struct Held;
  struct LiveRun;
  QCoro::Task<void> backgroundRun(std::shared_ptr<Held> held, std::shared_ptr<LiveRun> live);
  QCoro::Task<ProvisionJob> readJob(Json jobJson, bool dryRun);
  void appendTail(const QString& line);
  Json phaseHint() const;

  ProvisioningOrchestratorOptions m_options;
  std::shared_ptr<Held> m_held;
  std::shared_ptr<LiveRun> m_live;
  bool m_startReserved = false;
  bool m_abortAsked = false;
  std::optional<QString> m_runPhaseName;
  std::optional<QString> m_runErrorText;
  QStringList m_runLogTail;
};

}  // namespace brelo::avbp
