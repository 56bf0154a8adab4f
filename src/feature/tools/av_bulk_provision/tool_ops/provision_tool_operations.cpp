#include "feature/tools/av_bulk_provision/tool_ops/provision_tool_operations.h"

#include <algorithm>

#include "common/async/precise_timer.h"
#include "common/async/start_detached.h"
#include "common/debug_log.h"
#include "common/error_text.h"
#include "common/json.h"
#include "feature/tools/av_bulk_provision/job/job_registry.h"
#include "feature/tools/av_bulk_provision/orchestrator/dry_run_planner.h"
#include "feature/tools/av_bulk_provision/orchestrator/provision_run_lock.h"
#include "feature/tools/av_bulk_provision/provision_text.h"

namespace brelo::avbp {

using namespace provision_tool_text;

// The job an orchestrator works on lives beside it.
struct ProvisionToolOperations::Held {
  Held(ProvisionJob j, ProvisioningOrchestratorOptions options) : job(std::move(j)), orchestrator(job, std::move(options)) {}
  ProvisionJob job;
  ProvisioningOrchestrator orchestrator;
};

struct ProvisionToolOperations::LiveRun {};

namespace {


[[noreturn]] void busy() { throw ProvisionToolError(provisionText(kBusy), provisionText(kBusyCode)); }

}  // namespace

ProvisionToolOperations& ProvisionToolOperations::instance() {
  static ProvisionToolOperations ops;
  return ops;
}

ProvisionToolOperations::ProvisionToolOperations(ProvisioningOrchestratorOptions options)
    : m_options(std::move(options)) {}

ProvisionToolOperations::~ProvisionToolOperations() = default;

void ProvisionToolOperations::appendTail(const QString& line) {
  m_runLogTail << line;
  while (m_runLogTail.size() > kLogTailKept) m_runLogTail.removeFirst();
}

Json ProvisionToolOperations::phaseHint() const {
  if (m_runPhaseName) return Json(*m_runPhaseName);
  return Json(nullptr);
}

QCoro::Task<Json> ProvisionToolOperations::getJob(std::optional<QString> jobId) {
  const std::optional<ProvisionJob> job = co_await JobRegistry::loadJob();
  if (!job) co_return Json(nullptr);
  if (jobId && !jobId->isEmpty() && *jobId != job->id) co_return Json(nullptr);
  Json snapshot = JobRegistry::exportSnapshot(*job);
  // The password's place in the job, never its text.
  Json shown = job->toJson(SwitchPasswordField::included);
  shown["switchPassword"] = job->switchPassword.isEmpty() ? QString() : provisionText(kMasked);
  snapshot["job"] = std::move(shown);
  snapshot["run_in_flight"] = runInFlight();
  snapshot["phase_hint"] = m_runPhaseName.value_or(enumName(job->phase));
  Json tail = Json::array();
  for (qsizetype i = std::max<qsizetype>(0, m_runLogTail.size() - kLogTailShown); i < m_runLogTail.size(); ++i)
    tail.push_back(m_runLogTail[i]);
  snapshot["logs_tail"] = std::move(tail);
  if (m_runErrorText) snapshot["last_error"] = *m_runErrorText;
  co_return snapshot;
}

QCoro::Task<Json> ProvisionToolOperations::listJobs() {
  const Json snapshot = co_await getJob(std::nullopt);
  Json list = Json::array();
  if (!snapshot.is_null()) list.push_back(snapshot);
  co_return list;
}

QCoro::Task<ProvisionJob> ProvisionToolOperations::readJob(Json jobJson, bool dryRun) {
  // A snapshot as provision_get_job answers it runs its job; only this one
  // level is unwrapped.
  Json source = jobJson;
  if (source.is_object() && source.contains("job")) {
    if (!source["job"].is_object()) throw std::invalid_argument(kJobNotObject);
    Json inner = source["job"];
    source = std::move(inner);
  }
  std::optional<ProvisionJob> parsed;
  try {
    parsed = ProvisionJob::fromJson(source);
  } catch (const std::exception& e) {
    throw ProvisionToolError(QString::fromUtf8(e.what()), provisionText(kBadArgsCode));
  }
  ProvisionJob job = *parsed;
  job.dryRun = dryRun;
  // A job copied from a snapshot carries the mask: the saved job's password
  // stands in for it when it is that job, and no run logs in with the mask.
  const auto pw = source.find("switchPassword");
  if (pw != source.end() && pw->is_string() && jsonString(*pw) == QLatin1String(kMasked)) {
    const std::optional<ProvisionJob> saved = co_await JobRegistry::loadJob();
    job.switchPassword = saved && saved->id == job.id ? saved->switchPassword : QString();
  }
  co_return job;
}

QCoro::Task<Json> ProvisionToolOperations::run(bool dryRun, Json jobJson) {
  auto reading = readJob(std::move(jobJson), dryRun);
  const ProvisionJob job = co_await std::move(reading);
  if (dryRun) {
    const QList<PlannedAction> plan = DryRunPlanner(job).buildFullPlan();
    Json actions = Json::array();
    for (const PlannedAction& a : plan) actions.push_back(a.toJson());
    Json out = Json::object();
    out["phase"] = enumName(job.phase);
    out["dry_run"] = true;
    out["persisted"] = false;
    out["action_count"] = static_cast<int>(plan.size());
    out["actions"] = std::move(actions);
    out["job_id"] = job.id;
    out["note"] = kDryRunNote;
    co_return out;
  }

  if (runInFlight()) busy();
  // One live run in the whole application: a wizard run holds the lock too.
  if (!ProvisionRunLock::tryAcquire(ProvisionRunOwner::mcp)) busy();
  m_startReserved = true;
  m_abortAsked = false;
  bool started = false;
  std::exception_ptr failure;
  Json out = Json::object();
  try {
    // An abort already queued is seen before anything is saved.
    co_await preciseSleep(std::chrono::milliseconds(0));
    if (m_abortAsked) {
      out["started"] = false;
      out["aborted"] = true;
      out["persisted"] = false;
      out["job_id"] = job.id;
      out["phase"] = enumName(job.phase);
      out["note"] = kAbortedReserving;
    } else {
      auto held = std::make_shared<Held>(job, m_options);
      m_held = held;
      m_runLogTail.clear();
      m_runErrorText.reset();
      m_runPhaseName = enumName(job.phase);
      auto live = std::make_shared<LiveRun>();
      m_live = live;
      started = true;
      startDetached(backgroundRun(held, live), QStringLiteral("provision_run"));
      out["started"] = true;
      out["dry_run"] = false;
      out["job_id"] = job.id;
      out["phase"] = enumName(job.phase);
      out["note"] = kLiveNote;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  m_startReserved = false;
  if (!started) ProvisionRunLock::release(ProvisionRunOwner::mcp);
  if (failure) std::rethrow_exception(failure);
  co_return out;
}

QCoro::Task<void> ProvisionToolOperations::backgroundRun(std::shared_ptr<Held> held, std::shared_ptr<LiveRun> live) {
  std::exception_ptr failure;
  try {
    co_await JobRegistry::saveJob(held->job);
    if (m_abortAsked) {
      appendTail(provisionText(kAbortedAfterSave));
      held->orchestrator.abort();
    } else {
      const OrchestratorEventSink listen = [this](const OrchestratorEvent& e) {
        if (const auto* line = std::get_if<OrchestratorLogEvent>(&e)) appendTail(line->line);
        else if (const auto* phase = std::get_if<OrchestratorPhaseChanged>(&e)) m_runPhaseName = enumName(phase->phase);
      };
      co_await held->orchestrator.runProvisioning(listen);
      co_await JobRegistry::saveJob(held->job);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    const QString error = exceptionMessage(failure);
    m_runErrorText = error;
    appendTail(QStringLiteral("ERROR: ") + error);
    debugLog(QStringLiteral("[mcp] provision_run failed: ") + error);
  }
  if (m_live == live) m_live.reset();
  m_runPhaseName = enumName(held->job.phase);
  ProvisionRunLock::release(ProvisionRunOwner::mcp);
}

Json ProvisionToolOperations::abort() {
  Json out = Json::object();
  if (!m_held || !m_live) {
    if (m_startReserved) {
      m_abortAsked = true;
      out["aborted"] = true;
      out["phase"] = phaseHint();
      out["note"] = kAbortBeforeStart;
      return out;
    }
    out["aborted"] = false;
    out["reason"] = kNoActiveRun;
    out["phase"] = phaseHint();
    return out;
  }
  m_abortAsked = true;
  // The run stops at its next check; this does not wait for it.
  m_held->orchestrator.abort();
  out["aborted"] = true;
  out["phase"] = phaseHint();
  return out;
}

QCoro::Task<Json> ProvisionToolOperations::saveToBoot(bool confirm, bool execute) {
  Json out = Json::object();
  if (!confirm || !execute) {
    out["saved"] = false;
    out["needs"] = Json{{"execute", true}, {"confirm", true}};
    co_return out;
  }
  const std::optional<ProvisionJob> loaded = co_await JobRegistry::loadJob();
  if (!loaded) throw ProvisionToolError(provisionText(kNoJob), provisionText(kNoJobCode));
  if (!loaded->verificationPassed) {
    out["saved"] = false;
    out["reason"] = kNotVerified;
    out["phase"] = enumName(loaded->phase);
    out["dry_run_job"] = loaded->dryRun;
    co_return out;
  }
  // The held orchestrator serves only its own job, and works on the job as
  // saved now (verified since its run, perhaps by the wizard). A run still
  // in flight keeps its own.
  std::shared_ptr<Held> held;
  if (m_live) {
    held = std::make_shared<Held>(*loaded, m_options);
  } else if (m_held && m_held->job.id == loaded->id) {
    m_held->job = *loaded;
    held = m_held;
  } else {
    held = std::make_shared<Held>(*loaded, m_options);
    m_held = held;
  }
  const OrchestratorEventSink ignore = [](const OrchestratorEvent&) {};
  const bool saved = co_await held->orchestrator.saveToBoot(ignore);
  // The job as the save left it, not the copy read before it.
  co_await JobRegistry::saveJob(held->job);
  out["saved"] = saved;
  out["phase"] = enumName(held->job.phase);
  out["verification_passed"] = held->job.verificationPassed;
  co_return out;
}

}  // namespace brelo::avbp
