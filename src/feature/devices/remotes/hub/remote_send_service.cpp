#include "feature/devices/remotes/hub/remote_send_service.h"

#include <memory>
#include <vector>

#include "common/command_errors.h"
#include "feature/devices/remotes/hub/remote_hub_store.h"

namespace brelo {

// Named, not anonymous: its types live in the frames of public coroutines.
namespace remote_send_detail {
struct RemoteSendJob {
  QList<DeviceItem> members;
  QList<RemoteSendMemberResult> results;
  qsizetype next = 0;
  RemoteKey key = RemoteKey::select;
  RemoteSendService::MemberSender sender;
};
}  // namespace remote_send_detail

namespace {

using remote_send_detail::RemoteSendJob;

RemoteSendService::MemberSender& remoteSendOverride() {
  static RemoteSendService::MemberSender sender;
  return sender;
}

QString remoteMemberLabel(const DeviceItem& member) {
  if (!member.displayName.trimmed().isEmpty()) return member.displayName;
  return QStringLiteral("Remote %1").arg(member.id);
}

// The pool has no controllers yet, so a member cannot be reached through it.
QCoro::Task<RemoteSendMemberResult> remotePoolSend(DeviceItem member, RemoteKey) {
  co_return RemoteSendMemberResult{member.id, remoteMemberLabel(member), false, false,
                                   QStringLiteral("No remote controller available")};
}


QCoro::Task<void> remoteSendWorker(std::shared_ptr<RemoteSendJob> job) {
  while (job->next < job->members.size()) {
    const qsizetype index = job->next++;
    const DeviceItem member = job->members[index];
    RemoteSendMemberResult result;
    try {
      result = co_await job->sender(member, job->key);
    } catch (const std::exception& e) {
      result = RemoteSendMemberResult{member.id, remoteMemberLabel(member), false, false, QString::fromUtf8(e.what())};
    }
    if (result.label.isEmpty()) result.label = remoteMemberLabel(member);
    result.id = member.id;
    job->results[index] = result;
  }
}

}  // namespace

bool RemoteSendAggregateResult::allOk() const {
  if (results.isEmpty()) return false;
  for (const auto& r : results)
    if (!r.ok) return false;
  return true;
}

QString RemoteSendAggregateResult::summaryLine() const {
  if (results.isEmpty()) return QStringLiteral("No remotes to send to");
  int sent = 0, skipped = 0, failed = 0;
  for (const auto& r : results) {
    if (r.skipped) ++skipped;
    else if (r.ok) ++sent;
    else ++failed;
  }
  if (skipped == 0 && failed == 0) return QStringLiteral("Sent to %1 remote(s)").arg(sent);
  QStringList parts;
  if (sent > 0) parts << QStringLiteral("Sent to %1").arg(sent);
  if (skipped > 0) parts << QStringLiteral("skipped %1").arg(skipped);
  if (failed > 0) parts << QStringLiteral("failed %1").arg(failed);
  return parts.join(QStringLiteral(", "));
}

RemoteSendService::RemoteSendService(int maxConcurrent, RemoteControllerPool& pool)
    : m_maxConcurrent(std::max(1, maxConcurrent)), m_pool(pool) {}

std::optional<RemoteKey> RemoteSendService::parseRemoteKey(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  return remoteKeyFromName(*text);
}

RemoteSendScope RemoteSendService::parseScope(const std::optional<QString>& text) {
  return text == QStringLiteral("all") ? RemoteSendScope::all : RemoteSendScope::one;
}

void RemoteSendService::setMemberSenderForTests(MemberSender sender) { remoteSendOverride() = std::move(sender); }

QCoro::Task<RemoteSendAggregateResult> RemoteSendService::sendToHub(DeviceItem hub, RemoteKey key,
                                                                     std::optional<int> memberId,
                                                                     RemoteSendScope scope) {
  auto job = std::make_shared<RemoteSendJob>();
  job->key = key;
  job->sender = remoteSendOverride() ? remoteSendOverride() : MemberSender(remotePoolSend);
  const QList<int> ids = RemoteHubStore::memberIdsOf(hub);
  if (scope == RemoteSendScope::one) {
    const std::optional<int> id = memberId ? memberId : RemoteHubStore::defaultMemberIdOf(hub);
    if (!id)
      throw kx7::CommandStateError(QStringLiteral("Remote scope \"one\" requires memberId or hub defaultMemberId"));
    const std::optional<DeviceItem> member = ids.contains(*id) ? RemoteHubStore::findById(*id) : std::nullopt;
    if (!member || !RemoteHubStore::isRemote(*member))
      throw kx7::CommandStateError(QStringLiteral("Hub member %1 not found").arg(*id));
    job->members << *member;
  } else {
    for (int id : ids)
      if (auto member = RemoteHubStore::findById(id); member && RemoteHubStore::isRemote(*member)) job->members << *member;
  }
  job->results.resize(job->members.size());
  std::vector<QCoro::Task<void>> workers;
  const qsizetype count = std::min<qsizetype>(m_maxConcurrent, job->members.size());
  for (qsizetype i = 0; i < count; ++i) workers.push_back(remoteSendWorker(job));
  for (auto& w : workers) co_await w;
  co_return RemoteSendAggregateResult{job->results};
}

}  // namespace brelo
