#include "feature/devices/remotes/remote_key_support.h"

namespace brelo {

namespace remote_key_support_detail {
constexpr const char* kFullKeyModels[] = {"-10", "-11", "-12", "-14", "-16"};  // Roku, Samsung, LG, TCL, Google TV
constexpr const char* kAppleTvModel = "-17";
}  // namespace remote_key_support_detail

QList<RemoteKey> RemoteKeySupport::keysForKxId(const QString& kxId) {
  for (const char* id : remote_key_support_detail::kFullKeyModels)
    if (kxId == QLatin1String(id)) return allRemoteKeys();
  if (kxId == QLatin1String(remote_key_support_detail::kAppleTvModel)) {
    // The companion protocol has no code for rev, fwd, mute, info and instant replay.
    static const QList<RemoteKey> apple = {RemoteKey::up,      RemoteKey::down,    RemoteKey::left,
                                           RemoteKey::right,   RemoteKey::select,  RemoteKey::back,
                                           RemoteKey::home,    RemoteKey::playPause, RemoteKey::volUp,
                                           RemoteKey::volDown, RemoteKey::powerOn, RemoteKey::powerOff};
    return apple;
  }
  return {};
}

bool RemoteKeySupport::supports(const QString& kxId, RemoteKey key) { return keysForKxId(kxId).contains(key); }

QList<DeviceItem> RemoteKeySupport::membersSupporting(const QList<DeviceItem>& members, RemoteKey key) {
  QList<DeviceItem> out;
  for (const DeviceItem& member : members)
    if (supports(member.kxId, key)) out << member;
  return out;
}

}  // namespace brelo
