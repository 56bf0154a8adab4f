#include "feature/devices/remotes/appletv/apple_tv_key_map.h"

namespace brelo {

std::optional<int> AppleTvKeyMap::code(RemoteKey key) {
  switch (key) {
    case RemoteKey::up: return 1;
    case RemoteKey::down: return 2;
    case RemoteKey::left: return 3;
    case RemoteKey::right: return 4;
    case RemoteKey::back: return 5;
    case RemoteKey::select: return 6;
    case RemoteKey::home: return 7;
    case RemoteKey::volUp: return 8;
    case RemoteKey::volDown: return 9;
    case RemoteKey::powerOff: return 12;
    case RemoteKey::powerOn: return 13;
    case RemoteKey::playPause: return 14;
    default: return std::nullopt;
  }
}

}  // namespace brelo
