#pragma once
// What the device store needs of the remote hub: hub membership kept in the
// hub records' data JSON ("memberIds"), and the deletion hook.
#include <QList>
#include <QSet>
#include <QCoroTask>

#include "data/device_item.h"

namespace brelo {

class RemoteHubStore {
 public:
  static constexpr const char* kHubKxId = "-13";
  static bool isRemoteKxId(const QString& kxId);
  // Ids of remotes listed as members by some hub in `records` (and present
  // there as remotes); the home list hides them inside their hub.
  static QSet<int> claimedRemoteIds(const QList<DeviceItem>& records);
  // Called by the device store before it deletes a stored record.
  static QCoro::Task<void> beforeDeviceDeleted(const DeviceItem& item);
};

// The shared pool of remote controllers.
class RemoteControllerPool {
 public:
  static RemoteControllerPool& shared();
  QCoro::Task<void> release(int deviceId);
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
