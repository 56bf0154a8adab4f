#pragma once
// What the device store needs of the remote hub: hub membership kept in the
// hub records' data JSON ("memberIds"), and the deletion hook.
#include <optional>

#include <QHash>
#include <QList>
#include <QSet>
#include <QCoroTask>

#include "data/device_data.h"
#include "data/device_item.h"

namespace brelo {

class RemoteHubStore {
 public:
  static constexpr const char* kHubKxId = "-13";
  static bool isRemoteKxId(const QString& kxId);
  static bool isHub(const DeviceItem& record);
  static bool isRemote(const DeviceItem& record);
  // The stored record with that id (DeviceData::allDevices), or none.
  static std::optional<DeviceItem> findById(int id);
  // The hub id a control-panel record names under "layout"."remoteHubId"
  // (an integer, a number truncated or a numeric text), or none.
  static std::optional<int> readLayoutRemoteHubId(const DeviceItem& record);
  // A hub's "memberIds" as integers (other entries dropped).
  static QList<int> memberIdsOf(const DeviceItem& hub);
  // A hub's "defaultMemberId", read like "remoteHubId".
  static std::optional<int> defaultMemberIdOf(const DeviceItem& hub);
  // Ids of remotes listed as members by some hub in `records` (and present
  // there as remotes); the home list hides them inside their hub.
  static QSet<int> claimedRemoteIds(const QList<DeviceItem>& records);
  // Writes "tlsCertFp" into the record's pairing data and, for a stored
  // record, starts its save without waiting (a failed save is ignored).
  static void persistTlsCertFpBestEffort(DeviceItem& item, const QString& fingerprint);
  // Called by the device store before it deletes a stored record.
  static QCoro::Task<void> beforeDeviceDeleted(DeviceItem item);
  // The main page route of a remote's model id ("MainPageRemoteRoku", ...);
  // none for any other model id.
  static std::optional<QString> mainActivityForRemote(const DeviceItem& record);

  // --- membership edits of the hub pages ---
  static QList<DeviceItem> hubs(const QList<DeviceItem>& records);
  static QList<DeviceItem> hubs() { return hubs(DeviceData::allDevices()); }
  // "Roku", "Samsung", ... by model id; "Remote" for any other.
  static QString brandLabel(const DeviceItem& record);
  // The first hub, in list order, that lists the id among its members.
  static std::optional<DeviceItem> hubOwningRemote(int recordId, const QList<DeviceItem>& records);
  static std::optional<DeviceItem> hubOwningRemote(int recordId) {
    return hubOwningRemote(recordId, DeviceData::allDevices());
  }
  // These work on the stored copy of the hub (the given record when none is
  // stored), copy the new data into `hub` and save what changed; records with
  // a negative id are not saved.
  static QCoro::Task<void> removeMembers(DeviceItem& hub, QList<int> ids);
  static QCoro::Task<void> claimRemotes(DeviceItem& hub, QList<int> ids);
  // Raises std::invalid_argument for an id that is not a member.
  static QCoro::Task<void> setDefaultMember(DeviceItem& hub, std::optional<int> id);
};

inline constexpr const char* kDefaultMustBeMember = "defaultMemberId must be a hub member";

// The shared pool of remote controllers. A pad lease marks a remote whose
// own page drives it (the device panel); sends to it are skipped meanwhile.
class RemoteControllerPool {
 public:
  static RemoteControllerPool& instance();
  QCoro::Task<void> release(int deviceId);
  // Adds one pad lease for the id (evicting its pooled controller).
  QCoro::Task<void> markPadActive(int deviceId);
  // Removes one pad lease; nothing for an id without one.
  QCoro::Task<void> clearPadActive(int deviceId);
  bool isPadActive(int deviceId) const { return padLeases(deviceId) > 0; }
  int padLeases(int deviceId) const { return m_padLeases.value(deviceId, 0); }
  // Forgets every lease (tests).
  void resetForTests() { m_padLeases.clear(); }

 private:
  QHash<int, int> m_padLeases;
};

// Remote hub time-outs, read from the preferences at start-up.
class RemoteHubSettings {
 public:
  static QCoro::Task<void> load();
  static int connectTimeoutSec;
  static int sendTimeoutSec;
  static int probeTimeoutMs;
  static int probeFailureThreshold;
};

}  // namespace brelo
