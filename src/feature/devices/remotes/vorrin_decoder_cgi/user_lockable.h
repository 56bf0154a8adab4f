#pragma once
// The decoder functions the per-device user lock can switch off; the same
// for both decoder models.
#include "common/json_fwd.h"

namespace brelo::remotes {

Json vorrinDecoderUserLockableMap();

}  // namespace brelo::remotes
