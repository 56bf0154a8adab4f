#include "feature/devices/remotes/tcl/tcl_adb_key_map.h"

#include "feature/devices/remotes/common/android_key_codes.h"
#include "feature/devices/remotes/remote_error_text.h"
#include "feature/devices/remotes/tcl/constants.h"

namespace brelo {

std::optional<int> TclAdbKeyMap::code(RemoteKey key) {
  // Over ADB, Replay sends the rewind key.
  if (key == RemoteKey::instantReplay) return androidKeyCode(RemoteKey::rev);
  return androidKeyCode(key);
}

int TclAdbKeyMap::requireCode(RemoteKey key) {
  const std::optional<int> c = code(key);
  if (!c) throw RemoteError::unsupported(QLatin1String(tcl_words::kAdbNoMapping) + remoteKeyName(key));
  return *c;
}

}  // namespace brelo
