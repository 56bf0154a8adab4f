#pragma once
// RemoteKey to the Android platform's key codes (KEYCODE_DPAD_UP is 19, ...),
// which the Android TV remote protocol and ADB "input keyevent" both take.
#include <optional>

#include "feature/devices/remotes/remote_key.h"

namespace brelo {

std::optional<int> androidKeyCode(RemoteKey key);

}  // namespace brelo
