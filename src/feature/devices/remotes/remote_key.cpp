#include "feature/devices/remotes/remote_key.h"

#include <array>
#include <utility>

namespace brelo {

namespace {
constexpr std::array<std::pair<RemoteKey, const char*>, 17> kRemoteKeyNames = {{
    {RemoteKey::up, "up"},           {RemoteKey::down, "down"},         {RemoteKey::left, "left"},
    {RemoteKey::right, "right"},     {RemoteKey::select, "select"},     {RemoteKey::back, "back"},
    {RemoteKey::home, "home"},       {RemoteKey::playPause, "playPause"}, {RemoteKey::rev, "rev"},
    {RemoteKey::fwd, "fwd"},         {RemoteKey::volUp, "volUp"},       {RemoteKey::volDown, "volDown"},
    {RemoteKey::mute, "mute"},       {RemoteKey::powerOn, "powerOn"},   {RemoteKey::powerOff, "powerOff"},
    {RemoteKey::info, "info"},       {RemoteKey::instantReplay, "instantReplay"},
}};
constexpr const char* kRemoteKeyEnumName = "RemoteKey.";
}  // namespace

QString remoteKeyText(RemoteKey key) { return QLatin1String(kRemoteKeyEnumName) + remoteKeyName(key); }

const QList<RemoteKey>& allRemoteKeys() {
  static const QList<RemoteKey> keys = [] {
    QList<RemoteKey> out;
    for (const auto& entry : kRemoteKeyNames) out << entry.first;
    return out;
  }();
  return keys;
}

QString remoteKeyName(RemoteKey key) {
  for (const auto& [k, name] : kRemoteKeyNames)
    if (k == key) return QString::fromLatin1(name);
  return QString();
}

std::optional<RemoteKey> remoteKeyFromName(const QString& name) {
  for (const auto& [k, n] : kRemoteKeyNames)
    if (name == QLatin1String(n)) return k;
  return std::nullopt;
}

}  // namespace brelo
