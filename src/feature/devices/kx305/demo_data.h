#pragma once
// The fixed settings and ports of a KX-305 on the demo address: three
// transmitters, four receivers and one two-receiver wall. Each call builds a
// new copy, so two demo drivers never share (or leak renames into) one map.
#include "common/json_fwd.h"

namespace brelo::kx305 {

Json demoSettings();
// The ports of `settings` as the demo shows them (inputs and outputs are the
// unit records of `settings`, in list order).
Json demoPorts(const Json& settings);

}  // namespace brelo::kx305
