#pragma once
// Sends one remote key to the members of a remote hub (one member or all),
// at most a few at a time, through the shared controller pool.
#include <functional>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include <QList>
#include <QString>
#include <QCoroTask>

#include "data/device_item.h"
#include "feature/devices/remotes/remote_key.h"

namespace brelo {

class RemoteControllerPool;

enum class RemoteSendScope { one, all };

struct RemoteSendMemberResult {
  int id = -1;  // the member record's id
  QString label;
  bool ok = false;
  bool skipped = false;
  QString error;
  // Why a skipped member was left out, in the user's words.
  QString skipReason{};
};

inline constexpr const char* kSkipOffline = "not answering";
inline constexpr const char* kSkipPadOpen = "its remote page is open";
inline constexpr const char* kSkipNoKeys = "takes no remote keys";

struct RemoteSendAggregateResult {
  QList<RemoteSendMemberResult> results;
  int sentCount() const;
  int skippedCount() const;
  int failCount() const;
  // Not empty and every member ok.
  bool allOk() const;
  QString summaryLine() const;
};

class RemoteSendService {
 public:
  // Sends the key to one member record.
  using MemberSender = std::function<QCoro::Task<RemoteSendMemberResult>(DeviceItem member, RemoteKey key)>;

  // After each member: its result, how many finished, how many in the call.
  using Progress = std::function<void(const RemoteSendMemberResult&, int done, int total)>;

  static constexpr int kDefaultWorkers = 4;
  explicit RemoteSendService(int maxConcurrent = kDefaultWorkers);
  RemoteSendService(int maxConcurrent, RemoteControllerPool& pool);

  // The member's label: its tag, else its display name.
  static QString memberLabel(const DeviceItem& member);
  // The parameters of a layout command of protocol remote, in stored key order.
  static nlohmann::ordered_json commandParameters(std::optional<int> hubId, std::optional<int> memberId, RemoteKey key,
                                                   RemoteSendScope scope);

  static std::optional<RemoteKey> parseRemoteKey(const std::optional<QString>& text);
  static RemoteSendScope parseScope(const std::optional<QString>& text);

  // The pool's skipped flag for the member, or the pool's error.
  QCoro::Task<bool> send(DeviceItem member, RemoteKey key);
  // Never fails because of a member: each outcome becomes its result.
  QCoro::Task<RemoteSendAggregateResult> sendToMembers(QList<DeviceItem> members, RemoteKey key,
                                                       Progress onProgress = {});
  // Raises CommandStateError for scope one without a member or default
  // member, and for a member id that is not in the hub.
  QCoro::Task<RemoteSendAggregateResult> sendToHub(DeviceItem hub, RemoteKey key, std::optional<int> memberId,
                                                   RemoteSendScope scope);

  // Replaces the member send (tests); empty restores the pool's.
  static void setMemberSenderForTests(MemberSender sender);

 private:
  int m_maxConcurrent;
  RemoteControllerPool& m_pool;
};

}  // namespace brelo
