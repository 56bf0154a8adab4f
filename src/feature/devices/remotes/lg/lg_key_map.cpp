#include "feature/devices/remotes/lg/lg_key_map.h"

namespace brelo {

namespace {

struct LgKeyRow {
  RemoteKey key;
  const char* ssap;    // null for a pointer key
  const char* button;  // null for an SSAP key
};

// playPause always asks the TV to play: SSAP has no toggle.
constexpr LgKeyRow kLgKeys[] = {
    {RemoteKey::up, nullptr, "UP"},
    {RemoteKey::down, nullptr, "DOWN"},
    {RemoteKey::left, nullptr, "LEFT"},
    {RemoteKey::right, nullptr, "RIGHT"},
    {RemoteKey::select, nullptr, "ENTER"},
    {RemoteKey::back, nullptr, "BACK"},
    {RemoteKey::home, nullptr, "HOME"},
    {RemoteKey::info, nullptr, "INFO"},
    {RemoteKey::instantReplay, nullptr, "EXIT"},
    {RemoteKey::playPause, "ssap://media.controls/play", nullptr},
    {RemoteKey::rev, "ssap://media.controls/rewind", nullptr},
    {RemoteKey::fwd, "ssap://media.controls/fastForward", nullptr},
    {RemoteKey::volUp, "ssap://audio/volumeUp", nullptr},
    {RemoteKey::volDown, "ssap://audio/volumeDown", nullptr},
    {RemoteKey::mute, "ssap://audio/setMute", nullptr},
    {RemoteKey::powerOn, "ssap://system/turnOn", nullptr},
    {RemoteKey::powerOff, "ssap://system/turnOff", nullptr},
};

const LgKeyRow* lgKeyRow(RemoteKey key) {
  for (const LgKeyRow& row : kLgKeys)
    if (row.key == key) return &row;
  return nullptr;
}

}  // namespace

bool LgKeyMap::usesSsap(RemoteKey key) {
  const LgKeyRow* row = lgKeyRow(key);
  return row && row->ssap;
}

std::optional<QString> LgKeyMap::ssapUri(RemoteKey key) {
  const LgKeyRow* row = lgKeyRow(key);
  if (!row || !row->ssap) return std::nullopt;
  return QString::fromLatin1(row->ssap);
}

std::optional<QString> LgKeyMap::buttonName(RemoteKey key) {
  const LgKeyRow* row = lgKeyRow(key);
  if (!row || !row->button) return std::nullopt;
  return QString::fromLatin1(row->button);
}

QString LgKeyMap::pointerButtonPayload(const QString& name) {
  return QStringLiteral("type:button\nname:") + name + QStringLiteral("\n\n");
}

}  // namespace brelo
