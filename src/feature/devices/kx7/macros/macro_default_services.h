#pragma once
// The application's shared services behind an engine's empty service slots.
#include "feature/devices/kx7/macros/macro_engine.h"

namespace brelo::kx7 {

// The one command queue of the application.
QueueCommandFn defaultQueueCommand();

// Fills each empty member of `services` with the shared default.
MacroEngineServices withDefaultMacroServices(MacroEngineServices services);

}  // namespace brelo::kx7
