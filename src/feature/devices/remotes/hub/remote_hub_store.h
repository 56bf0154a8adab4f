#pragma once
// What the device store needs of the remote hub: hub membership kept in the
// hub records' data JSON ("memberIds"), and the deletion hook.
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include <QHash>
#include <QList>
#include <QSet>
#include <QCoroTask>

#include "data/device_data.h"
#include "data/device_item.h"
#include "feature/devices/kx204/vi794_source.h"
// Callers of the store reach the pool and the settings through this header.
#include "feature/devices/remotes/hub/remote_controller_pool.h"
#include "feature/devices/remotes/hub/remote_hub_settings.h"

namespace brelo {

// One named group of members of one hub.
struct RemoteHubGroup {
  int id = 0;
  QString name;
  QList<int> memberIds;

  // Lenient: a value that is not an object or has no integer id gives none.
  static std::optional<RemoteHubGroup> tryParse(const nlohmann::ordered_json& value);
  nlohmann::ordered_json toJson() const;
  RemoteHubGroup copyWith(QList<int> ids, std::optional<QString> newName = std::nullopt) const;
  bool operator==(const RemoteHubGroup&) const = default;
};

// A decoder to create as a hub member: channel id, address, optional name.
struct Vi794MemberEntry {
  QString channelId;
  QString address;
  QString name;
};

class RemoteHubStore {
 public:
  static constexpr const char* kHubKxId = "-13";
  static bool isRemoteKxId(const QString& kxId);
  static bool isHub(const DeviceItem& record);
  static bool isRemote(const DeviceItem& record);
  static bool isLayout(const DeviceItem& record) { return record.kxId == QLatin1String("-2"); }
  // A record's data object: blank, unreadable or non-object text is empty.
  static nlohmann::ordered_json parseData(const QString& data);
  static QString encode(const nlohmann::ordered_json& object);
  // The stored remote records a hub lists, in its order (missing ids skipped).
  static QList<DeviceItem> membersOf(const DeviceItem& hub);
  static QList<DeviceItem> membersOf(const DeviceItem& hub, const QList<DeviceItem>& records);
  // Stored remotes (id 0 or more) that no hub claims, in list order.
  static QList<DeviceItem> unclaimedRemotes();
  static QList<RemoteHubGroup> groupsOf(const DeviceItem& hub);
  static QList<int> liveMemberIds(const RemoteHubGroup& group, const DeviceItem& hub);
  // Groups with at least one live member, each cut down to its live members.
  static QList<RemoteHubGroup> visibleGroupsOf(const DeviceItem& hub);
  static QString brandLabelForKxId(const QString& kxId);
  static bool requiresPairing(const DeviceItem& record);
  static bool hasPairingCredentials(const DeviceItem& record);
  // The hub's decoder source library; completes missing stream channel ids
  // in memory.
  static QList<Vi794Source> vi794SourcesOf(DeviceItem& hub);

  // --- in-memory writers (no save) ---
  static void writeMembership(DeviceItem& hub, std::optional<int> defaultId, const QList<int>& memberIds);
  static void writeGroups(DeviceItem& hub, const QList<RemoteHubGroup>& groups);
  // Drops group members that left the hub and groups left empty.
  static bool pruneGroupsToMembers(DeviceItem& hub);
  static void writeVi794Sources(DeviceItem& hub, const QList<Vi794Source>& sources);
  // Removes "layout"."remoteHubId".
  static void writeLayoutRemoteHubId(DeviceItem& record);
  static void applyClaimRemotesInMemory(DeviceItem& hub, const QList<int>& ids, QList<DeviceItem>& devices);
  static void applyRemoveMembersInMemory(DeviceItem& hub, const QList<int>& ids);
  // Removes the hub id from remote commands and macro steps of the layout.
  static bool scrubHubIdFromLayoutBlob(DeviceItem& record, int hubId);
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
  // Saves a stored record (id 0 or more). False when a save answered false;
  // a record with a negative id is not saved and answers true.
  static QCoro::Task<bool> persistHub(DeviceItem record);
  // These work on the stored copy of the hub (the given record when none is
  // stored), copy the new data into `hub` and save what changed; records with
  // a negative id are not saved. They answer false when a save failed.
  static QCoro::Task<bool> removeMembers(DeviceItem& hub, QList<int> ids);
  static QCoro::Task<bool> removeMember(DeviceItem& hub, int id) { return removeMembers(hub, {id}); }
  static QCoro::Task<bool> claimRemotes(DeviceItem& hub, QList<int> ids);
  static QCoro::Task<bool> claimRemote(DeviceItem& hub, int id) { return claimRemotes(hub, {id}); }
  // Raises std::invalid_argument for an id that is not a member.
  static QCoro::Task<bool> setDefaultMember(DeviceItem& hub, std::optional<int> id);
  // Releases each member's pooled controller, then forgets its pairing.
  static QCoro::Task<bool> clearPairingFor(QList<int> ids);
  static QCoro::Task<QList<DeviceItem>> createRemotesForHub(DeviceItem& hub, QStringList addresses, QString kxId);
  static QCoro::Task<QList<DeviceItem>> createVi794RemotesForHub(DeviceItem& hub, QList<Vi794MemberEntry> entries);
  // Merges the library into each "-18" member and saves it; answers how many.
  static QCoro::Task<int> provisionVi794SourcesToMembers(QList<DeviceItem> members, QList<Vi794Source> sources);
  static QCoro::Task<void> onRemoteDeleted(int id);
  static QCoro::Task<void> onHubDeleted(int hubId);
};

inline constexpr const char* kDefaultMustBeMember = "defaultMemberId must be a hub member";

}  // namespace brelo
