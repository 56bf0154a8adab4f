#pragma once
// The keys a remote can send, by name.
#include <optional>

#include <QString>

namespace brelo {

enum class RemoteKey {
  up, down, left, right, select, back, home, playPause, rev, fwd,
  volUp, volDown, mute, powerOn, powerOff, info, instantReplay,
};

QString remoteKeyName(RemoteKey key);
// Exact, case-sensitive match of a key name.
std::optional<RemoteKey> remoteKeyFromName(const QString& name);

}  // namespace brelo
