#pragma once
// RemoteKey to the TCL LAN protocol's key codes. Power on and off share the
// TV's one power toggle.
#include <optional>

#include "feature/devices/remotes/remote_key.h"

namespace brelo {

class TclLanKeyMap {
 public:
  static std::optional<int> code(RemoteKey key);
  // An unsupported-operation error for a key without a code.
  static int requireCode(RemoteKey key);
};

}  // namespace brelo
