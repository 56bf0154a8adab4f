#include "feature/devices/remotes/hub/remote_send_service.h"

#include <memory>
#include <vector>

#include "common/command_errors.h"
#include "common/json.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"
#include "feature/devices/remotes/remote_error_text.h"

namespace brelo {

// Named, not anonymous: its types live in the frames of public coroutines.
namespace remote_send_detail {
struct RemoteSendJob {
  QList<DeviceItem> members;
  QList<RemoteSendMemberResult> results;
  qsizetype next = 0;
  int finished = 0;
  RemoteKey key = RemoteKey::select;
  // The tests' member send, when one is set; else the pool's.
  RemoteSendService::MemberSender sender;
  RemoteControllerPool* pool = nullptr;
  RemoteSendService::Progress onProgress;
};
}  // namespace remote_send_detail

namespace {

using remote_send_detail::RemoteSendJob;

RemoteSendService::MemberSender& remoteSendOverride() {
  static RemoteSendService::MemberSender sender;
  return sender;
}

QString errorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const RemoteError& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

QCoro::Task<void> remoteSendWorker(std::shared_ptr<RemoteSendJob> job) {
  while (job->next < job->members.size()) {
    const qsizetype index = job->next++;
    // Read only: the list stays shared with the caller's, never copied.
    const DeviceItem& member = job->members.at(index);  // the job outlives this loop
    // Sized before the workers start: the slot stays where it is.
    RemoteSendMemberResult& result = job->results[index];
    std::exception_ptr error;
    if (job->sender) {
      try {
        result = co_await job->sender(member, job->key);
      } catch (...) {
        error = std::current_exception();
      }
    } else {
      // Offline and pad-open members count as skipped, any other failure as failed.
      try {
        result.skipped = co_await job->pool->sendInPlace(member, job->key);
        result.ok = true;
        if (result.skipped) result.skipReason = QString::fromLatin1(kSkipNoKeys);
      } catch (const RemoteMemberOfflineException& e) {
        result.skipped = true;
        result.error = e.text();
        result.skipReason = QString::fromLatin1(kSkipOffline);
      } catch (const RemotePadActiveException& e) {
        result.skipped = true;
        result.error = e.text();
        result.skipReason = QString::fromLatin1(kSkipPadOpen);
      } catch (...) {
        error = std::current_exception();
      }
    }
    if (error) result = RemoteSendMemberResult{member.id, {}, false, false, errorText(error)};
    if (result.label.isEmpty()) result.label = RemoteSendService::memberLabel(member);
    result.id = member.id;
    ++job->finished;
    if (job->onProgress) {
      try {
        job->onProgress(result, job->finished, int(job->members.size()));
      } catch (...) {
        // A failing progress view never costs a member its result.
      }
    }
  }
}

}  // namespace

int RemoteSendAggregateResult::sentCount() const {
  int n = 0;
  for (const auto& r : results) n += r.ok && !r.skipped;
  return n;
}

int RemoteSendAggregateResult::skippedCount() const {
  int n = 0;
  for (const auto& r : results) n += r.skipped;
  return n;
}

int RemoteSendAggregateResult::failCount() const {
  int n = 0;
  for (const auto& r : results) n += !r.ok && !r.skipped;
  return n;
}

bool RemoteSendAggregateResult::allOk() const {
  if (results.isEmpty()) return false;
  for (const auto& r : results)
    if (!r.ok) return false;
  return true;
}

QString RemoteSendAggregateResult::summaryLine() const {
  if (results.isEmpty()) return QStringLiteral("No remotes to send to");
  const int sent = sentCount(), skipped = skippedCount(), failed = failCount();
  if (skipped == 0 && failed == 0) return QStringLiteral("Sent to %1 remote(s)").arg(results.size());
  QStringList parts;
  if (sent > 0) parts << QStringLiteral("Sent to %1").arg(sent);
  if (skipped > 0) parts << QStringLiteral("skipped %1").arg(skipped);
  if (failed > 0) parts << QStringLiteral("failed %1").arg(failed);
  return parts.join(QStringLiteral(", "));
}

RemoteSendService::RemoteSendService(int maxConcurrent) : RemoteSendService(maxConcurrent, RemoteControllerPool::instance()) {}

RemoteSendService::RemoteSendService(int maxConcurrent, RemoteControllerPool& pool)
    : m_maxConcurrent(std::max(1, maxConcurrent)), m_pool(pool) {}

QString RemoteSendService::memberLabel(const DeviceItem& member) {
  if (!member.tag.isEmpty()) return member.tag;
  return member.displayName;
}

Json RemoteSendService::commandParameters(std::optional<int> hubId, std::optional<int> memberId, RemoteKey key,
                                          RemoteSendScope scope) {
  Json out = Json::object();
  out["remoteKey"] = remoteKeyName(key);
  out["scope"] = scope == RemoteSendScope::all ? "all" : "one";
  if (memberId) out["memberId"] = *memberId;
  if (hubId) out["hubId"] = *hubId;
  return out;
}

std::optional<RemoteKey> RemoteSendService::parseRemoteKey(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  return remoteKeyFromName(*text);
}

RemoteSendScope RemoteSendService::parseScope(const std::optional<QString>& text) {
  return text == QStringLiteral("all") ? RemoteSendScope::all : RemoteSendScope::one;
}

void RemoteSendService::setMemberSenderForTests(MemberSender sender) { remoteSendOverride() = std::move(sender); }

QCoro::Task<bool> RemoteSendService::send(DeviceItem member, RemoteKey key) {
  const bool skipped = co_await m_pool.send(member, key);
  co_return skipped;
}

QCoro::Task<RemoteSendAggregateResult> RemoteSendService::sendToMembers(QList<DeviceItem> members, RemoteKey key,
                                                                         Progress onProgress) {
  if (members.isEmpty()) co_return RemoteSendAggregateResult{};
  auto job = std::make_shared<RemoteSendJob>();
  job->key = key;
  job->members = std::move(members);
  job->onProgress = std::move(onProgress);
  job->sender = remoteSendOverride();
  job->pool = &m_pool;
  job->results.resize(job->members.size());
  std::vector<QCoro::Task<void>> workers;
  const qsizetype count = std::max<qsizetype>(1, std::min<qsizetype>(m_maxConcurrent, job->members.size()));
  for (qsizetype i = 0; i < count; ++i) workers.push_back(remoteSendWorker(job));
  for (auto& w : workers) co_await w;
  co_return RemoteSendAggregateResult{job->results};
}

QCoro::Task<RemoteSendAggregateResult> RemoteSendService::sendToHub(DeviceItem hub, RemoteKey key,
                                                                     std::optional<int> memberId,
                                                                     RemoteSendScope scope) {
  const QList<DeviceItem> members = RemoteHubStore::membersOf(hub);
  QList<DeviceItem> targets;
  if (scope == RemoteSendScope::one) {
    const std::optional<int> id = memberId ? memberId : RemoteHubStore::defaultMemberIdOf(hub);
    if (!id)
      throw kx7::CommandStateError(QStringLiteral("Remote scope \"one\" requires memberId or hub defaultMemberId"));
    for (const DeviceItem& m : members)
      if (m.id == *id) targets << m;
    if (targets.isEmpty()) throw kx7::CommandStateError(QStringLiteral("Hub member %1 not found").arg(*id));
  } else {
    targets = members;
  }
  RemoteSendAggregateResult result = co_await sendToMembers(targets, key);
  co_return result;
}

}  // namespace brelo
