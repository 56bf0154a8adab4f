#pragma once
// The keys a remote can send, by name.
#include <optional>

#include <QList>
#include <QString>

namespace brelo {

enum class RemoteKey {
  up, down, left, right, select, back, home, playPause, rev, fwd,
  volUp, volDown, mute, powerOn, powerOff, info, instantReplay,
};

QString remoteKeyName(RemoteKey key);
// "RemoteKey." + the value name.
QString remoteKeyText(RemoteKey key);
// All keys in their order.
const QList<RemoteKey>& allRemoteKeys();
// Exact, case-sensitive match of a key name.
std::optional<RemoteKey> remoteKeyFromName(const QString& name);

}  // namespace brelo
