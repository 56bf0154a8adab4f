#pragma once
// The Samsung TV's key code for each shared remote key.
#include <optional>

#include <QString>

#include "feature/devices/remotes/remote_key.h"

namespace brelo {

class SamsungKeyMap {
 public:
  SamsungKeyMap() = delete;
  // Power on and off share the TV's toggling code; the controller decides
  // whether to send it.
  static std::optional<QString> keyCode(RemoteKey key);
};

}  // namespace brelo
