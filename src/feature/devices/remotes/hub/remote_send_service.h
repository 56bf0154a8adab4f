#pragma once
// Sends one remote key to the members of a remote hub (one member or all),
// at most a few at a time, through the shared controller pool.
#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QCoroTask>

#include "data/device_item.h"
#include "feature/devices/remotes/remote_key.h"

namespace brelo {

class RemoteControllerPool;

enum class RemoteSendScope { one, all };

struct RemoteSendMemberResult {
  int id = -1;
  QString label;
  bool ok = false;
  bool skipped = false;
  QString error;
};

struct RemoteSendAggregateResult {
  QList<RemoteSendMemberResult> results;
  // Not empty and every member ok.
  bool allOk() const;
  QString summaryLine() const;
};

class RemoteSendService {
 public:
  // Sends the key to one member record.
  using MemberSender = std::function<QCoro::Task<RemoteSendMemberResult>(DeviceItem member, RemoteKey key)>;

  RemoteSendService(int maxConcurrent, RemoteControllerPool& pool);

  static std::optional<RemoteKey> parseRemoteKey(const std::optional<QString>& text);
  static RemoteSendScope parseScope(const std::optional<QString>& text);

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
