#pragma once
// Which keys each remote model can send: the keys its brand has a code for.
#include <QList>
#include <QString>

#include "data/device_item.h"
#include "feature/devices/remotes/remote_key.h"

namespace brelo {

class RemoteKeySupport {
 public:
  // The keys of the model id in key order; empty for decoders, the remote hub
  // and every other kind.
  static QList<RemoteKey> keysForKxId(const QString& kxId);
  static bool supports(const QString& kxId, RemoteKey key);
  // The members, in their order, whose model can send `key`.
  static QList<DeviceItem> membersSupporting(const QList<DeviceItem>& members, RemoteKey key);
};

}  // namespace brelo
