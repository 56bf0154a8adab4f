#pragma once
// The HID usage code the TV takes for each remote key; keys without one
// cannot be sent.
#include <optional>

#include "feature/devices/remotes/remote_key.h"

namespace brelo {

class AppleTvKeyMap {
 public:
  static std::optional<int> code(RemoteKey key);
};

}  // namespace brelo
