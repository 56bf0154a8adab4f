#pragma once
// RemoteKey to Android key codes for ADB "input keyevent".
#include <optional>

#include "feature/devices/remotes/remote_key.h"

namespace brelo {

class TclAdbKeyMap {
 public:
  static std::optional<int> code(RemoteKey key);
  // An unsupported-operation error for a key without a code.
  static int requireCode(RemoteKey key);
};

}  // namespace brelo
