#include "feature/devices/remotes/common/android_key_codes.h"

namespace brelo {

std::optional<int> androidKeyCode(RemoteKey key) {
  switch (key) {
    case RemoteKey::up: return 19;
    case RemoteKey::down: return 20;
    case RemoteKey::left: return 21;
    case RemoteKey::right: return 22;
    case RemoteKey::select: return 23;
    case RemoteKey::back: return 4;
    case RemoteKey::home: return 3;
    case RemoteKey::playPause: return 85;
    case RemoteKey::rev: return 89;
    case RemoteKey::fwd: return 90;
    case RemoteKey::volUp: return 24;
    case RemoteKey::volDown: return 25;
    case RemoteKey::mute: return 164;
    case RemoteKey::powerOn: return 224;
    case RemoteKey::powerOff: return 223;
    case RemoteKey::info: return 165;
    case RemoteKey::instantReplay: return 273;
  }
  return std::nullopt;
}

}  // namespace brelo
