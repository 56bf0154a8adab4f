#pragma once
// Short listen windows and loopback ARC devices for the Dante tests.
#include <chrono>

#include "feature/devices/remotes/dante/dante_subscription_client.h"

namespace dante_test {

using namespace std::chrono_literals;

// Long enough for a loopback reply under load, short enough for bulk runs.
inline brelo::remotes::dante::DanteArcTimings shortTimings() { return {60ms, 60ms, 60ms}; }

}  // namespace dante_test
