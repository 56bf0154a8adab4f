#include "feature/devices/remotes/tcl/tcl_lan_key_map.h"

#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/tcl/constants.h"

namespace brelo {

std::optional<int> TclLanKeyMap::code(RemoteKey key) {
  switch (key) {
    case RemoteKey::up: return 11;
    case RemoteKey::down: return 12;
    case RemoteKey::left: return 13;
    case RemoteKey::right: return 14;
    case RemoteKey::select: return 15;
    case RemoteKey::back: return 16;
    case RemoteKey::home: return 19;
    case RemoteKey::powerOn:
    case RemoteKey::powerOff: return 20;
    case RemoteKey::volUp: return 21;
    case RemoteKey::volDown: return 22;
    case RemoteKey::mute: return 23;
    default: return std::nullopt;
  }
}

int TclLanKeyMap::requireCode(RemoteKey key) {
  const std::optional<int> c = code(key);
  if (!c) throw RemoteError::unsupported(QLatin1String(tcl_words::kLanNoMapping) + remoteKeyText(key));
  return *c;
}

}  // namespace brelo
