#pragma once
// The fixed settings and ports of a KX-305 on the demo address: three
// transmitters, four receivers and one two-receiver wall. The two maps are
// made once, on first use, and shared by every demo device of the run: a
// rename on one demo page shows on the next demo device opened. They live in
// memory only and are never stored.
#include "common/json_fwd.h"

namespace brelo::kx305 {

const Json& demoSettings();
// The demo's ports (inputs and outputs are the unit records of demoSettings,
// in list order).
const Json& demoPorts();
// A demo device's maps after a change: the next demo device opens with them.
void keepDemoMaps(const Json& settings, const Json& ports);
// Back to the maps of a fresh start (tests and the gallery begin from them).
void resetDemoMaps();

}  // namespace brelo::kx305
